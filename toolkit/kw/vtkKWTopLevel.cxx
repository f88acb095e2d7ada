// vtkKWTopLevel: a Tk toplevel with title, master window, placement and minimum size.
#include "vtkKWTopLevel.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"

#include <algorithm>

vtkStandardNewMacro(vtkKWTopLevel);
vtkCxxRevisionMacro(vtkKWTopLevel, "$Revision: 1.0$");

void vtkKWTopLevel::CreateWidget()
{
  // An empty class keeps Tk's default class for the toplevel.
  this->CreateTopLevel("");
}

/*
 * CreateTopLevel --
 *   Makes the toplevel, withdrawn, and gives it the kept title and size.
 *   Returns 1 on success.
 */
int vtkKWTopLevel::CreateTopLevel(const std::string &tkClass)
{
  std::vector<std::string> options;
  // "-class" is passed only when a class is named; an empty vector passes no options.
  if (!tkClass.empty())
  {
    options = { "-class", tkClass };
  }
  if (!this->CreateTkWidget("toplevel", options))
  {
    return 0;
  }
  // Withdrawn at once, so the window first appears through Display, after any placement.
  this->EvaluateOrReport({ "wm", "withdraw", this->WidgetName });
  this->EvaluateOrReport({ "wm", "title", this->WidgetName, this->Title });
  // The size is applied only when both sides are positive; otherwise Tk sizes the window to its
  // content.
  if (this->Width > 0 && this->Height > 0)
  {
    this->SetSize(this->Width, this->Height);
  }
  this->ApplyMinimumSize();
  return 1;
}

void vtkKWTopLevel::SetTitle(const char *title)
{
  this->Title = title ? title : "";
  if (this->Created)
  {
    this->EvaluateOrReport({ "wm", "title", this->WidgetName, this->Title });
  }
}

vtkKWWidget *vtkKWTopLevel::GetMasterWindow() const
{
  // A window without a master of its own is placed over its parent.
  return this->MasterWindow ? this->MasterWindow.Get() : this->Parent.Get();
}

void vtkKWTopLevel::SetSize(int width, int height)
{
  // Negative values become 0. Zero means no size: the geometry of a created window is set only
  // when both sides are positive.
  this->Width = std::max(width, 0);
  this->Height = std::max(height, 0);
  if (this->Created && this->Width > 0 && this->Height > 0)
  {
    // Runs before "wm geometry", because ApplyMinimumSize cuts the minimum to the new size.
    this->ApplyMinimumSize();
    this->EvaluateOrReport({ "wm", "geometry", this->WidgetName,
                             std::to_string(this->Width) + "x" + std::to_string(this->Height) });
  }
}

void vtkKWTopLevel::SetMinimumSize(int width, int height)
{
  this->MinimumWidth = std::max(width, 0);
  this->MinimumHeight = std::max(height, 0);
  this->ApplyMinimumSize();
}

void vtkKWTopLevel::ApplyMinimumSize()
{
  if (!this->Created || this->MinimumWidth <= 0 || this->MinimumHeight <= 0)
  {
    return;
  }
  int w = this->MinimumWidth;
  int h = this->MinimumHeight;
  // The minimum never exceeds a given size. For example, a minimum of 800x600 with a size of
  // 640x480 sends "wm minsize 640 480".
  if (this->Width > 0 && this->Height > 0)
  {
    w = std::min(w, this->Width);
    h = std::min(h, this->Height);
  }
  this->EvaluateOrReport(
    { "wm", "minsize", this->WidgetName, std::to_string(w), std::to_string(h) });
}

void vtkKWTopLevel::GetMinimumSize(int *width, int *height) const
{
  if (width)
  {
    *width = this->MinimumWidth;
  }
  if (height)
  {
    *height = this->MinimumHeight;
  }
}

void vtkKWTopLevel::GetSize(int *width, int *height)
{
  int w = this->Width;
  int h = this->Height;
  // The stored size is used unless the window is mapped, or it is created and has no size of its
  // own; in those cases Tk's current size is asked for.
  if (this->IsMapped() || ((w <= 0 || h <= 0) && this->Created))
  {
    w = this->QueryInt({ "winfo", "width", this->WidgetName });
    h = this->QueryInt({ "winfo", "height", this->WidgetName });
  }
  if (width)
  {
    *width = w;
  }
  if (height)
  {
    *height = h;
  }
}

