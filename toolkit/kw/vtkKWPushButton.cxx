// vtkKWPushButton: a Tk button that calls a method of an object.
#include "vtkKWPushButton.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWPushButton);
vtkCxxRevisionMacro(vtkKWPushButton, "$Revision: 1.0$");

void vtkKWPushButton::CreateWidget()
{
  this->CreateTkWidget("button", { "-text", this->Text });
}

void vtkKWPushButton::SetText(const char *text)
{
  if (!this->CheckCreated("SetText"))
  {
    return;
  }
  std::string value = text ? text : "";
  if (this->SetConfigurationOption("-text", value.c_str()))
  {
    this->Text = value;
  }
}

// Sets -command to the object's method call; the object gets a script name
// if it has none yet.
void vtkKWPushButton::SetCommand(vtkObject *object, const char *method)
{
  if (!this->CheckCreated("SetCommand"))
  {
    return;
  }
  this->SetConfigurationOption("-command", this->MakeObjectMethodCommand(object, method).c_str());
}
