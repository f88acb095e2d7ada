// Tk set-up shared by the test programs and the GUI benchmarks.

#include "TkSession.h"

#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWQUILORGUITcl.h"
#include "vtkKWWindowBase.h"

#include <tcl.h>

#include <string>

Tcl_Interp *StartTk(const char *name, std::ostream &errors)
{
  // InitializeTcl takes a writable argv, so the name is copied into a string whose buffer serves
  // as argv[0], and the array ends with a null pointer as a real argv does.
  std::string program = name;
  char *argv[] = { &program[0], nullptr };
  return vtkKWApplication::InitializeTcl(1, argv, &errors);
}

void StopTk(Tcl_Interp *interp, bool finalize)
{
  if (interp)
  {
    Tcl_DeleteInterp(interp);
  }
  if (finalize)
  {
    Tcl_Finalize();
  }
}

std::string EvalIn(Tcl_Interp *interp, const std::string &script, int *status)
{
  // A length of -1 lets Tcl read up to the terminating null; TCL_EVAL_GLOBAL runs the script at
  // global level, so the variables it sets are globals whatever frame is active.
  const int code = Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
  if (status)
  {
    *status = code;
  }
  // The result is returned on failure too, where it holds the error message; callers tell the two
  // apart only through 'status'.
  return Tcl_GetStringResult(interp);
}

vtkKWFrame *ShowRootFrame(vtkKWApplication *app)
{
  vtkKWFrame *root = vtkKWFrame::New();
  root->SetApplication(app);
  root->Create();
  app->Script("pack %s -fill both -expand 1", root->GetWidgetName());
  // "update" processes the pending events so the window is mapped and sized before the caller
  // looks at it.
  app->Script("wm geometry . 800x300+0+0; wm deiconify .; update");
  return root;
}

vtkKWWindowBase *MakeMainWindow(vtkKWApplication *app)
{
  vtkKWWindowBase *win = vtkKWWindowBase::New();
  win->SupportHelpOn();
  app->AddWindow(win);
  win->Create();
  win->SetSize(800, 300);
  return win;
}

std::string EvalWords(vtkKWApplication *app, const std::vector<std::string> &words)
{
  const int status = app->EvaluateWords(words);
  const std::string result = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  return status == TCL_OK ? result : "ERROR: " + result;
}

bool LauncherSession::Start(const char *program, const char *appName, std::ostream &errors)
{
  this->Interp = StartTk(program, errors);
  if (!this->Interp)
  {
    return false;
  }
  // The command set of Kw_quilor_gui_lib is loaded into the new interpreter before the application
  // and window are made.
  Kw_quilor_gui_lib_Init(this->Interp);
  this->App = vtkKWApplication::New();
  this->App->SetName(appName);
  this->App->PromptBeforeExitOff();
  this->Win = MakeMainWindow(this->App);
  return true;
}

void LauncherSession::Stop()
{
  // Teardown runs in reverse order of Start: the window first, then the application it was added
  // to, then the interpreter. Each pointer is reset, so a second Stop, or a Stop after a failed
  // Start, deletes nothing twice.
  if (this->Win)
  {
    this->Win->Close();
    this->Win->Delete();
    this->Win = nullptr;
  }
  if (this->App)
  {
    this->App->Delete();
    this->App = nullptr;
  }
  if (this->Interp)
  {
    StopTk(this->Interp, true);
    this->Interp = nullptr;
  }
}