int vtkKWTopLevel::QueryInt(const std::vector<std::string> &words)
{
  int value = 0;
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // QueryInt gives 0 when there is no interpreter or when the command fails.
  if (!interp)
  {
    return 0;
  }
  if (this->EvaluateWords(words) == TCL_OK)
  {
    Tcl_GetIntFromObj(nullptr, Tcl_GetObjResult(interp), &value);
  }
  // Clears the interpreter's result, so the queried number is not left behind as the result of the
  // script that is running.
  Tcl_ResetResult(interp);
  return value;
}

int vtkKWTopLevel::IsMapped()
{
  return this->Created && this->QueryInt({ "winfo", "ismapped", this->WidgetName });
}

/*
 * PlaceAtMasterWindowCenter --
 *   Computes the position from the window's size (the one given to SetSize,
 *   else the size its content asks for) and the master's place on screen,
 *   and sets it with "wm geometry" before the window is shown, so that no
 *   window manager is needed to honour it.
 */
void vtkKWTopLevel::PlaceAtMasterWindowCenter()
{
  // Lets pending geometry work run, so that "winfo reqwidth" and "reqheight" reflect the packed
  // content.
  this->EvaluateOrReport({ "update", "idletasks" });
  const std::string &path = this->WidgetName;
  int w = this->Width;
  int h = this->Height;
  if (w <= 0 || h <= 0)
  {
    w = this->QueryInt({ "winfo", "reqwidth", path });
    h = this->QueryInt({ "winfo", "reqheight", path });
  }
  int screenWidth = this->QueryInt({ "winfo", "screenwidth", path });
  int screenHeight = this->QueryInt({ "winfo", "screenheight", path });

  // The whole screen is used unless a viewable master gives a smaller area.
  int areaX = 0, areaY = 0, areaWidth = screenWidth, areaHeight = screenHeight;
  vtkKWWidget *master = this->GetMasterWindow();
  if (master && master->IsCreated())
  {
    std::string top;
    if (this->EvaluateWords({ "winfo", "toplevel", master->GetWidgetName() }) == TCL_OK)
    {
      top = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
    }
    // The master's toplevel must be another window and must be viewable; a withdrawn master, or
    // this window itself, falls back to the screen.
    if (!top.empty() && top != path && this->QueryInt({ "winfo", "viewable", top }))
    {
      areaX = this->QueryInt({ "winfo", "rootx", top });
      areaY = this->QueryInt({ "winfo", "rooty", top });
      areaWidth = this->QueryInt({ "winfo", "width", top });
      areaHeight = this->QueryInt({ "winfo", "height", top });
    }
  }

  // For example, a master at x 100 with width 1000 and a window of width 400 gives x = 100 + 300 =
  // 400.
  int x = areaX + (areaWidth - w) / 2;
  int y = areaY + (areaHeight - h) / 2;
  // Keeps the window on screen: a window wider than the screen gets a negative bound, and the
  // outer max turns that into 0.
  x = std::max(0, std::min(x, screenWidth - w));
  y = std::max(0, std::min(y, screenHeight - h));

  std::string geometry = "+" + std::to_string(x) + "+" + std::to_string(y);
  // The size is added only when one was given, as in "640x480+400+300"; otherwise only the
  // position is set, and Tk keeps the requested size.
  if (this->Width > 0 && this->Height > 0)
  {
    geometry = std::to_string(this->Width) + "x" + std::to_string(this->Height) + geometry;
  }
  this->EvaluateOrReport({ "wm", "geometry", path, geometry });
}

void vtkKWTopLevel::Display()
{
  if (!this->CheckCreated("Display") || !vtkKWApplication::GetMainInterp())
  {
    return;
  }
  // MasterWindowCenter places the window at every Display, and MasterWindowCenterFirst only before
  // the first one.
  if (this->DisplayPosition == DisplayPositionMasterWindowCenter ||
      (this->DisplayPosition == DisplayPositionMasterWindowCenterFirst && !this->Displayed))
  {
    this->PlaceAtMasterWindowCenter();
  }
  this->EvaluateOrReport({ "wm", "deiconify", this->WidgetName });
  this->EvaluateOrReport({ "raise", this->WidgetName });
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
  // Set after the first Display, which is what stops MasterWindowCenterFirst from placing the
  // window again.
  this->Displayed = 1;
}

void vtkKWTopLevel::Withdraw()
{
  // Withdraw does nothing before Create or without an interpreter, and reports no error in those
  // cases.
  if (this->Created && vtkKWApplication::GetMainInterp())
  {
    this->EvaluateOrReport({ "wm", "withdraw", this->WidgetName });
    Tcl_ResetResult(vtkKWApplication::GetMainInterp());
  }
}
