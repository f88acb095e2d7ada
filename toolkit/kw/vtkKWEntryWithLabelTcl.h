// vtkKWEntryWithLabelTcl: the object command of vtkKWEntryWithLabel.
#ifndef vtkKWEntryWithLabelTcl_h
#define vtkKWEntryWithLabelTcl_h

#include "vtkKWEntryWithLabel.h"
#include "vtkTclUtil.h"

// The typed dispatcher, the interpreter command that gets its object through ClientData, and the
// maker of new vtkKWEntryWithLabel objects for scripts.
int vtkKWEntryWithLabelCppCommand(vtkKWEntryWithLabel *op, Tcl_Interp *interp, int argc,
                                  char *argv[]);
int vtkKWEntryWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWEntryWithLabelNewCommand();

#endif
