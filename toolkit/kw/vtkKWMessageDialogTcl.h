// vtkKWMessageDialogTcl: the object command of vtkKWMessageDialog.
#ifndef vtkKWMessageDialogTcl_h
#define vtkKWMessageDialogTcl_h

#include "vtkKWMessageDialog.h"
#include "vtkTclUtil.h"

// Runs a script call on a dialog already resolved; argv[1] is the method and the arguments follow.
int vtkKWMessageDialogCppCommand(vtkKWMessageDialog *op, Tcl_Interp *interp, int argc,
                                 char *argv[]);
// The interpreter's form, with the dialog in the client data.
int vtkKWMessageDialogCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWMessageDialogNewCommand();

#endif
