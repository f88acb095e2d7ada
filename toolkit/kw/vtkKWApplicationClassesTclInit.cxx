// Registers the script classes of the application and its windows.
#include "vtkKWToolkitTclInit.h"

#include "vtkKWApplicationTcl.h"
#include "vtkKWFrameTcl.h"
#include "vtkKWMenuTcl.h"
#include "vtkKWMessageDialogTcl.h"
#include "vtkKWTopLevelTcl.h"
#include "vtkKWWidgetTcl.h"
#include "vtkKWWindowBaseTcl.h"

// Gives each of the seven classes a script command through vtkTclCreateNew. Each call pairs the
// factory that makes a new object with the command that handles calls on it. The return is TCL_OK
// in every case.
int vtkKWApplicationClasses_TclInit(Tcl_Interp *interp)
{
  vtkTclCreateNew(interp, "vtkKWApplication", vtkKWApplicationNewCommand, vtkKWApplicationCommand);
  vtkTclCreateNew(interp, "vtkKWWidget", vtkKWWidgetNewCommand, vtkKWWidgetCommand);
  vtkTclCreateNew(interp, "vtkKWFrame", vtkKWFrameNewCommand, vtkKWFrameCommand);
  vtkTclCreateNew(interp, "vtkKWTopLevel", vtkKWTopLevelNewCommand, vtkKWTopLevelCommand);
  vtkTclCreateNew(interp, "vtkKWWindowBase", vtkKWWindowBaseNewCommand, vtkKWWindowBaseCommand);
  vtkTclCreateNew(interp, "vtkKWMenu", vtkKWMenuNewCommand, vtkKWMenuCommand);
  vtkTclCreateNew(interp, "vtkKWMessageDialog", vtkKWMessageDialogNewCommand,
                  vtkKWMessageDialogCommand);
  return TCL_OK;
}
