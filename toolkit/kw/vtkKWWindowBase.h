#ifndef vtkKWWindowBase_h
#define vtkKWWindowBase_h

// The application's main window: a toplevel titled with the application's
// name, a menu bar with a File menu ("Close", "Exit") and a Help menu, a
// view frame that fills the window, and below it the status bar: a
// one-line message area, a progress gauge and a frame for a few buttons
// that the application adds. The window manager's close control and
// File > Close both call Close. By default the window is centred over its
// master window (over the screen without one) when it is first displayed.
// It cannot be shrunk below 640 by 260 pixels (or the smaller size it was
// given), where a menu bar, a status strip and two areas side by side still
// fit; SetMinimumSize changes that.

#include "vtkKWTopLevel.h"

class vtkKWFrame;
class vtkKWLabel;
class vtkKWMenu;
class vtkKWProgressGauge;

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

  // The status bar and its parts; null before Create. Buttons made as
  // children of the button frame and packed "-side left" line up at the
  // bar's right end.
  vtkKWFrame *GetStatusFrame();
  vtkKWLabel *GetStatusLabel();
  vtkKWProgressGauge *GetProgressGauge();
  vtkKWFrame *GetStatusButtonFrame();

  // The message area's text (one line); "" before the first SetStatusText.
  virtual void SetStatusText(const char *text);
  const char *GetStatusText();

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
  // Deletes the menus, the view frame and the status bar's widgets.
  ~vtkKWWindowBase() override;

  void CreateWidget() override;

  // Fills the Help menu with its common entries.
  void CreateHelpMenuEntries();

  // Makes the status bar and packs it along the bottom.
  void CreateStatusFrame();

  int SupportHelp = 0;
  vtkKWFrame *ViewFrame = nullptr;
  vtkKWMenu *MenuBar = nullptr;
  vtkKWMenu *FileMenu = nullptr;
  vtkKWMenu *HelpMenu = nullptr;
  vtkKWFrame *StatusFrame = nullptr;
  vtkKWLabel *StatusLabel = nullptr;
  vtkKWProgressGauge *ProgressGauge = nullptr;
  vtkKWFrame *StatusButtonFrame = nullptr;
};

#endif
