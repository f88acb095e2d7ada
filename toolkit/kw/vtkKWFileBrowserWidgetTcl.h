// vtkKWFileBrowserWidgetTcl: the object command of vtkKWFileBrowserWidget.
#ifndef vtkKWFileBrowserWidgetTcl_h
#define vtkKWFileBrowserWidgetTcl_h

#include "vtkKWFileBrowserWidget.h"
#include "vtkTclUtil.h"

int vtkKWFileBrowserWidgetCppCommand(vtkKWFileBrowserWidget *op, Tcl_Interp *interp, int argc,
                                     char *argv[]);
int vtkKWFileBrowserWidgetCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWFileBrowserWidgetNewCommand();

#endif
