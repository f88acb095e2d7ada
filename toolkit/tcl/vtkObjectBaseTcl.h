// vtkObjectBaseTcl: the object command of vtkObjectBase.
#ifndef vtkObjectBaseTcl_h
#define vtkObjectBaseTcl_h

#include "vtkObjectBase.h"
#include "vtkTclUtil.h"

// The root binding: it ends every call that no binding serves.
int vtkObjectBaseCppCommand(vtkObjectBase *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkObjectBaseCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);

#endif
