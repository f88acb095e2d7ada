// vtkKWEntry: a one-line text entry.
#include "vtkKWEntry.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"

#include <climits>
#include <cstdlib>

vtkStandardNewMacro(vtkKWEntry);
vtkCxxRevisionMacro(vtkKWEntry, "$Revision: 1.0$");

namespace
{
// Validation of the integer restriction: Tk substitutes %P (the text the
// edit would leave) as one list element, so any text is safe here.
const char IntegerValidation[] = "regexp {^[-+]?[0-9]*$} %P";

// Selects the whole text of the entry that got the focus.
const char SelectAllBinding[] = "%W selection range 0 end; %W icursor end";
} // namespace

void vtkKWEntry::CreateWidget()
{
  this->CreateTkWidget("entry");
}

void vtkKWEntry::SetValue(const char *value)
{
  if (!this->CheckCreated("SetValue"))
  {
    return;
  }
  // Both edits go through the validation, so a refused text leaves the entry
  // empty rather than holding the old value.
  this->EvaluateOrReport({ this->WidgetName, "delete", "0", "end" });
  this->EvaluateOrReport({ this->WidgetName, "insert", "0", value ? value : "" });
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

const char *vtkKWEntry::GetValue()
{
  this->Value.clear();
  if (this->Created && this->EvaluateWords({ this->WidgetName, "get" }) == TCL_OK)
  {
    this->Value = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  }
  return this->Value.c_str();
}

void vtkKWEntry::SetValueAsInt(int value)
{
  this->SetValue(std::to_string(value).c_str());
}

int vtkKWEntry::GetValueAsInt()
{
  return ConvertToInt(this->GetValue());
}

// strtol reads the same prefix as atoi and reports an overflow as ERANGE
// with LONG_MIN or LONG_MAX; the clamp to int follows.
int vtkKWEntry::ConvertToInt(const char *text)
{
  if (!text)
  {
    return 0;
  }
  long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX)
  {
    return INT_MAX;
  }
  if (value < INT_MIN)
  {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

// Sets -validate and -validatecommand of the live entry; keeps the choice.
void vtkKWEntry::SetRestrictValue(int restriction)
{
  if (!this->CheckCreated("SetRestrictValue"))
  {
    return;
  }
  if (restriction == RestrictInteger)
  {
    this->SetConfigurationOption("-validatecommand", IntegerValidation);
    this->SetConfigurationOption("-validate", "key");
  }
  else
  {
    restriction = RestrictNone;
    this->SetConfigurationOption("-validate", "none");
    this->SetConfigurationOption("-validatecommand", "");
  }
  this->RestrictValue = restriction;
}

// Binds (or unbinds) <FocusIn> of the live entry to select the whole text.
void vtkKWEntry::SetSelectAllOnFocusIn(int flag)
{
  if (!this->CheckCreated("SetSelectAllOnFocusIn"))
  {
    return;
  }
  flag = flag ? 1 : 0;
  this->EvaluateOrReport({ "bind", this->WidgetName, "<FocusIn>", flag ? SelectAllBinding : "" });
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
  this->SelectAllOnFocusIn = flag;
}
