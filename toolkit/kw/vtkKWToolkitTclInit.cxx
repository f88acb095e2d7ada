// Registers the class commands of every script class of the toolkit.
#include "vtkKWToolkitTclInit.h"

#include "vtkKWObjectTcl.h"
#include "vtkObjectTcl.h"

int vtkKWToolkit_TclInit(Tcl_Interp *interp)
{
  vtkTclCreateNew(interp, "vtkObject", vtkObjectNewCommand, vtkObjectCommand);
  vtkTclCreateNew(interp, "vtkKWObject", vtkKWObjectNewCommand, vtkKWObjectCommand);
  vtkKWApplicationClasses_TclInit(interp);
  vtkKWBasicWidgets_TclInit(interp);
  vtkKWFileBrowser_TclInit(interp);
  return TCL_OK;
}
