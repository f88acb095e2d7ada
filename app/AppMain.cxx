// Start-up and shutdown of the program: AppMain and its helpers.

#include "AppMain.h"

#include "QUILORGlobals.h"
#include "QUILORIcon.h"
#include "QUILORSettings.h"
#include "QUILORVersion.h"
#include "RunControls.h"
#include "StudyLayout.h"
#include "TclSetUp.h"
#include "vtkKWApplication.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWMenu.h"
#include "vtkKWQUILORGUI.h"
#include "vtkKWQUILORGUITcl.h"
#include "vtkKWSegmentationViewer.h"
#include "vtkKWSettingsDialog.h"
#include "vtkKWWindowBase.h"
#include "vtkTclUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <tk.h>
#include <vector>
#include <unistd.h>

namespace
{

// Makes the photo image 'name' of the icon at 'size' pixels. Returns true
// on success.
bool MakeIconImage(Tcl_Interp *interp, const char *name, int size)
{
  std::string create = std::string("image create photo ") + name + " -width " +
                       std::to_string(size) + " -height " + std::to_string(size);
  if (Tcl_EvalEx(interp, create.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    return false;
  }
  Tk_PhotoHandle photo = Tk_FindPhoto(interp, name);
  if (!photo)
  {
    return false;
  }
  std::vector<unsigned char> pixels = QUILORIcon::Render(size);
  Tk_PhotoImageBlock block;
  block.pixelPtr = pixels.data();
  block.width = size;
  block.height = size;
  block.pitch = size * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  return Tk_PhotoPutBlock(interp, photo, &block, 0, 0, size, size, TK_PHOTO_COMPOSITE_SET) ==
         TCL_OK;
}

// Gives every window of the program the icon, in 32 and 16 pixels.
void InstallWindowIcon(Tcl_Interp *interp)
{
  if (!MakeIconImage(interp, "quilorIcon32", 32) || !MakeIconImage(interp, "quilorIcon16", 16) ||
      Tcl_EvalEx(interp, "wm iconphoto . -default quilorIcon32 quilorIcon16", -1,
                 TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkTclReportError(interp, "AppMain: the window icon could not be installed");
  }
  Tcl_ResetResult(interp);
}

// Returns the folder that holds the file 'executable' (the bytes of its
// path as the system gave them): its real path, without a trailing slash
// unless it is the root. A backslash is an ordinary character of a name
// here; no byte is converted. Returns "" for a path without a slash.
std::string InstallationDirectory(const char *executable)
{
  std::string path = executable ? executable : "";
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (real)
  {
    path = real.get();
  }
  return std::filesystem::path(path).parent_path().string();
}

// Returns the help starting page for the program in the folder 'folder':
// the README installed beside it, else the one under the configured
// prefix, else, for a program that runs from its build tree, the project's
// own README; the configured page when none of them is there.
std::string HelpStartingPage(const std::string &folder)
{
  std::vector<std::string> candidates;
  if (!folder.empty())
  {
    candidates.push_back(folder + "/" QUILOR_HELP_PAGE_RELATIVE);
  }
  candidates.push_back(std::string(QUILOR_HELP_PAGE).substr(std::strlen("file://")));
  candidates.push_back(QUILOR_PROJECT_README);
  for (const std::string &candidate : candidates)
  {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(candidate.c_str(), nullptr),
                                                     &std::free);
    if (real && quilor::IsReadableFile(real.get()))
    {
      return std::string("file://") + real.get();
    }
  }
  return QUILOR_HELP_PAGE;
}

// Copies 'text' into a 1024-byte directory text, cut to 1023 characters.
void CopyDirectoryText(char (&target)[1024], const std::string &text)
{
  std::size_t length = std::min(text.size(), sizeof(target) - 1);
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

} // namespace

namespace
{

// What "Open result..." needs: the application and its main window.
struct ResultOpener
{
  vtkKWApplication *App;
  vtkKWWindowBase *Window;
};

// The script command of File > Open result...: asks for a result in the
// working folder and opens a viewer on it. Returns TCL_OK.
int OpenResultCommand(ClientData data, Tcl_Interp *, int, Tcl_Obj *const[])
{
  const auto *opener = static_cast<ResultOpener *>(data);
  vtkKWSegmentationViewer::ChooseAndOpen(opener->App, opener->Window->GetWidgetName(),
                                         g_cWorkingDirectory);
  return TCL_OK;
}

} // namespace

void ConnectResultViewer(vtkKWQUILORGUI *gui, vtkKWApplication *app, vtkKWWindowBase *win)
{
  if (quilor::RunControls *controls = gui->GetRunControls())
  {
    controls->SetViewCallback(
      [app](const std::string &header) { vtkKWSegmentationViewer::Open(app, header); });
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!win || !win->GetFileMenu() || !interp)
  {
    return;
  }
  static ResultOpener opener;
  opener = { app, win };
  Tcl_CreateObjCommand(interp, "::quilor::OpenResult", OpenResultCommand, &opener, nullptr);
  const std::string menu = win->GetFileMenu()->GetWidgetName();
  const std::string script = "namespace eval ::quilor {}; " + menu +
                             " insert 0 command -label {Open result\u2026} -underline 0"
                             " -command ::quilor::OpenResult";
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    std::cerr << "QUILOR_GUI: " << Tcl_GetStringResult(interp) << std::endl;
  }
  Tcl_ResetResult(interp);
}

namespace
{

// What "Settings..." needs: the application, the main window and the panel.
struct SettingsOpener
{
  vtkKWApplication *App;
  vtkKWWindowBase *Window;
  vtkKWQUILORGUI *Gui;
};

// The script command of File > Settings...: opens the Settings dialog on
// the study of the one ID list selected. Returns TCL_OK.
int OpenSettingsCommand(ClientData data, Tcl_Interp *, int, Tcl_Obj *const[])
{
  const auto *opener = static_cast<SettingsOpener *>(data);
  std::string idList;
  if (vtkKWFileBrowserWidget *browser = opener->Gui->GetFileBrowser())
  {
    vtkKWFileListTable *table = browser->GetFileListTable();
    if (table && table->GetNumberOfSelectedFileNames() == 1)
    {
      const char *selected = table->GetNthSelectedFileName(0);
      idList = selected ? selected : "";
    }
  }
  std::string enginePath;
  quilor::MakeEnginePath(g_cInstallationDirectory, enginePath);
  vtkKWSettingsDialog::Open(opener->App, opener->Window, enginePath, idList);
  return TCL_OK;
}

} // namespace

void ConnectSettingsDialog(vtkKWQUILORGUI *gui, vtkKWApplication *app, vtkKWWindowBase *win)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!win || !win->GetFileMenu() || !interp)
  {
    return;
  }
  static SettingsOpener opener;
  opener = { app, win, gui };
  Tcl_CreateObjCommand(interp, "::quilor::OpenSettings", OpenSettingsCommand, &opener, nullptr);
  const std::string menu = win->GetFileMenu()->GetWidgetName();
  const std::string script = "namespace eval ::quilor {}; " + menu +
                             " insert 1 command -label {Settings\u2026} -underline 0"
                             " -command ::quilor::OpenSettings";
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    std::cerr << "QUILOR_GUI: " << Tcl_GetStringResult(interp) << std::endl;
  }
  Tcl_ResetResult(interp);
}

