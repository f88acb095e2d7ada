/*
 * Declares the gauge's script commands: the dispatch on a gauge already resolved, the
 * interpreter's entry and the constructor.
 */
#ifndef vtkKWProgressGaugeTcl_h
#define vtkKWProgressGaugeTcl_h

#include "vtkKWProgressGauge.h"
#include "vtkTclUtil.h"

int vtkKWProgressGaugeCppCommand(vtkKWProgressGauge *op, Tcl_Interp *interp, int argc,
                                 char *argv[]);
int vtkKWProgressGaugeCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWProgressGaugeNewCommand();

#endif
