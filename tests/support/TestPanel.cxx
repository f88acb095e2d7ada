// The launcher panel's test view and the interpreter that a test program
// shares.

#include "TestPanel.h"

#include "TkSession.h"

#include <iostream>

namespace
{
// One session for the whole program; SetUp copies its pointers into the static members that tests
// use.
LauncherSession Session;
}

Tcl_Interp *PanelEnvironment::Interp = nullptr;
vtkKWApplication *PanelEnvironment::App = nullptr;
vtkKWWindowBase *PanelEnvironment::Win = nullptr;

void PanelEnvironment::SetUp()
{
  ASSERT_TRUE(Session.Start("panel-tests", "QUILOR_GUI_tests", std::cerr)) << "no display?";
  Interp = Session.Interp;
  App = Session.App;
  Win = Session.Win;
}

void PanelEnvironment::TearDown()
{
  Session.Stop();
  // Cleared so that nothing reaches the stopped session through them.
  Interp = nullptr;
  App = nullptr;
  Win = nullptr;
}

TestPanel *ShowPanel(vtkKWApplication *app, vtkKWWindowBase *win, const std::string &folder)
{
  TestPanel *panel = TestPanel::New();
  panel->SetApplication(app);
  panel->SetWin(win);
  panel->SetCurrentDirectory(folder.c_str());
  // A Run result other than 1 deletes the panel and gives null, which LauncherRun::SetUp asserts
  // against.
  if (panel->Run() != 1)
  {
    panel->Delete();
    return nullptr;
  }
  // Displaying the window and handling pending events lets the widgets appear before a test uses
  // them.
  win->Display();
  app->ProcessPendingEvents();
  return panel;
}

std::string Eval(const std::string &script, int *status)
{
  // Runs in the shared interpreter, so it works only between PanelEnvironment's SetUp and
  // TearDown.
  return EvalIn(PanelEnvironment::Interp, script, status);
}
