// vtkKWApplicationTcl: the object command of vtkKWApplication.
#ifndef vtkKWApplicationTcl_h
#define vtkKWApplicationTcl_h

#include "vtkKWApplication.h"
#include "vtkTclUtil.h"

int vtkKWApplicationCppCommand(vtkKWApplication *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWApplicationCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWApplicationNewCommand();

#endif
