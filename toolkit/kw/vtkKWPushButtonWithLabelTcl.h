// vtkKWPushButtonWithLabelTcl: the object command of vtkKWPushButtonWithLabel.
#ifndef vtkKWPushButtonWithLabelTcl_h
#define vtkKWPushButtonWithLabelTcl_h

#include "vtkKWPushButtonWithLabel.h"
#include "vtkTclUtil.h"

// Runs one script method on 'op' from argv, using the class's method table.
int vtkKWPushButtonWithLabelCppCommand(vtkKWPushButtonWithLabel *op, Tcl_Interp *interp, int argc,
                                       char *argv[]);
// Tcl command procedure of an object; 'cd' is its client data.
int vtkKWPushButtonWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
// Makes a new object and returns it as client data.
ClientData vtkKWPushButtonWithLabelNewCommand();

#endif
