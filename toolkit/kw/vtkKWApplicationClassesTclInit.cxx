#include "vtkKWToolkitTclInit.h"

int vtkKWApplicationClasses_TclInit(Tcl_Interp *)
{
  return TCL_OK;
}
