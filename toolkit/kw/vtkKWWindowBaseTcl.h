// vtkKWWindowBaseTcl: the object command of vtkKWWindowBase.
#ifndef vtkKWWindowBaseTcl_h
#define vtkKWWindowBaseTcl_h

#include "vtkKWWindowBase.h"
#include "vtkTclUtil.h"

// Dispatches through the window's method table, then vtkKWTopLevel's.
int vtkKWWindowBaseCppCommand(vtkKWWindowBase *op, Tcl_Interp *interp, int argc, char *argv[]);
// Object command; cd carries the window.
int vtkKWWindowBaseCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
// Creates a window for the class command.
ClientData vtkKWWindowBaseNewCommand();

#endif
