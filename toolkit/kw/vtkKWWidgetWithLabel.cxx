// vtkKWWidgetWithLabel: a widget with a label on its left in one frame.
#include "vtkKWWidgetWithLabel.h"

#include "vtkKWApplication.h"
#include "vtkKWLabel.h"
#include "vtkObjectFactory.h"

vtkCxxRevisionMacro(vtkKWWidgetWithLabel, "$Revision: 1.0$");

vtkKWWidgetWithLabel::vtkKWWidgetWithLabel()
{
  this->Label = vtkKWLabel::New();
}

// The sub-widgets go first: their Tk windows are destroyed while the frame
// still exists, then the base destroys the frame.
vtkKWWidgetWithLabel::~vtkKWWidgetWithLabel()
{
  this->Label->Delete();
}

void vtkKWWidgetWithLabel::CreateWidget()
{
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  this->Label->SetParent(this);
  this->Label->Create();
}

void vtkKWWidgetWithLabel::PackLabelAndWidget()
{
  vtkKWWidget *widget = this->GetLabeledWidget();
  if (!this->Label->IsCreated() || !widget || !widget->IsCreated())
  {
    return;
  }
  this->EvaluateOrReport({ "pack", this->Label->GetWidgetName(), "-side", "left", "-anchor", "w" });
  this->EvaluateOrReport({ "pack", widget->GetWidgetName(), "-side", "left", "-anchor", "w",
                           "-fill", "x", "-expand", "1" });
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWWidgetWithLabel::SetLabelText(const char *text)
{
  if (this->CheckCreated("SetLabelText"))
  {
    this->Label->SetText(text);
  }
}

const char *vtkKWWidgetWithLabel::GetLabelText() const
{
  return this->Label->GetText();
}

void vtkKWWidgetWithLabel::SetBalloonHelpString(const char *text)
{
  if (!this->CheckCreated("SetBalloonHelpString"))
  {
    return;
  }
  this->Superclass::SetBalloonHelpString(text);
  this->Label->SetBalloonHelpString(text);
  if (vtkKWWidget *widget = this->GetLabeledWidget())
  {
    widget->SetBalloonHelpString(text);
  }
}
