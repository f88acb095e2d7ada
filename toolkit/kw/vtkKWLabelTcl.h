// vtkKWLabelTcl: the object command of vtkKWLabel.
#ifndef vtkKWLabelTcl_h
#define vtkKWLabelTcl_h

#include "vtkKWLabel.h"
#include "vtkTclUtil.h"

// Defined in vtkKWLabelTcl.cxx: the first takes the object, the second Tcl's client data.
int vtkKWLabelCppCommand(vtkKWLabel *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWLabelNewCommand();

#endif
