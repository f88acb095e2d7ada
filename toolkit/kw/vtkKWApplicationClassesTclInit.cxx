#include "vtkKWToolkitTclInit.h"

#include "vtkKWFrameTcl.h"
#include "vtkKWWidgetTcl.h"

int vtkKWApplicationClasses_TclInit(Tcl_Interp *interp)
{
  vtkTclCreateNew(interp, "vtkKWWidget", vtkKWWidgetNewCommand, vtkKWWidgetCommand);
  vtkTclCreateNew(interp, "vtkKWFrame", vtkKWFrameNewCommand, vtkKWFrameCommand);
  return TCL_OK;
}
