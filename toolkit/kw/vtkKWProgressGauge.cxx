// vtkKWProgressGauge: a bar on a canvas showing how far some work has come.
#include "vtkKWProgressGauge.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"

#include <cmath>
#include <cstdio>
#include <tcl.h>

vtkStandardNewMacro(vtkKWProgressGauge);
vtkCxxRevisionMacro(vtkKWProgressGauge, "$Revision: 1.0$");

namespace
{
const int kDefaultWidth = 150;
const int kDefaultHeight = 16;
} // namespace

/*
 * CreateWidget --
 *   Makes the canvas with its two items, the bar and the text, and binds
 *   <Configure> to Redraw, so that the bar keeps its share of the width.
 */
void vtkKWProgressGauge::CreateWidget()
{
  if (!this->CreateTkWidget("canvas", { "-width", std::to_string(kDefaultWidth), "-height",
                                        std::to_string(kDefaultHeight), "-borderwidth", "1",
                                        "-relief", "sunken", "-highlightthickness", "0" }))
  {
    return;
  }
  const std::string &path = this->WidgetName;
  this->EvaluateOrReport({ path, "create", "rectangle", "0", "0", "0", "0", "-tags", "bar", "-width",
                        "0", "-fill", this->BarColor });
  this->EvaluateOrReport({ path, "create", "text", "0", "0", "-tags", "value", "-anchor", "center",
                        "-font", "TkSmallCaptionFont" });
  std::string redraw = this->MakeObjectMethodCommand(this, "Redraw");
  if (!redraw.empty())
  {
    this->EvaluateOrReport({ "bind", path, "<Configure>", redraw });
  }
  this->Redraw();
}

void vtkKWProgressGauge::SetValue(double value)
{
  if (!(value > 0))
  {
    value = 0;
  }
  this->Value = value > 100 ? 100 : value;
  this->Redraw();
}

void vtkKWProgressGauge::SetBarColor(double r, double g, double b)
{
  for (double v : { r, g, b })
  {
    if (!(v >= 0 && v <= 1))
    {
      return;
    }
  }
  char color[8];
  std::snprintf(color, sizeof color, "#%02x%02x%02x", static_cast<int>(r * 255),
                static_cast<int>(g * 255), static_cast<int>(b * 255));
  this->BarColor = color;
  if (this->IsCreated())
  {
    this->EvaluateOrReport({ this->WidgetName, "itemconfigure", "bar", "-fill", this->BarColor });
  }
}

/*
 * Redraw --
 *   Sets the bar's coordinates from the value and the canvas's width
 *   (its requested width before it is on screen) inside the border, and
 *   the text to the rounded percentage, or to nothing at 0.
 */
void vtkKWProgressGauge::Redraw()
{
  if (!this->IsCreated())
  {
    return;
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  const std::string &path = this->WidgetName;
  auto query = [&](const char *what, const char *fallback) {
    int value = 0;
    if (this->EvaluateWords({ "winfo", what, path }) == TCL_OK)
    {
      Tcl_GetInt(interp, Tcl_GetStringResult(interp), &value);
    }
    if (value <= 1 && this->EvaluateWords({ "winfo", fallback, path }) == TCL_OK)
    {
      Tcl_GetInt(interp, Tcl_GetStringResult(interp), &value);
    }
    return value;
  };
  const int border = 1;
  const int width = query("width", "reqwidth") - 2 * border;
  const int height = query("height", "reqheight") - 2 * border;
  const int right = border + static_cast<int>(std::lround(width * this->Value / 100.0));
  this->EvaluateOrReport({ path, "coords", "bar", std::to_string(border), std::to_string(border),
                        std::to_string(right), std::to_string(border + height) });
  this->EvaluateOrReport({ path, "coords", "value", std::to_string(border + width / 2),
                        std::to_string(border + height / 2) });
  std::string text;
  if (this->Value > 0)
  {
    text = std::to_string(static_cast<int>(std::lround(this->Value))) + "%";
  }
  this->EvaluateOrReport({ path, "itemconfigure", "value", "-text", text });
  Tcl_ResetResult(interp);
}
