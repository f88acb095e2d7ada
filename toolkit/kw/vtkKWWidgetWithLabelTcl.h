// vtkKWWidgetWithLabelTcl: the object command of vtkKWWidgetWithLabel.
#ifndef vtkKWWidgetWithLabelTcl_h
#define vtkKWWidgetWithLabelTcl_h

#include "vtkKWWidgetWithLabel.h"
#include "vtkTclUtil.h"

// Answers the script call argv[1] on op with the words after it; returns a Tcl status, with the
// reason left in the interpreter's result.
int vtkKWWidgetWithLabelCppCommand(vtkKWWidgetWithLabel *op, Tcl_Interp *interp, int argc,
                                   char *argv[]);
// The Tcl object command of a vtkKWWidgetWithLabel instance, with the object carried in cd.
int vtkKWWidgetWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);

#endif
