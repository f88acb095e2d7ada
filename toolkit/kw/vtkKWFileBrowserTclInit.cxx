#include "vtkKWToolkitTclInit.h"

int vtkKWFileBrowser_TclInit(Tcl_Interp *)
{
  return TCL_OK;
}
