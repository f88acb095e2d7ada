#ifndef vtkKWEntryWithLabel_h
#define vtkKWEntryWithLabel_h

// A entry with a label on its left.

#include "vtkKWWidgetWithLabel.h"

class vtkKWEntry;

class vtkKWEntryWithLabel : public vtkKWWidgetWithLabel
{
  vtkTypeRevisionMacro(vtkKWEntryWithLabel, vtkKWWidgetWithLabel);

public:
  static vtkKWEntryWithLabel *New();

  // The entry; made in the constructor, created with the widget.
  vtkKWEntry *GetWidget() const { return this->Widget; }

protected:
  vtkKWEntryWithLabel();
  ~vtkKWEntryWithLabel() override;

  // Makes the frame and the label, then the labelled widget, packed beside
  // the label.
  void CreateWidget() override;
  vtkKWWidget *GetLabeledWidget() const override;

  vtkKWEntry *Widget = nullptr;
};

#endif
