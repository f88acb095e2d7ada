// vtkKWFileListTableTcl: the object command of vtkKWFileListTable.
#ifndef vtkKWFileListTableTcl_h
#define vtkKWFileListTableTcl_h

#include "vtkKWFileListTable.h"
#include "vtkTclUtil.h"

// Three entry points: the typed dispatcher, the Tcl command procedure built on it, and the factory
// that returns a new object as ClientData.
int vtkKWFileListTableCppCommand(vtkKWFileListTable *op, Tcl_Interp *interp, int argc,
                                 char *argv[]);
int vtkKWFileListTableCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWFileListTableNewCommand();

#endif
