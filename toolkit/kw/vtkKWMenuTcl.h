// vtkKWMenuTcl: the object command of vtkKWMenu.
#ifndef vtkKWMenuTcl_h
#define vtkKWMenuTcl_h

#include "vtkKWMenu.h"
#include "vtkTclUtil.h"

// Defined in vtkKWMenuTcl.cxx: the first takes the object itself, the second Tcl's client data.
int vtkKWMenuCppCommand(vtkKWMenu *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWMenuCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWMenuNewCommand();

#endif
