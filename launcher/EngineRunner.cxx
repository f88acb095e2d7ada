// EngineRunner: starting the engine and waiting for it on the GUI thread.

#include "EngineRunner.h"

#include "vtkKWRepaintGuard.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace quilor
{

EngineRunner::Outcome EngineRunner::Run(const std::string &program,
                                        const std::vector<std::string> &arguments,
                                        const char *busyWidget)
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

  // Tcl ignores SIGPIPE for itself; the program gets the default action
  // back, as Tcl's own exec gives it, so that it ends when it writes into a
  // pipe that nobody reads any more.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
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
