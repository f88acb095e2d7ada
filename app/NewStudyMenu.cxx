// File > New study...: the New study window and its menu entry.

#include "NewStudyMenu.h"

#include "vtkKWApplication.h"
#include "vtkKWMenu.h"
#include "vtkKWNewStudyDialog.h"
#include "vtkKWQUILORGUI.h"
#include "vtkKWWindowBase.h"

#include <tcl.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace
{

// What the menu entry needs, and the window once it is made.
struct NewStudyMenu
{
  vtkKWQUILORGUI *Gui = nullptr;
  vtkKWApplication *App = nullptr;
  vtkKWWindowBase *Window = nullptr;
  vtkKWNewStudyDialog *Dialog = nullptr;
};

// Deletes the window with the interpreter.
void DeleteDialog(ClientData data, Tcl_Interp *)
{
  auto *menu = static_cast<NewStudyMenu *>(data);
  if (menu->Dialog)
  {
    menu->Dialog->Delete();
    menu->Dialog = nullptr;
  }
}

// The script command of File > New study...: shows the window, made on
// first use. Returns TCL_OK.
int NewStudyCommand(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[])
{
  auto *menu = static_cast<NewStudyMenu *>(data);
  if (!menu->Dialog)
  {
    menu->Dialog = vtkKWNewStudyDialog::New();
    menu->Dialog->SetApplication(menu->App);
    menu->Dialog->SetMasterWindow(menu->Window);
    menu->Dialog->SetDisplayPositionToMasterWindowCenterFirst();
    menu->Dialog->Create();
    menu->Dialog->SetStudyFolder(
      (std::filesystem::current_path() / "study").lexically_normal().string().c_str());
    vtkKWQUILORGUI *gui = menu->Gui;
    menu->Dialog->SetBuiltCallback([gui](const std::string &idListPath, int atlasCount) {
      std::error_code error;
      const std::string real = std::filesystem::canonical(idListPath, error).string();
      gui->SelectIDListFile(error ? idListPath.c_str() : real.c_str(), atlasCount);
    });
    Tcl_CallWhenDeleted(interp, DeleteDialog, menu);
  }
  menu->Dialog->Display();
  return TCL_OK;
}

} // namespace

void ConnectNewStudyDialog(vtkKWQUILORGUI *gui, vtkKWApplication *app, vtkKWWindowBase *win)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!gui || !win || !win->GetFileMenu() || !interp)
  {
    return;
  }
  static NewStudyMenu menu;
  menu.Gui = gui;
  menu.App = app;
  menu.Window = win;
  Tcl_CreateObjCommand(interp, "::quilor::NewStudy", NewStudyCommand, &menu, nullptr);
  const std::string script = "namespace eval ::quilor {}; " +
                             std::string(win->GetFileMenu()->GetWidgetName()) +
                             " insert 0 command -label {New study\u2026} -underline 0"
                             " -command ::quilor::NewStudy";
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    std::cerr << "QUILOR_GUI: " << Tcl_GetStringResult(interp) << std::endl;
  }
  Tcl_ResetResult(interp);
}
