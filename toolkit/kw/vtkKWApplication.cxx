// vtkKWApplication: the main interpreter, the application's windows and the event loop.
#include "vtkKWApplication.h"

#include "ChildProcess.h"
#include "vtkKWMessageDialog.h"
#include "vtkKWTextWindow.h"
#include "vtkKWToolkitTclInit.h"
#include "vtkKWWindowBase.h"
#include "vtkObjectFactory.h"
#include "vtkTclUtil.h"
#include "vtkWeakPointer.h"
#include "vtksys/SystemTools.hxx"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <list>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tk.h>
#include <unistd.h>

vtkStandardNewMacro(vtkKWApplication);
vtkCxxRevisionMacro(vtkKWApplication, "$Revision: 1.0$");

namespace
{
Tcl_Interp *MainInterp = nullptr;

void MainInterpDeleted(ClientData, Tcl_Interp *interp)
{
  if (MainInterp == interp)
  {
    MainInterp = nullptr;
  }
}

// Stands in for tklib's tooltip::tooltip and tooltip::clear until the first
// call, which loads the package (or, without it, makes both do nothing after
// one warning on the standard error stream) and then makes the call.
const char LazyTooltipScript[] = R"tcl(
namespace eval ::tooltip {}
foreach command {tooltip clear} {
    proc ::tooltip::$command {args} [string map [list %COMMAND% $command] {
        rename ::tooltip::tooltip {}
        rename ::tooltip::clear {}
        if {[catch {package require tooltip} message]} {
            puts stderr "Warning: balloon help is not available: $message"
            proc ::tooltip::tooltip {args} {}
            proc ::tooltip::clear {args} {}
        }
        uplevel 1 [list ::tooltip::%COMMAND% {*}$args]
    }]
}
)tcl";

// Returns false after writing "<what> error: <result>" to 'err'.
bool Report(Tcl_Interp *interp, int status, const char *what, std::ostream *err)
{
  if (status == TCL_OK)
  {
    return true;
  }
  if (err)
  {
    *err << what << " error: " << Tcl_GetStringResult(interp) << std::endl;
  }
  return false;
}

// The largest help file shown in the help window.
constexpr std::streamsize kLargestHelpFile = 8 << 20;
// How often the page opener is looked at, in milliseconds.
constexpr int kHelpOpenerPoll = 100;

// Reads the regular file at path into text. Returns false when it is not a
// readable regular file of at most kLargestHelpFile bytes.
bool ReadHelpFile(const std::string &path, std::string &text)
{
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size > kLargestHelpFile)
  {
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (!file.good() && !file.eof())
  {
    return false;
  }
  text = bytes.str();
  return true;
}

// A page opener started for the help, and where to show the page instead
// should it fail.
struct HelpOpener
{
  pid_t Pid = 0;
  vtkWeakPointer<vtkKWApplication> App;
  vtkWeakPointer<vtkKWWindowBase> Master;
};

// The page openers not reaped yet; an opener still running at the end of
// the process is let be.
std::list<HelpOpener> &HelpOpeners()
{
  static std::list<HelpOpener> openers;
  return openers;
}

// Reaps the page opener once it has ended, looking again until then; when
// it ended with a failure, the application shows the page itself.
void WatchHelpOpener(ClientData cd)
{
  auto *opener = static_cast<HelpOpener *>(cd);
  int status = 0;
  pid_t done;
  do
  {
    done = waitpid(opener->Pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0)
  {
    Tcl_CreateTimerHandler(kHelpOpenerPoll, WatchHelpOpener, cd);
    return;
  }
  const bool failed = done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  vtkKWApplication *app = opener->App;
  vtkKWWindowBase *master = opener->Master;
  HelpOpeners().remove_if([opener](const HelpOpener &o) { return &o == opener; });
  if (failed && app)
  {
    app->DisplayHelpText(master);
  }
}

} // namespace

