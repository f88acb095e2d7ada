// Registers the script classes of the basic widgets.
#include "vtkKWToolkitTclInit.h"

#include "vtkKWEntryTcl.h"
#include "vtkKWEntryWithLabelTcl.h"
#include "vtkKWFrameWithLabelTcl.h"
#include "vtkKWLabelTcl.h"
#include "vtkKWProgressGaugeTcl.h"
#include "vtkKWPushButtonTcl.h"
#include "vtkKWPushButtonWithLabelTcl.h"
#include "vtkKWSliceViewTcl.h"

// The labelled-widget base is abstract: it has an object command, reached
// through its derived classes, but no class command.
int vtkKWBasicWidgets_TclInit(Tcl_Interp *interp)
{
  vtkTclCreateNew(interp, "vtkKWFrameWithLabel", vtkKWFrameWithLabelNewCommand,
                  vtkKWFrameWithLabelCommand);
  vtkTclCreateNew(interp, "vtkKWLabel", vtkKWLabelNewCommand, vtkKWLabelCommand);
  vtkTclCreateNew(interp, "vtkKWEntry", vtkKWEntryNewCommand, vtkKWEntryCommand);
  vtkTclCreateNew(interp, "vtkKWEntryWithLabel", vtkKWEntryWithLabelNewCommand,
                  vtkKWEntryWithLabelCommand);
  vtkTclCreateNew(interp, "vtkKWPushButton", vtkKWPushButtonNewCommand, vtkKWPushButtonCommand);
  vtkTclCreateNew(interp, "vtkKWPushButtonWithLabel", vtkKWPushButtonWithLabelNewCommand,
                  vtkKWPushButtonWithLabelCommand);
  vtkTclCreateNew(interp, "vtkKWProgressGauge", vtkKWProgressGaugeNewCommand,
                  vtkKWProgressGaugeCommand);
  vtkTclCreateNew(interp, "vtkKWSliceView", vtkKWSliceViewNewCommand, vtkKWSliceViewCommand);
  return TCL_OK;
}
