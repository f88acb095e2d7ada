// Start-up and shutdown of the program: AppMain and its helpers.

#include "AppMain.h"

#include "NewStudyMenu.h"
#include "QUILORGlobals.h"
#include "QUILORIcon.h"
#include "QUILORSettings.h"
#include "QUILORVersion.h"
#include "RunControls.h"
#include "vtkKWApplication.h"
#include "vtkKWMenu.h"
#include "vtkKWQUILORGUI.h"
#include "vtkKWQUILORGUITcl.h"
#include "vtkKWSegmentationViewer.h"
#include "vtkKWWindowBase.h"
#include "vtkTclUtil.h"
#include "vtksys/SystemTools.hxx"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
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
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos)
  {
    return "";
  }
  return path.substr(0, slash == 0 ? 1 : slash);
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
    if (real && vtksys::SystemTools::FileExists(real.get(), true))
    {
      return std::string("file://") + real.get();
    }
  }
  return QUILOR_HELP_PAGE;
}

const char InitializeTclFailed[] = "Error: InitializeTcl failed";

// Tcl's panic procedure while start-up sets Tcl and Tk up: instead of the
// abort that Tcl's own ends in, writes Tcl's reason and the set-up failure
// line to the standard error stream and ends the process with exit code 1.
// Formats into a buffer of its own, since the reason is often that memory
// ran out.
void SetUpPanic(const char *format, ...)
{
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(text, 512, format ? format : "", arguments);
  va_end(arguments);
  length = std::clamp(length, 0, 511);
  length += std::snprintf(text + length, sizeof text - length, "\n%s\n", InitializeTclFailed);
  ssize_t written = write(STDERR_FILENO, text, static_cast<std::size_t>(length));
  (void)written;
  _exit(1);
}

// Returns the main interpreter with Tcl, Tk and the toolkit's classes
// loaded, Tcl's notifier running and Tk's default font loadable, or null
// when any of it cannot be set up. Each of these may otherwise fail only
// later, in the first dialog, through a panic of Tcl's; a panic meanwhile
// ends the process as SetUpPanic says. Afterwards Tcl's own panic
// procedure is back.
Tcl_Interp *SetUpTcl(char *argv[])
{
  Tcl_SetPanicProc(SetUpPanic);
  Tcl_Interp *interp = nullptr;
  try
  {
    interp = vtkKWApplication::InitializeTcl(1, argv, &std::cerr);
  }
  catch (const std::bad_alloc &)
  {
    std::cerr << "InitializeTcl error: out of memory" << std::endl;
  }
  if (interp)
  {
    // The notifier's thread starts with the first wait for events.
    Tcl_Time now = { 0, 0 };
    Tcl_WaitForEvent(&now);
    if (Tcl_EvalEx(interp, "font metrics TkDefaultFont", -1, TCL_EVAL_GLOBAL) != TCL_OK)
    {
      vtkTclReportError(interp, "InitializeTcl error: the default font cannot be loaded");
      Tcl_DeleteInterp(interp);
      interp = nullptr;
    }
    else
    {
      Tcl_ResetResult(interp);
    }
  }
  Tcl_SetPanicProc(nullptr);
  return interp;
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
  ConnectNewStudyDialog(gui, app, win);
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
