// vtkKWEntryWithLabel: an entry with a label on its left.
#include "vtkKWEntryWithLabel.h"

#include "vtkKWEntry.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWEntryWithLabel);
vtkCxxRevisionMacro(vtkKWEntryWithLabel, "$Revision: 1.0$");

vtkKWEntryWithLabel::vtkKWEntryWithLabel()
{
  // Made here so that GetWidget is never null, even before CreateWidget; the destructor releases
  // it.
  this->Widget = vtkKWEntry::New();
}

vtkKWEntryWithLabel::~vtkKWEntryWithLabel()
{
  this->Widget->Delete();
}

void vtkKWEntryWithLabel::CreateWidget()
{
  this->Superclass::CreateWidget();
  // Stops when the frame and label could not be made, leaving the entry uncreated.
  if (!this->IsCreated())
  {
    return;
  }
  // The parent is set before Create, and packing comes last.
  this->Widget->SetParent(this);
  this->Widget->Create();
  this->PackLabelAndWidget();
}

vtkKWWidget *vtkKWEntryWithLabel::GetLabeledWidget() const
{
  return this->Widget;
}
