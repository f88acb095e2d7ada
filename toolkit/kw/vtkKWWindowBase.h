#ifndef vtkKWWindowBase_h
#define vtkKWWindowBase_h

// The application's main window: a toplevel titled with the application's
// name, a menu bar with a File menu and a Help menu, and a view frame that
// fills the window.

#include "vtkKWWidget.h"

class vtkKWFrame;
class vtkKWMenu;

class vtkKWWindowBase : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWWindowBase, vtkKWWidget);

public:
  static vtkKWWindowBase *New();

  // Fills the Help menu with "Help Topics", a separator and "About <pretty
  // name>"; call before Create.
  void SupportHelpOn() { this->SupportHelp = 1; }
  void SupportHelpOff() { this->SupportHelp = 0; }
  int GetSupportHelp() const { return this->SupportHelp; }

  vtkKWFrame *GetViewFrame();
  vtkKWMenu *GetFileMenu();
  vtkKWMenu *GetHelpMenu();

  // Window size in pixels.
  void SetSize(int width, int height);
  void GetSize(int *width, int *height);

  // On first display, centre on the master window (on the screen without one).
  void SetDisplayPositionToMasterWindowCenterFirst();
  void SetDisplayPositionToDefault();

  // Positions (on first display), shows and raises the window.
  virtual void Display();

  // Hides the window and removes it from the application, so that the event
  // loop ends with the last window. Returns 1.
  virtual int Close();

  // Shows the toolkit's own About dialog.
  virtual void DisplayAboutDialog();

protected:
  vtkKWWindowBase();
  ~vtkKWWindowBase() override;

  void CreateWidget() override;

  int SupportHelp = 0;
  int DisplayPosition = 1;
  int Displayed = 0;
  int Width = 0;
  int Height = 0;
  vtkKWFrame *ViewFrame = nullptr;
  vtkKWMenu *FileMenu = nullptr;
  vtkKWMenu *HelpMenu = nullptr;
};

#endif
