// vtkKWFrameWithLabelTcl: the object command of vtkKWFrameWithLabel.
#ifndef vtkKWFrameWithLabelTcl_h
#define vtkKWFrameWithLabelTcl_h

#include "vtkKWFrameWithLabel.h"
#include "vtkTclUtil.h"

// Defined in vtkKWFrameWithLabelTcl.cxx: CppCommand takes the object itself, Command takes Tcl's
// client data, NewCommand creates an object.
int vtkKWFrameWithLabelCppCommand(vtkKWFrameWithLabel *op, Tcl_Interp *interp, int argc,
                                  char *argv[]);
int vtkKWFrameWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWFrameWithLabelNewCommand();

#endif
