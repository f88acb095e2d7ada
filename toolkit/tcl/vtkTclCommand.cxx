// vtkTclCommand: an observer that evaluates a script.
#include "vtkTclCommand.h"

#include "vtkObjectFactory.h"
#include "vtkTclUtil.h"

vtkStandardNewMacro(vtkTclCommand);
vtkCxxRevisionMacro(vtkTclCommand, "$Revision: 1.0$");

void vtkTclCommand::Execute(vtkObject *, unsigned long, void *)
{
  // An unset interpreter or empty script makes the callback do nothing.
  if (!this->Interp || this->StringCommand.empty())
  {
    return;
  }
  // Tcl_Preserve delays freeing the interpreter until Tcl_Release, so a script deleting it cannot
  // free it before the error is reported.
  Tcl_Preserve(this->Interp);
  if (Tcl_EvalEx(this->Interp, this->StringCommand.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkTclReportError(this->Interp,
                      "Error returned from vtk/tcl callback:\n" + this->StringCommand);
  }
  Tcl_Release(this->Interp);
}
