// vtkKWFrameTcl: the object command of vtkKWFrame.
#ifndef vtkKWFrameTcl_h
#define vtkKWFrameTcl_h

#include "vtkKWFrame.h"
#include "vtkTclUtil.h"

// The same three entry points for vtkKWFrame; its typed command dispatches SetBackgroundColor and
// the type methods.
int vtkKWFrameCppCommand(vtkKWFrame *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWFrameCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWFrameNewCommand();

#endif
