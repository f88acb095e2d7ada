#ifndef vtkKWFrame_h
#define vtkKWFrame_h

// A plain Tk frame that other widgets are packed into.

#include "vtkKWWidget.h"

class vtkKWFrame : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWFrame, vtkKWWidget);

public:
  static vtkKWFrame *New();

  // Sets the background colour; each component in 0..1.
  void SetBackgroundColor(double r, double g, double b);

protected:
  vtkKWFrame() = default;
  ~vtkKWFrame() override = default;

  void CreateWidget() override;
};

#endif
