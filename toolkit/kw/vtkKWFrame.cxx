// vtkKWFrame: a plain Tk frame.
#include "vtkKWFrame.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWFrame);
vtkCxxRevisionMacro(vtkKWFrame, "$Revision: 1.0$");

void vtkKWFrame::CreateWidget()
{
  // Only the Tk frame is made; unlike vtkKWFrameWithLabel, no child windows or extra options are
  // added.
  this->CreateTkWidget("frame");
}

void vtkKWFrame::SetBackgroundColor(double r, double g, double b)
{
  this->SetColorOption("-background", r, g, b);
}
