// vtkKWEntryTcl: the object command of vtkKWEntry.
#ifndef vtkKWEntryTcl_h
#define vtkKWEntryTcl_h

#include "vtkKWEntry.h"
#include "vtkTclUtil.h"

// The typed dispatcher, the interpreter command and the maker of new objects, as a binding
// registers them.
int vtkKWEntryCppCommand(vtkKWEntry *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWEntryCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWEntryNewCommand();

#endif
