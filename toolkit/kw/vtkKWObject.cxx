// vtkKWObject: script names, scripts and the error report of the widget layer.
#include "vtkKWObject.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"
#include "vtkTclUtil.h"

#include <cstdarg>
#include <iostream>

vtkStandardNewMacro(vtkKWObject);
vtkCxxRevisionMacro(vtkKWObject, "$Revision: 1.0$");

vtkKWObject::~vtkKWObject() = default;

void vtkKWObject::SetApplication(vtkKWApplication *app)
{
  // Setting the same application again skips Modified, so the modification time does not change.
  if (this->Application != app)
  {
    this->Application = app;
    this->Modified();
  }
}

const char *vtkKWObject::GetTclName()
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // The cached name is reused only while the interpreter still maps it to this object. A name that
  // is gone or belongs to another object falls through, and a fresh name is made.
  if (!this->TclName.empty() && interp &&
      vtkTclGetObjectByName(interp, this->TclName.c_str()) == this)
  {
    return this->TclName.c_str();
  }
  if (!this->Application || !interp)
  {
    vtkErrorMacro("Attempt to create a Tcl instance before the application was set!");
    return nullptr;
  }
  // On success the interpreter's result holds the new name. It is copied at once because the next
  // evaluation replaces the result.
  if (vtkTclGetObjectFromPointer(interp, this, "vtkKWObject") != TCL_OK)
  {
    this->ReportScriptError("could not name the object");
    return nullptr;
  }
  this->TclName = Tcl_GetStringResult(interp);
  return this->TclName.c_str();
}

int vtkKWObject::EvaluateOrReport(const std::vector<std::string> &words)
{
  if (vtkKWApplication::EvaluateWordsInMainInterp(words) == TCL_OK)
  {
    return 1;
  }
  // For example, a failed {"pack", ".f"} is reported as "<class>: \"pack\" failed"; an empty word
  // list gives "\"\" failed".
  this->ReportScriptError("\"" + (words.empty() ? std::string() : words[0]) + "\" failed");
  return 0;
}

void vtkKWObject::ReportScriptError(const std::string &what) const
{
  std::string heading = std::string(this->GetClassName()) + ": " + what;
  if (Tcl_Interp *interp = vtkKWApplication::GetMainInterp())
  {
    vtkTclReportError(interp, heading);
  }
  else
  {
    // Without an interpreter there is no trace to add, so only the heading is written.
    std::cerr << heading << ": there is no interpreter\n";
  }
}

const char *vtkKWObject::Script(const char *format, ...)
{
  if (!this->Application)
  {
    vtkErrorMacro("No application is set: cannot evaluate a script.");
    return nullptr;
  }
  va_list args;
  va_start(args, format);
  const char *result = this->Application->ScriptV(format, args);
  va_end(args);
  return result;
}
