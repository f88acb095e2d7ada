#ifndef vtkKWWindowBase_h
#define vtkKWWindowBase_h

// The application's main window: a toplevel titled with the application's
// name, a menu bar with a File menu ("Close", "Exit") and a Help menu, and a
// view frame that fills the window. The window manager's close control and
// File > Close both call Close. By default the window is centred over its
// master window (over the screen without one) when it is first displayed.
// It cannot be shrunk below 640 by 260 pixels (or the smaller size it was
// given), where a menu bar, a status strip and two areas side by side still
// fit; SetMinimumSize changes that.

#include "vtkKWTopLevel.h"

class vtkKWFrame;
class vtkKWMenu;

class vtkKWWindowBase : public vtkKWTopLevel
{
  vtkTypeRevisionMacro(vtkKWWindowBase, vtkKWTopLevel);

public:
  static vtkKWWindowBase *New();

  // Fills the Help menu with "Help Topics" (F1), a separator and "About
  // <pretty name>"; call before Create.
  void SupportHelpOn() { this->SupportHelp = 1; }
  void SupportHelpOff() { this->SupportHelp = 0; }
  int GetSupportHelp() const { return this->SupportHelp; }

  // Null before Create.
  vtkKWFrame *GetViewFrame();
  vtkKWMenu *GetMenuBar();
  vtkKWMenu *GetFileMenu();
  vtkKWMenu *GetHelpMenu();

  // Hides the window and removes it from the application, so that the event
  // loop ends with the last window. Closing the application's last window
  // goes through the application's Exit, which may ask first. Returns 0 when
  // the user declined to exit, else 1.
  virtual int Close();

  // Shows the toolkit's own About dialog.
  virtual void DisplayAboutDialog();

  // Opens the application's help starting page over this window (Help
  // Topics, F1).
  virtual void DisplayHelpDialog();

protected:
  vtkKWWindowBase();
  ~vtkKWWindowBase() override;

  void CreateWidget() override;

  // Fills the Help menu with its common entries.
  void CreateHelpMenuEntries();

  int SupportHelp = 0;
  vtkKWFrame *ViewFrame = nullptr;
  vtkKWMenu *MenuBar = nullptr;
  vtkKWMenu *FileMenu = nullptr;
  vtkKWMenu *HelpMenu = nullptr;
};

#endif
