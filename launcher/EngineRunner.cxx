#include "EngineRunner.h"

#include "vtkKWApplication.h"

#include <cerrno>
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
};

// Keeps user input queued: keys, pointer and close requests wait; exposure,
// configuration, mapping and the window manager's ping are handled.
Tk_RestrictAction KeepInputQueued(ClientData clientData, XEvent *event)
{
  const auto *atoms = static_cast<const RestrictData *>(clientData);
  switch (event->type)
  {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
      return TK_DEFER_EVENT;
    case ClientMessage:
      if (event->xclient.message_type == atoms->Protocols &&
          static_cast<Atom>(event->xclient.data.l[0]) == atoms->DeleteWindow)
      {
        return TK_DEFER_EVENT;
      }
      return TK_PROCESS_EVENT;
    default:
      return TK_PROCESS_EVENT;
  }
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
                                        const std::vector<std::string> &arguments)
{
  Outcome outcome;

  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  for (std::string &w : words)
  {
    argv.push_back(&w[0]);
  }
  argv.push_back(nullptr);

  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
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
