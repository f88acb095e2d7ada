/*
 * Declares the three entry points of the dialog's script binding: its per-object dispatcher, its
 * object command and its constructor.
 */
#ifndef vtkKWSettingsDialogTcl_h
#define vtkKWSettingsDialogTcl_h

// The script binding of the Settings dialog.

#include "vtkKWSettingsDialog.h"
#include "vtkTclUtil.h"

int vtkKWSettingsDialogCppCommand(vtkKWSettingsDialog *op, Tcl_Interp *interp, int argc,
                                  char *argv[]);
int vtkKWSettingsDialogCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWSettingsDialogNewCommand();

#endif
