#ifndef vtkKWWidgetWithLabel_h
#define vtkKWWidgetWithLabel_h

// A widget with a label on its left, both in one frame. Derived classes make
// the labelled widget (GetWidget) in their CreateWidget after this class has
// made the frame and the label, then call PackLabelAndWidget.

#include "vtkKWWidget.h"

class vtkKWLabel;

class vtkKWWidgetWithLabel : public vtkKWWidget
{
  vtkAbstractTypeRevisionMacro(vtkKWWidgetWithLabel, vtkKWWidget);

public:
  // The label; made in the constructor, created with the widget.
  vtkKWLabel *GetLabel() const { return this->Label; }

  // Sets the label's text.
  virtual void SetLabelText(const char *text);
  const char *GetLabelText() const;

  // The help is shown over the label and the labelled widget as well.
  void SetBalloonHelpString(const char *text) override;

protected:
  vtkKWWidgetWithLabel();
  ~vtkKWWidgetWithLabel() override;

  // Makes the frame and the label.
  void CreateWidget() override;

  // The labelled widget, or null before the derived class has made it.
  virtual vtkKWWidget *GetLabeledWidget() const = 0;

  // Packs the label on the left and the labelled widget beside it.
  void PackLabelAndWidget();

  vtkKWLabel *Label = nullptr;
};

#endif
