#include "vtkKWFrame.h"

#include "vtkObjectFactory.h"

#include <cstdio>

vtkStandardNewMacro(vtkKWFrame);
vtkCxxRevisionMacro(vtkKWFrame, "$Revision: 1.0$");

void vtkKWFrame::CreateWidget()
{
  this->CreateTkWidget("frame");
}

void vtkKWFrame::SetBackgroundColor(double r, double g, double b)
{
  for (double v : { r, g, b })
  {
    if (!(v >= 0.0 && v <= 1.0))
    {
      return;
    }
  }
  char color[8];
  std::snprintf(color, sizeof(color), "#%02x%02x%02x", static_cast<int>(r * 255),
                static_cast<int>(g * 255), static_cast<int>(b * 255));
  this->SetConfigurationOption("-background", color);
}
