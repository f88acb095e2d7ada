#ifndef vtkKWNewStudyDialogTcl_h
#define vtkKWNewStudyDialogTcl_h

// The script binding of the New study window: its class command and the
// methods that its buttons and tests call.

#include "vtkKWNewStudyDialog.h"
#include "vtkTclUtil.h"

int vtkKWNewStudyDialogCppCommand(vtkKWNewStudyDialog *op, Tcl_Interp *interp, int argc,
                                  char *argv[]);
int vtkKWNewStudyDialogCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWNewStudyDialogNewCommand();

#endif
