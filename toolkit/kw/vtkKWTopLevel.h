#ifndef vtkKWTopLevel_h
#define vtkKWTopLevel_h

// A Tk toplevel: a window of its own with a title, an optional master window
// that it is placed over, a size and a rule for where it appears when it is
// displayed. It is made withdrawn; Display shows it, Withdraw hides it.

#include "vtkKWWidget.h"

#include <string>

class vtkKWTopLevel : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWTopLevel, vtkKWWidget);

public:
  static vtkKWTopLevel *New();

  // The title; kept before Create and applied by it.
  virtual void SetTitle(const char *title);
  const char *GetTitle() const { return this->Title.c_str(); }

  // The window this one is placed over; the parent widget when none is set.
  // No reference is taken; a master deleted first is forgotten.
  void SetMasterWindow(vtkKWWidget *master) { this->MasterWindow = master; }
  vtkKWWidget *GetMasterWindow() const;

  // Width and height in pixels ("wm geometry WxH"); kept before Create and
  // applied by it. Zero lets the window take the size its content asks for.
  virtual void SetSize(int width, int height);
  // The smallest size in pixels that the user can shrink the window to
  // ("wm minsize"), never more than the size given to SetSize; kept before
  // Create and applied by it. Zero leaves Tk's.
  virtual void SetMinimumSize(int width, int height);
  void GetMinimumSize(int *width, int *height) const;

  // The window's present size while it is on screen, else the size given to
  // SetSize (the present size when none was given).
  virtual void GetSize(int *width, int *height);

  // Where Display puts the window: centred over the master window each time
  // or only the first time (over the screen when the master is not on
  // screen), or wherever Tk and the window manager choose.
  enum
  {
    DisplayPositionDefault = 0,
    DisplayPositionMasterWindowCenter = 1,
    DisplayPositionMasterWindowCenterFirst = 2
  };
  void SetDisplayPosition(int position) { this->DisplayPosition = position; }
  int GetDisplayPosition() const { return this->DisplayPosition; }
  void SetDisplayPositionToDefault() { this->DisplayPosition = DisplayPositionDefault; }
  void SetDisplayPositionToMasterWindowCenter()
  {
    this->DisplayPosition = DisplayPositionMasterWindowCenter;
  }
  void SetDisplayPositionToMasterWindowCenterFirst()
  {
    this->DisplayPosition = DisplayPositionMasterWindowCenterFirst;
  }

  // Places the window as the display position says, shows and raises it.
  virtual void Display();
  // Hides the window.
  virtual void Withdraw();

  // Returns 1 when the window is on screen.
  int IsMapped();

protected:
  vtkKWTopLevel() = default;
  ~vtkKWTopLevel() override = default;

  // Makes a withdrawn toplevel of Tk class 'tkClass' (Tk's own when empty)
  // with the kept title and size. Returns 1 on success.
  int CreateTopLevel(const std::string &tkClass);
  void CreateWidget() override;

  // Sets "wm geometry" so that the window is centred over its master window,
  // or over the screen when the master is not on screen, and kept on screen.
  void PlaceAtMasterWindowCenter();

  // Sets "wm minsize" from the minimum size, cut to the size set.
  void ApplyMinimumSize();

  // Evaluates the words and returns the result as an integer (0 on error).
  int QueryInt(const std::vector<std::string> &words);

  std::string Title;
  vtkWeakPointer<vtkKWWidget> MasterWindow;
  int DisplayPosition = DisplayPositionDefault;
  int Displayed = 0;
  int Width = 0;
  int Height = 0;
  int MinimumWidth = 0;
  int MinimumHeight = 0;
};

#endif
