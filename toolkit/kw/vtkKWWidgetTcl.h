// vtkKWWidgetTcl: the object command of vtkKWWidget.
#ifndef vtkKWWidgetTcl_h
#define vtkKWWidgetTcl_h

#include "vtkKWWidget.h"
#include "vtkTclUtil.h"

// Typed dispatch, the Tcl command procedure and the factory of new objects, all defined in
// vtkKWWidgetTcl.cxx.
int vtkKWWidgetCppCommand(vtkKWWidget *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWWidgetCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWWidgetNewCommand();

#endif