int AppMain(int argc, char *argv[])
{
  (void)argc;
  Tcl_Interp *interp = SetUpTcl(argv);
  if (!interp)
  {
    std::cerr << InitializeTclFailed << std::endl;
    return 1;
  }

  Kw_quilor_gui_lib_Init(interp);
  InstallWindowIcon(interp);

  vtkKWApplication *app = vtkKWApplication::New();
  app->SetName("QUILOR_GUI");
  app->SetMajorVersion(QUILOR_VERSION_MAJOR);
  app->SetMinorVersion(QUILOR_VERSION_MINOR);
  const std::string installationDirectory = InstallationDirectory(argv[0]);
  app->SetHelpDialogStartingPage(HelpStartingPage(installationDirectory).c_str());

  vtkKWWindowBase *win = vtkKWWindowBase::New();
  win->SupportHelpOn();
  app->AddWindow(win);
  app->PromptBeforeExitOff();
  win->Create();
  win->SetSize(800, 300);
  win->SetDisplayPositionToMasterWindowCenterFirst();

  // Start-up keeps a reference of its own beside the one that New gave, so
  // that a script that releases the panel (through its object command)
  // cannot take it away before teardown.
  vtkKWQUILORGUI *gui = vtkKWQUILORGUI::New();
  gui->Register(nullptr);
  gui->SetApplication(app);
  gui->SetWin(win);
  gui->ShowHelpAboutDialog();

  // A working folder whose path does not fit its 1024-byte text would leave
  // the browser empty without a word: the browser starts at the deepest
  // folder above it that fits, and the status bar says so.
  std::string startNote;
  if (std::unique_ptr<char, decltype(&std::free)> working(getcwd(nullptr, 0), &std::free);
      working)
  {
    std::string directory = working.get();
    if (directory.size() > 1023)
    {
      const std::string::size_type cut = directory.find_last_of('/', 1023);
      directory = cut == 0 || cut == std::string::npos ? "/" : directory.substr(0, cut);
      startNote = "The folder the program was started in has a path of more than 1023 "
                  "characters; the file browser starts at the folder above it whose path fits.";
    }
    CopyDirectoryText(g_cWorkingDirectory, directory);
  }

  CopyDirectoryText(g_cInstallationDirectory, installationDirectory);

  gui->SetCurrentDirectory(g_cWorkingDirectory);
  gui->Run();
  ConnectResultViewer(gui, app, win);
  ConnectSettingsDialog(gui, app, win);
  if (!startNote.empty())
  {
    win->SetStatusText(startNote.c_str());
  }

  win->Display();
  app->Start();

  win->Close();
  // The reference that New gave goes unless a script has released it
  // already; start-up's own goes last.
  if (gui->GetReferenceCount() > 1)
  {
    gui->Delete();
  }
  gui->UnRegister(nullptr);
  win->Delete();
  app->Delete();
  Tcl_DeleteInterp(interp);
  Tcl_Finalize();
  return 0;
}
