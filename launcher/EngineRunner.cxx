#include "EngineRunner.h"

#include "vtkChildProcess.h"
#include "vtkKWApplication.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <tk.h>
#include <unistd.h>

extern char **environ;

namespace quilor
{

namespace
{

struct RestrictData
{
  Atom Protocols = None;
  Atom DeleteWindow = None;
  Window Busy = None; // the X window whose input is dropped at the end
  bool BusyHasFocus = false;
};

bool IsInput(const XEvent *event)
{
  switch (event->type)
  {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
      return true;
    default:
      return false;
  }
}

bool IsCloseRequest(const XEvent *event, const RestrictData *atoms)
{
  return event->type == ClientMessage && event->xclient.message_type == atoms->Protocols &&
         static_cast<Atom>(event->xclient.data.l[0]) == atoms->DeleteWindow;
}

// Drops the presses and keys aimed at the busy widget; leaves every other
// event queued.
Tk_RestrictAction DropBusyInput(ClientData clientData, XEvent *event)
{
  const auto *atoms = static_cast<const RestrictData *>(clientData);
  bool pointer = event->type == ButtonPress || event->type == ButtonRelease;
  bool key = event->type == KeyPress || event->type == KeyRelease;
  if ((pointer && event->xany.window == atoms->Busy) || (key && atoms->BusyHasFocus))
  {
    return TK_DISCARD_EVENT;
  }
  return TK_DEFER_EVENT;
}

// Keeps user input queued: keys, pointer and close requests wait; exposure,
// configuration, mapping and the window manager's ping are handled.
Tk_RestrictAction KeepInputQueued(ClientData clientData, XEvent *event)
{
  const auto *atoms = static_cast<const RestrictData *>(clientData);
  if (IsInput(event) || IsCloseRequest(event, atoms))
  {
    return TK_DEFER_EVENT;
  }
  return TK_PROCESS_EVENT;
}

// Handles every pending window, file and idle event that the restriction
// lets through. Returns nothing; changes what the windows show.
void ServiceDisplay()
{
  for (int i = 0; i < 1000; ++i)
  {
    if (!Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_WINDOW_EVENTS | TCL_FILE_EVENTS | TCL_IDLE_EVENTS))
    {
      break;
    }
  }
}

} // namespace

EngineRunner::Outcome EngineRunner::Run(const std::string &program,
                                        const std::vector<std::string> &arguments,
                                        const char *busyWidget)
{
  Outcome outcome;

  // The engine gets default signal actions back (Tcl ignores SIGPIPE for
  // itself), so that it ends when it writes into a pipe that nobody reads
  // any more, and none of the GUI's descriptors.
  pid_t pid = 0;
  int error = vtkChildProcess::Spawn(program, arguments, &pid);
  if (error != 0)
  {
    outcome.StartError = error;
    return outcome;
  }
  outcome.Started = true;

  RestrictData atoms;
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  Tk_Window mainWindow = interp ? Tk_MainWindow(interp) : nullptr;
  bool restricted = mainWindow != nullptr;
  Tk_RestrictProc *oldProc = nullptr;
  ClientData oldArg = nullptr;
  if (restricted)
  {
    atoms.Protocols = Tk_InternAtom(mainWindow, "WM_PROTOCOLS");
    atoms.DeleteWindow = Tk_InternAtom(mainWindow, "WM_DELETE_WINDOW");
    oldProc = Tk_RestrictEvents(KeepInputQueued, &atoms, &oldArg);
  }

  int status = 0;
  for (;;)
  {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
    {
      break;
    }
    if (done < 0 && errno != EINTR)
    {
      outcome.StartError = errno;
      status = -1;
      break;
    }
    if (restricted)
    {
      ServiceDisplay();
    }
    usleep(10000);
  }

  if (restricted && busyWidget)
  {
    Tk_Window busy = Tk_NameToWindow(interp, busyWidget, mainWindow);
    if (busy)
    {
      atoms.Busy = Tk_WindowId(busy);
      if (Tcl_EvalEx(interp, "focus", -1, TCL_EVAL_GLOBAL) == TCL_OK)
      {
        atoms.BusyHasFocus = std::strcmp(Tcl_GetStringResult(interp), busyWidget) == 0;
      }
      Tcl_ResetResult(interp);
      ClientData unused = nullptr;
      Tk_RestrictEvents(DropBusyInput, &atoms, &unused);
      ServiceDisplay();
    }
  }
  if (restricted)
  {
    Tk_RestrictEvents(oldProc, oldArg, &oldArg);
  }

  if (status != -1 && WIFEXITED(status))
  {
    outcome.Exited = true;
    outcome.ExitStatus = WEXITSTATUS(status);
  }
  else if (status != -1 && WIFSIGNALED(status))
  {
    outcome.Signal = WTERMSIG(status);
  }
  return outcome;
}

} // namespace quilor
