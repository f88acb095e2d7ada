#ifndef vtkKWFrameWithLabel_h
#define vtkKWFrameWithLabel_h

// A framed area: a grooved border whose label sits on its top edge, and an
// inner frame (GetFrame) that holds what the area shows. Beside the label a
// small button collapses the area to its border and label and expands it
// again; AllowFrameToCollapseOff removes that button.
//
// Tk windows, with the widget's own path W:
//   W              a frame with one grid cell
//   W.strut        an empty frame of the requested minimum size in that cell
//   W.stub         an empty frame packed into the border while collapsed
//   W.border       a labelframe (groove) that fills the cell, over the strut
//   W.<labelbox>   the labelframe's -labelwidget: collapse button and label
//   W.<frame>      the inner frame, packed into W.border

#include "vtkKWWidget.h"

#include <string>

class vtkKWFrame;
class vtkKWLabel;
class vtkKWPushButton;

class vtkKWFrameWithLabel : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWFrameWithLabel, vtkKWWidget);

public:
  static vtkKWFrameWithLabel *New();

  // The inner frame: the parent for the widgets the area shows.
  vtkKWFrame *GetFrame() const { return this->Frame; }

  // The label on the border.
  vtkKWLabel *GetLabel() const { return this->Label; }
  virtual void SetLabelText(const char *text);
  const char *GetLabelText() const;

  // The collapse button beside the label: shown by default; Off removes it
  // (expanding the area first when it is collapsed), On brings it back.
  virtual void SetAllowFrameToCollapse(int flag);
  int GetAllowFrameToCollapse() const { return this->AllowFrameToCollapse; }
  void AllowFrameToCollapseOn() { this->SetAllowFrameToCollapse(1); }
  void AllowFrameToCollapseOff() { this->SetAllowFrameToCollapse(0); }

  // Hides or shows the inner frame; the button's command toggles.
  virtual void CollapseFrame();
  virtual void ExpandFrame();
  int IsFrameCollapsed() const { return this->Collapsed; }
  void CollapseButtonCallback();

  // Minimum size of the whole area in pixels, border and label included.
  // The area grows beyond it when its content asks for more, and shrinks
  // below it only when its master gives it less room.
  void SetWidth(int width) override;
  int GetWidth() override { return this->MinimumWidth; }
  void SetHeight(int height) override;
  int GetHeight() override { return this->MinimumHeight; }

  // The help is shown over the whole area: border, title, collapse button
  // and the inner frame (where a window inside has no help of its own).
  void SetBalloonHelpString(const char *text) override;

  // Weight of the label font of the areas made from now on: 1 bold (the
  // initial default), 0 normal. The font is the Tk default font in that
  // weight.
  static void SetDefaultLabelFontWeight(int weight);
  static int GetDefaultLabelFontWeight();
  static void SetDefaultLabelFontWeightToNormal() { SetDefaultLabelFontWeight(0); }
  static void SetDefaultLabelFontWeightToBold() { SetDefaultLabelFontWeight(1); }

protected:
  vtkKWFrameWithLabel();
  ~vtkKWFrameWithLabel() override;

  // Makes the frame, its grooved border with the label and the collapse
  // button on it, and the inner frame; the frame may collapse and is shown
  // open.
  void CreateWidget() override;

  // Gives the strut the minimum size; a collapsed area keeps only its width.
  void UpdateMinimumSize();

  // Shows the collapse button's arrow for the current state.
  void UpdateCollapseButton();

  // Returns the Tk default font as an option list in the given weight.
  std::string MakeDefaultLabelFont(int weight);

  std::string BorderName;
  std::string StrutName;
  std::string StubName;
  vtkKWFrame *Frame = nullptr;
  vtkKWFrame *LabelBox = nullptr;
  vtkKWLabel *Label = nullptr;
  vtkKWPushButton *CollapseButton = nullptr;
  int AllowFrameToCollapse = 1;
  int Collapsed = 0;
  int MinimumWidth = 0;
  int MinimumHeight = 0;
};

#endif
