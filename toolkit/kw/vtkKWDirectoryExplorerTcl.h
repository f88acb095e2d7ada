// vtkKWDirectoryExplorerTcl: the object command of vtkKWDirectoryExplorer.
#ifndef vtkKWDirectoryExplorerTcl_h
#define vtkKWDirectoryExplorerTcl_h

#include "vtkKWDirectoryExplorer.h"
#include "vtkTclUtil.h"

int vtkKWDirectoryExplorerCppCommand(vtkKWDirectoryExplorer *op, Tcl_Interp *interp, int argc,
                                     char *argv[]);
int vtkKWDirectoryExplorerCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWDirectoryExplorerNewCommand();

#endif