Tcl_Interp *vtkKWApplication::InitializeTcl(int argc, char *argv[], std::ostream *err)
{
  if (MainInterp)
  {
    if (err)
    {
      *err << "InitializeTcl error: a main interpreter exists already" << std::endl;
    }
    return nullptr;
  }

  Tcl_FindExecutable(argc > 0 && argv ? argv[0] : nullptr);
  Tcl_Interp *interp = Tcl_CreateInterp();

  Tcl_Obj *words = Tcl_NewListObj(0, nullptr);
  for (int i = 1; i < argc; ++i)
  {
    Tcl_ListObjAppendElement(nullptr, words, Tcl_NewStringObj(argv[i], -1));
  }
  Tcl_SetVar2Ex(interp, "argv", nullptr, words, TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(argc > 0 ? argc - 1 : 0), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(argc > 0 && argv ? argv[0] : "", -1),
                TCL_GLOBAL_ONLY);
  Tcl_SetVar(interp, "tcl_interactive", "0", TCL_GLOBAL_ONLY);

  if (!Report(interp, Tcl_Init(interp), "Tcl_Init", err) ||
      !Report(interp, Tk_Init(interp), "Tk_Init", err))
  {
    Tcl_DeleteInterp(interp);
    return nullptr;
  }
  Tcl_StaticPackage(interp, "Tk", Tk_Init, Tk_SafeInit);

  if (Tcl_EvalEx(interp, "wm withdraw .", -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkTclReportError(interp, "vtkKWApplication: the main window could not be withdrawn");
  }
  // The balloon help package is loaded when it is first used: finding it
  // scans every package index, which would otherwise delay the first window.
  if (Tcl_EvalEx(interp, LazyTooltipScript, -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    vtkTclReportError(interp, "vtkKWApplication: the balloon help could not be prepared");
  }
  Tcl_ResetResult(interp);

  vtkKWToolkit_TclInit(interp);

  MainInterp = interp;
  Tcl_CallWhenDeleted(interp, MainInterpDeleted, nullptr);
  return interp;
}

Tcl_Interp *vtkKWApplication::GetMainInterp()
{
  return MainInterp;
}

vtkKWApplication::vtkKWApplication()
{
  this->Application = this;
  if (!MainInterp)
  {
    vtkErrorMacro("InitializeTcl must be called before an application is made.");
  }
  this->SetName("Application");
}

vtkKWApplication::~vtkKWApplication()
{
  if (this->HelpWindow)
  {
    this->HelpWindow->Delete();
  }
  while (!this->Windows.empty())
  {
    this->RemoveWindow(this->Windows.back());
  }
}

void vtkKWApplication::SetName(const char *name)
{
  this->Name = name ? name : "";
  this->PrettyName.clear();
  if (MainInterp)
  {
    this->EvaluateOrReport({ "tk", "appname", this->Name });
    // Tk writes the new name onto its registry window through Xlib's buffer;
    // until that reaches the server, another client's "winfo interps" takes
    // the registry entry for a stale one and removes it.
    if (Tk_Window main = Tk_MainWindow(MainInterp))
    {
      XFlush(Tk_Display(main));
    }
  }
}

const char *vtkKWApplication::GetPrettyName()
{
  this->PrettyName = this->Name + " " + std::to_string(this->GetMajorVersion()) + "." +
                     std::to_string(this->GetMinorVersion());
  return this->PrettyName.c_str();
}

void vtkKWApplication::SetHelpDialogStartingPage(const char *page)
{
  this->HelpDialogStartingPage = page ? page : "";
}

/*
 * DisplayHelpDialog --
 *   Opens the help starting page with xdg-open when PATH has it; without
 *   it, or once it has ended with a failure (no browser for the page, say),
 *   shows the page with DisplayHelpText.
 */
void vtkKWApplication::DisplayHelpDialog(vtkKWWindowBase *master)
{
  if (!this->HelpDialogStartingPage.empty())
  {
    process::ChildProcess child;
    process::ChildProcess::Options options;
    options.SearchPath = true;
    options.NullInput = true;
    if (child.Start("xdg-open", { this->HelpDialogStartingPage }, options) == 0)
    {
      HelpOpener &opener = HelpOpeners().emplace_back();
      opener.Pid = child.GetPid();
      opener.App = this;
      opener.Master = master;
      Tcl_CreateTimerHandler(kHelpOpenerPoll, WatchHelpOpener, &opener);
      return;
    }
  }
  this->DisplayHelpText(master);
}

/*
 * DisplayHelpText --
 *   Reads the page's file into the help window, made on first use and
 *   placed over 'master'; a page that is not a readable file is told in a
 *   message dialog.
 */
void vtkKWApplication::DisplayHelpText(vtkKWWindowBase *master)
{
  const std::string &page = this->HelpDialogStartingPage;
  const std::string scheme = "file://";
  std::string text;
  if (page.rfind(scheme, 0) == 0 && ReadHelpFile(page.substr(scheme.size()), text))
  {
    if (!this->HelpWindow)
    {
      this->HelpWindow = vtkKWTextWindow::New();
      this->HelpWindow->SetApplication(this);
      this->HelpWindow->SetTitle((std::string(this->GetPrettyName()) + " help").c_str());
      this->HelpWindow->SetMasterWindow(master);
      this->HelpWindow->SetDisplayPositionToMasterWindowCenterFirst();
      this->HelpWindow->Create();
    }
    this->HelpWindow->SetSource(page.substr(scheme.size()).c_str());
    this->HelpWindow->SetText(text.c_str());
    this->HelpWindow->Display();
    return;
  }
  vtkKWMessageDialog *dialog = vtkKWMessageDialog::New();
  if (master && master->IsCreated())
  {
    dialog->SetParent(master);
  }
  dialog->SetApplication(this);
  dialog->Create();
  dialog->SetText(("Please open:\n" + this->HelpDialogStartingPage).c_str());
  dialog->Invoke();
  dialog->Delete();
}

int vtkKWApplication::AddWindow(vtkKWWindowBase *win)
{
  if (!win || std::find(this->Windows.begin(), this->Windows.end(), win) != this->Windows.end())
  {
    return 0;
  }
  win->Register(this);
  this->Windows.push_back(win);
  if (!win->GetApplication())
  {
    win->SetApplication(this);
  }
  return 1;
}

int vtkKWApplication::RemoveWindow(vtkKWWindowBase *win)
{
  auto it = std::find(this->Windows.begin(), this->Windows.end(), win);
  if (it == this->Windows.end())
  {
    return 0;
  }
  this->Windows.erase(it);
  win->UnRegister(this);
  return 1;
}

vtkKWWindowBase *vtkKWApplication::GetNthWindow(int rank) const
{
  if (rank < 0 || rank >= static_cast<int>(this->Windows.size()))
  {
    return nullptr;
  }
  return this->Windows[rank];
}

const char *vtkKWApplication::GetInstallationDirectory()
{
  const char *exe = Tcl_GetNameOfExecutable();
  this->InstallationDirectory = vtksys::SystemTools::GetFilenamePath(exe ? exe : "");
  return this->InstallationDirectory.c_str();
}

const char *vtkKWApplication::Script(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  const char *result = this->ScriptV(format, args);
  va_end(args);
  return result;
}

const char *vtkKWApplication::ScriptV(const char *format, va_list args)
{
  if (!MainInterp)
  {
    return nullptr;
  }
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0)
  {
    return nullptr;
  }
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);

  if (Tcl_EvalEx(MainInterp, buffer.data(), length, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    this->ReportScriptError("script error");
  }
  return Tcl_GetStringResult(MainInterp);
}

int vtkKWApplication::EvaluateWords(const std::vector<std::string> &words)
{
  return EvaluateWordsInMainInterp(words);
}

int vtkKWApplication::EvaluateWordsInMainInterp(const std::vector<std::string> &words)
{
  if (!MainInterp)
  {
    return TCL_ERROR;
  }
  std::vector<Tcl_Obj *> objv;
  for (const std::string &w : words)
  {
    Tcl_Obj *o = Tcl_NewStringObj(w.c_str(), static_cast<int>(w.size()));
    Tcl_IncrRefCount(o);
    objv.push_back(o);
  }
  int status =
    Tcl_EvalObjv(MainInterp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  for (Tcl_Obj *o : objv)
  {
    Tcl_DecrRefCount(o);
  }
  return status;
}

void vtkKWApplication::ProcessPendingEvents()
{
  if (MainInterp)
  {
    this->EvaluateOrReport({ "update" });
  }
}

void vtkKWApplication::ProcessIdleTasks()
{
  if (MainInterp)
  {
    this->EvaluateOrReport({ "update", "idletasks" });
  }
}

void vtkKWApplication::Start()
{
  this->Start(0, nullptr);
}

void vtkKWApplication::Start(int, char *[])
{
  while (MainInterp && this->GetNumberOfWindows() > 0)
  {
    Tcl_DoOneEvent(0);
  }
}

int vtkKWApplication::Exit()
{
  if (this->InExit)
  {
    return 0;
  }
  this->InExit = 1;
  if (this->PromptBeforeExit)
  {
    vtkKWMessageDialog *dialog = vtkKWMessageDialog::New();
    vtkKWWindowBase *master = this->GetNthWindow(0);
    if (master && master->IsCreated())
    {
      dialog->SetParent(master);
    }
    dialog->SetApplication(this);
    dialog->SetStyleToYesNo();
    dialog->Create();
    std::string question =
      std::string("Are you sure you want to exit ") + this->GetPrettyName() + "?";
    dialog->SetText(question.c_str());
    int confirmed = dialog->Invoke();
    dialog->Delete();
    if (!confirmed)
    {
      this->InExit = 0;
      return 0;
    }
  }
  while (!this->Windows.empty())
  {
    vtkKWWindowBase *win = this->Windows.back();
    win->Register(this);
    win->Close();
    this->RemoveWindow(win);
    win->UnRegister(this);
  }
  this->InExit = 0;
  return 1;
}
