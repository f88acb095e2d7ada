#ifndef vtkKWPushButtonWithLabel_h
#define vtkKWPushButtonWithLabel_h

// A push button with a label on its left.

#include "vtkKWWidgetWithLabel.h"

class vtkKWPushButton;

class vtkKWPushButtonWithLabel : public vtkKWWidgetWithLabel
{
  vtkTypeRevisionMacro(vtkKWPushButtonWithLabel, vtkKWWidgetWithLabel);

public:
  static vtkKWPushButtonWithLabel *New();

  // The push button; made in the constructor, created with the widget.
  vtkKWPushButton *GetWidget() const { return this->Widget; }

protected:
  vtkKWPushButtonWithLabel();
  ~vtkKWPushButtonWithLabel() override;

  // Makes the frame and the label, then the labelled widget, packed beside
  // the label.
  void CreateWidget() override;
  vtkKWWidget *GetLabeledWidget() const override;

  vtkKWPushButton *Widget = nullptr;
};

#endif
