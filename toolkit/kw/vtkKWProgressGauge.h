#ifndef vtkKWProgressGauge_h
#define vtkKWProgressGauge_h

// A horizontal progress gauge: a sunken Tk canvas with a bar filled from
// its left edge to the value's share of its width, and the value written
// over it as a whole percentage. At 0 the gauge is empty and shows no
// text. The bar follows the canvas when it is resized.

#include "vtkKWWidget.h"

#include <string>

class vtkKWProgressGauge : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWProgressGauge, vtkKWWidget);

public:
  static vtkKWProgressGauge *New();

  // The value in percent; values below 0 (and NaN) count as 0, values
  // above 100 as 100. Kept before Create and drawn by it.
  virtual void SetValue(double value);
  double GetValue() const { return this->Value; }

  // The bar's colour; each component in 0..1, else nothing changes.
  virtual void SetBarColor(double r, double g, double b);
  const char *GetBarColor() const { return this->BarColor.c_str(); }

  // Places the bar and the text for the value and the canvas's present
  // width; the canvas's <Configure> binding calls it.
  virtual void Redraw();

  // SetWidth and SetHeight (inherited) are in pixels.

protected:
  vtkKWProgressGauge() = default;
  ~vtkKWProgressGauge() override = default;

  void CreateWidget() override;

  double Value = 0;
  std::string BarColor = "#3a6ea5";
};

#endif
