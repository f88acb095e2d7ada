#include "vtkKWObject.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"
#include "vtkTclUtil.h"

#include <cstdarg>

vtkStandardNewMacro(vtkKWObject);
vtkCxxRevisionMacro(vtkKWObject, "$Revision: 1.0$");

vtkKWObject::~vtkKWObject() = default;

void vtkKWObject::SetApplication(vtkKWApplication *app)
{
  if (this->Application != app)
  {
    this->Application = app;
    this->Modified();
  }
}

const char *vtkKWObject::GetTclName()
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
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
  vtkTclGetObjectFromPointer(interp, this, "vtkKWObject");
  this->TclName = Tcl_GetStringResult(interp);
  return this->TclName.c_str();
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
