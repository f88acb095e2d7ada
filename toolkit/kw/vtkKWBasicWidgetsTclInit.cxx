#include "vtkKWToolkitTclInit.h"

int vtkKWBasicWidgets_TclInit(Tcl_Interp *)
{
  return TCL_OK;
}
