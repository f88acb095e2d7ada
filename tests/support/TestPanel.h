#ifndef TestPanel_h
#define TestPanel_h

// A launcher panel whose members tests may read, and the interpreter,
// application and window that every test of one executable shares.

#include "vtkKWApplication.h"
#include "vtkKWQUILORGUI.h"
#include "vtkKWWindowBase.h"

#include <gtest/gtest.h>

#include <string>

class TestPanel : public vtkKWQUILORGUI
{
public:
  static TestPanel *New() { return new TestPanel; }

  vtkKWWindowBase *Window() const { return this->window; }
  const char *CurrentDirectory() const { return this->m_cCurrentDirectory; }
  vtkKWFrameWithLabel *ParametersFrame() const { return this->parametersFrame; }
  vtkKWFrameWithLabel *ImageIdFileFrame() const { return this->imageIdFileFrame; }
  vtkKWFrameWithLabel *SystemInfoFrame() const { return this->systemInfoFrame; }
  vtkKWPushButtonWithLabel *StartButton() const { return this->startButton; }
  vtkKWEntryWithLabel *AtlasCountEntry() const { return this->atlasCountEntry; }
  vtkKWLabel *StatusLabel() const { return this->statusLabel; }
  vtkKWFileBrowserWidget *FileBrowser() const { return this->fileBrowser; }
  vtkKWLabel *AtlasCountLabel() const { return this->atlasCountLabel; }

protected:
  TestPanel() = default;
  ~TestPanel() override = default;
};

// Makes a panel of 'app' in 'win' with its file browser at 'folder', runs it
// and shows the window. Returns the panel, or nullptr (deleted) when Run
// fails.
TestPanel *ShowPanel(vtkKWApplication *app, vtkKWWindowBase *win, const std::string &folder);

// One interpreter per process: made before the first test, deleted after
// the last.
class PanelEnvironment : public ::testing::Environment
{
public:
  void SetUp() override;
  void TearDown() override;

  static Tcl_Interp *Interp;
  static vtkKWApplication *App;
  static vtkKWWindowBase *Win;
};

// Evaluates 'script' at global level; returns the result, and the status in
// 'status' when given.
std::string Eval(const std::string &script, int *status = nullptr);

#endif
