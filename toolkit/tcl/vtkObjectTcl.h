// vtkObjectTcl: the object command of vtkObject.
#ifndef vtkObjectTcl_h
#define vtkObjectTcl_h

#include "vtkObject.h"
#include "vtkTclUtil.h"

// Dispatcher for vtkObject's methods.
int vtkObjectCppCommand(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[]);
// Object command; cd carries the object.
int vtkObjectCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
// Creates an object for the class command.
ClientData vtkObjectNewCommand();

#endif
