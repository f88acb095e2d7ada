/*
 * Builds, once per test program, a Tcl interpreter, a KWWidgets application and an 800×300 window
 * that every panel test shares through static members, and destroys them in reverse order
 * afterwards. Eval runs a script at global level in that interpreter and returns its result text.
 */
#include "TestPanel.h"

#include "vtkKWQUILORGUITcl.h"

#include <iostream>

Tcl_Interp *PanelEnvironment::Interp = nullptr;
vtkKWApplication *PanelEnvironment::App = nullptr;
vtkKWWindowBase *PanelEnvironment::Win = nullptr;

void PanelEnvironment::SetUp()
{
  // argv needs non-const char*, and static keeps the name alive after SetUp returns.
  static char name[] = "panel-tests";
  char *argv[] = { name, nullptr };
  Interp = vtkKWApplication::InitializeTcl(1, argv, &std::cerr);
  // A null interpreter means Tcl/Tk could not start, most often when there is no display.
  ASSERT_NE(Interp, nullptr) << "no display?";
  Kw_quilor_gui_lib_Init(Interp);
  App = vtkKWApplication::New();
  App->SetName("QUILOR_GUI_tests");
  App->PromptBeforeExitOff();
  Win = vtkKWWindowBase::New();
  Win->SupportHelpOn();
  App->AddWindow(Win);
  Win->Create();
  Win->SetSize(800, 300);
}

void PanelEnvironment::TearDown()
{
  Win->Close();
  Win->Delete();
  App->Delete();
  Tcl_DeleteInterp(Interp);
  Tcl_Finalize();
}

std::string Eval(const std::string &script, int *status)
{
  // A length of -1 makes Tcl read up to the terminating NUL. The result is returned even on error;
  // the code goes to *status only when the caller asks for it.
  int code = Tcl_EvalEx(PanelEnvironment::Interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
  if (status)
  {
    *status = code;
  }
  return Tcl_GetStringResult(PanelEnvironment::Interp);
}
