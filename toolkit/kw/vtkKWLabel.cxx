// vtkKWLabel: a Tk label.
#include "vtkKWLabel.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWLabel);
vtkCxxRevisionMacro(vtkKWLabel, "$Revision: 1.0$");

void vtkKWLabel::CreateWidget()
{
  this->CreateTkWidget("label", { "-text", this->Text });
}

// Shows 'text' (null is the empty text) and keeps it for GetText.
void vtkKWLabel::SetText(const char *text)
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

// Sets -foreground to "#rrggbb", each channel (int)(v*255); changes nothing
// when a component is not within 0..1.
void vtkKWLabel::SetForegroundColor(double r, double g, double b)
{
  this->SetColorOption("-foreground", r, g, b);
}

void vtkKWLabel::SetFont(const char *font)
{
  this->SetConfigurationOption("-font", font ? font : "");
}

const char *vtkKWLabel::GetFont()
{
  return this->GetConfigurationOption("-font");
}

void vtkKWLabel::SetJustification(const char *setter, const char *justify, const char *anchor)
{
  if (this->CheckCreated(setter))
  {
    this->SetConfigurationOption("-justify", justify);
    this->SetConfigurationOption("-anchor", anchor);
  }
}

void vtkKWLabel::SetJustificationToLeft()
{
  this->SetJustification("SetJustificationToLeft", "left", "w");
}

void vtkKWLabel::SetJustificationToRight()
{
  this->SetJustification("SetJustificationToRight", "right", "e");
}

void vtkKWLabel::SetJustificationToCenter()
{
  this->SetJustification("SetJustificationToCenter", "center", "center");
}
