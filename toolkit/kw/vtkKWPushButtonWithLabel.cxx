// vtkKWPushButtonWithLabel: a push button with a label on its left.
#include "vtkKWPushButtonWithLabel.h"

#include "vtkKWPushButton.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWPushButtonWithLabel);
vtkCxxRevisionMacro(vtkKWPushButtonWithLabel, "$Revision: 1.0$");

vtkKWPushButtonWithLabel::vtkKWPushButtonWithLabel()
{
  // The button is made here and deleted in the destructor, so GetWidget never returns null.
  this->Widget = vtkKWPushButton::New();
}

vtkKWPushButtonWithLabel::~vtkKWPushButtonWithLabel()
{
  this->Widget->Delete();
}

void vtkKWPushButtonWithLabel::CreateWidget()
{
  this->Superclass::CreateWidget();
  // When the frame failed to be created, the button is left uncreated.
  if (!this->IsCreated())
  {
    return;
  }
  // The parent is set before Create so the button is made as a child of this widget.
  this->Widget->SetParent(this);
  this->Widget->Create();
  this->PackLabelAndWidget();
}

vtkKWWidget *vtkKWPushButtonWithLabel::GetLabeledWidget() const
{
  return this->Widget;
}
