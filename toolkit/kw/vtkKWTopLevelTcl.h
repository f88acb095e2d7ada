// vtkKWTopLevelTcl: the object command of vtkKWTopLevel.
#ifndef vtkKWTopLevelTcl_h
#define vtkKWTopLevelTcl_h

#include "vtkKWTopLevel.h"
#include "vtkTclUtil.h"

// Typed dispatch, the Tcl command procedure and the factory of new objects, all defined in
// vtkKWTopLevelTcl.cxx.
int vtkKWTopLevelCppCommand(vtkKWTopLevel *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWTopLevelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWTopLevelNewCommand();

#endif
