// vtkKWObjectTcl: the object command of vtkKWObject.
#ifndef vtkKWObjectTcl_h
#define vtkKWObjectTcl_h

#include "vtkKWObject.h"
#include "vtkTclUtil.h"

int vtkKWObjectCppCommand(vtkKWObject *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWObjectCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWObjectNewCommand();

#endif
