// vtkKWPushButtonTcl: the object command of vtkKWPushButton.
#ifndef vtkKWPushButtonTcl_h
#define vtkKWPushButtonTcl_h

#include "vtkKWPushButton.h"
#include "vtkTclUtil.h"

// Runs a script call on a button already resolved.
int vtkKWPushButtonCppCommand(vtkKWPushButton *op, Tcl_Interp *interp, int argc, char *argv[]);
// The interpreter's form, with the button in the client data.
int vtkKWPushButtonCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
// Makes a new button for the script layer.
ClientData vtkKWPushButtonNewCommand();

#endif
