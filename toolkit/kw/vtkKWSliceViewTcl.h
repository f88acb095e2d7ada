/*
 * Declares the Tcl entry points for vtkKWSliceView: the dispatcher, the object command and
 * creation.
 */
#ifndef vtkKWSliceViewTcl_h
#define vtkKWSliceViewTcl_h

#include "vtkKWSliceView.h"
#include "vtkTclUtil.h"

int vtkKWSliceViewCppCommand(vtkKWSliceView *op, Tcl_Interp *interp, int argc, char *argv[]);
int vtkKWSliceViewCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWSliceViewNewCommand();

#endif
