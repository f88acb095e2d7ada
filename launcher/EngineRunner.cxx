// EngineRunner: starting the engine and waiting for it on the GUI thread.

#include "EngineRunner.h"

#include "vtkChildProcess.h"
#include "vtkKWRepaintGuard.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace quilor
{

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

  // The windows are repainted while the program runs; presses on the busy
  // widget meanwhile are dropped once it has ended.
  vtkKWRepaintGuard repaint;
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
    repaint.Service();
    usleep(10000);
  }
  repaint.DropInputTo(busyWidget);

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
