#ifndef vtkKWQUILORGUI_h
#define vtkKWQUILORGUI_h

// The launcher panel: fills the main window with the status line, the atlas
// count entry with the start button and the file browser, shows the About
// dialog, and runs the segmentation engine on the chosen study.

#include "EngineRunner.h"
#include "vtkKWObject.h"

#include <string>

class vtkKWEntryWithLabel;
class vtkKWFileBrowserWidget;
class vtkKWFrame;
class vtkKWFrameWithLabel;
class vtkKWLabel;
class vtkKWPushButtonWithLabel;
class vtkKWWindowBase;

namespace quilor
{
class ImageIDListReader;
class RunControls;
}

class vtkKWQUILORGUI : public vtkKWObject
{
public:
  static vtkKWQUILORGUI *New();
  vtkTypeRevisionMacro(vtkKWQUILORGUI, vtkKWObject);

  // Builds the widget tree in the main window's view frame and wires the
  // start button and the Help menu's last entry. Returns 1; 0 when the
  // window or the application has not been set.
  virtual int Run();

  // Shows the About dialog; returns when the user has dismissed it.
  virtual void ShowHelpAboutDialog();

  // Checks the chosen study, runs the engine on it and shows the outcome in
  // the status line.
  virtual void QUILORRunCallback();

  // The main window that the panel fills; no reference is taken.
  void SetWin(vtkKWWindowBase *win) { window = win; }

  // Copies 'dir' into m_cCurrentDirectory, the folder that the file browser
  // opens at; a text longer than 1023 characters is cut to 1023.
  void SetCurrentDirectory(const char *dir);

  // The run's controls in the window's status bar (Stop, Log, View
  // results) with the last run's record; null before Run. Their View
  // actions call the callback set with SetViewCallback.
  quilor::RunControls *GetRunControls() { return this->runControls; }

  // The file browser whose selection is the study's ID list; null before Run.
  vtkKWFileBrowserWidget *GetFileBrowser() { return this->fileBrowser; }

protected:
  vtkKWQUILORGUI();
  ~vtkKWQUILORGUI() override;

  // Shows 'text' in the status line in the alert look (red, bold) or the
  // plain look (black, normal): text, then colour, then font.
  void ShowAlert(const char *text);
  void ShowPlain(const char *text);

  vtkKWWindowBase *window;
  vtkKWFrameWithLabel *parametersFrame;
  vtkKWFrameWithLabel *imageIdFileFrame;
  vtkKWFrameWithLabel *systemInfoFrame;
  vtkKWPushButtonWithLabel *startButton;
  vtkKWEntryWithLabel *atlasCountEntry;
  vtkKWLabel *statusLabel;
  vtkKWFileBrowserWidget *fileBrowser;
  vtkKWLabel *atlasCountLabel;
  char *m_cCurrentDirectory;

  // Set while a run is in progress, so that a press of the start button
  // dispatched meanwhile starts no second run.
  bool RunInProgress;

  quilor::RunControls *runControls;

private:
  struct RunChoice;

  // The parts of Run, each filling one framed area.
  void CreateFrame(vtkKWFrameWithLabel *&frame, vtkKWFrame *parent, const char *label,
                   const char *help, int height, int width);
  void CreateSystemInformation();
  void CreateParameters();
  void CreateImageIdFile();

  // The steps of one run, in their order; each check returns false after
  // failing the run with its message.
  void CheckAndRunEngine();
  void Fail(RunChoice &run, const char *message, const std::string &detail);
  bool CheckSelection(RunChoice &run);
  bool CheckPaths(RunChoice &run);
  bool CheckStudy(RunChoice &run);
  bool ListIsBad(RunChoice &run, const quilor::ImageIDListReader &images);
  bool CheckDataFiles(RunChoice &run, quilor::ImageIDListReader &images);
  void RunEngine(RunChoice &run);
  quilor::EngineRunner::Outcome ExecuteHeld(RunChoice &run, bool &exitAfterRun);
  void ShowOutcome(RunChoice &run);
};

#endif
