// EngineRunner: starting the engine, following its output and waiting for
// it on the GUI thread.

#include "EngineRunner.h"

#include "OutputTail.h"
#include "vtkChildProcess.h"
#include "vtkKWRepaintGuard.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quilor
{

constexpr std::chrono::milliseconds EngineRunner::kStopGrace;
constexpr std::size_t EngineRunner::kTailSize;

namespace
{

const int kEndingSignals[] = { SIGTERM, SIGINT, SIGHUP };

// The process group of the engine that runs now, for the signal handler.
volatile sig_atomic_t RunningGroup = 0;

// Ends this process as 'signal' would, having stopped the running engine
// first: SIGTERM to its group, SIGKILL after the grace time. Only
// async-signal-safe calls.
extern "C" void StopEngineAndEnd(int signal)
{
  const pid_t group = static_cast<pid_t>(RunningGroup);
  if (group > 0)
  {
    kill(-group, SIGTERM);
    const long steps = EngineRunner::kStopGrace.count() / 10;
    int status = 0;
    bool ended = false;
    for (long i = 0; i < steps && !ended; ++i)
    {
      ended = waitpid(group, &status, WNOHANG) == group;
      if (!ended)
      {
        struct timespec pause = { 0, 10 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
      }
    }
    if (!ended)
    {
      kill(-group, SIGKILL);
      waitpid(group, &status, 0);
    }
  }
  struct sigaction deflt = {};
  deflt.sa_handler = SIG_DFL;
  sigaction(signal, &deflt, nullptr);
  raise(signal);
}

// Puts the handler above on the ending signals for its lifetime, and the
// ones it found back afterwards.
class EndingSignalHandlers
{
public:
  explicit EndingSignalHandlers(pid_t group)
  {
    RunningGroup = group;
    struct sigaction action = {};
    action.sa_handler = StopEngineAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < 3; ++i)
    {
      sigaction(kEndingSignals[i], &action, &this->Saved[i]);
    }
  }
  ~EndingSignalHandlers()
  {
    for (std::size_t i = 0; i < 3; ++i)
    {
      sigaction(kEndingSignals[i], &this->Saved[i], nullptr);
    }
    RunningGroup = 0;
  }
  EndingSignalHandlers(const EndingSignalHandlers &) = delete;
  EndingSignalHandlers &operator=(const EndingSignalHandlers &) = delete;

private:
  struct sigaction Saved[3];
};

// One of the engine's output streams: the pipe it comes through, the
// descriptor it is passed on to, what is read but not yet passed on, and
// its last bytes.
struct Stream
{
  int Pipe = -1;
  int Target = -1;
  std::string Pending;
  OutputTail Tail{ EngineRunner::kTailSize };
  bool Open = true;

  // Passes pending bytes on, as far as the target takes them without
  // blocking.
  void Flush()
  {
    while (!this->Pending.empty())
    {
      struct pollfd p = { this->Target, POLLOUT, 0 };
      if (poll(&p, 1, 0) != 1 || (p.revents & (POLLERR | POLLNVAL)))
      {
        if (p.revents & (POLLERR | POLLNVAL))
        {
          this->Pending.clear(); // nobody takes them any more
        }
        return;
      }
      const std::size_t n = this->Pending.size() < PIPE_BUF ? this->Pending.size() : PIPE_BUF;
      const ssize_t written = write(this->Target, this->Pending.data(), n);
      if (written < 0)
      {
        if (errno == EINTR || errno == EAGAIN)
        {
          return;
        }
        this->Pending.clear();
        return;
      }
      this->Pending.erase(0, static_cast<std::size_t>(written));
    }
  }

  // Reads what the pipe holds, at most 'budget' bytes, while fewer than a
  // megabyte wait to be passed on. Returns the bytes read.
  std::size_t Read(std::size_t budget, EngineOutputParser *parser, bool &changed)
  {
    std::size_t total = 0;
    char buffer[65536];
    while (this->Open && total < budget && this->Pending.size() < (1u << 20))
    {
      const ssize_t got = read(this->Pipe, buffer, sizeof buffer);
      if (got > 0)
      {
        const std::size_t n = static_cast<std::size_t>(got);
        total += n;
        this->Tail.Append(buffer, n);
        this->Pending.append(buffer, n);
        if (parser && parser->Feed(buffer, n))
        {
          changed = true;
        }
        this->Flush();
        continue;
      }
      if (got < 0 && errno == EINTR)
      {
        continue;
      }
      if (got == 0 || errno != EAGAIN)
      {
        this->Open = false;
      }
      break;
    }
    return total;
  }
};

// Makes a pipe whose ends are closed on exec and whose read end does not
// block. Returns false on failure.
bool MakePipe(int ends[2])
{
  if (pipe2(ends, O_CLOEXEC) != 0)
  {
    return false;
  }
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return true;
}

} // namespace

EngineRunner::Outcome EngineRunner::Run(const std::string &program,
                                        const std::vector<std::string> &arguments)
{
  EngineRunner runner;
  return runner.Execute(program, arguments);
}

void EngineRunner::Stop()
{
  if (this->Pid <= 0 || this->Stopping)
  {
    return;
  }
  this->Stopping = true;
  this->StopTime = std::chrono::steady_clock::now();
  kill(-this->Pid, SIGTERM);
}

/*
 *----------------------------------------------------------------------
 *
 * Execute --
 *
 *	Starts the engine on two pipes and serves it until it has ended:
 *	reads both pipes, passes their bytes on, follows the progress,
 *	repaints, and escalates a stop to SIGKILL after the grace time.
 *	Once the engine has ended, what the pipes still hold is read (a
 *	child of the engine that keeps them open does not hold the run).
 *
 * Results:
 *	How the engine ended, with the last bytes of its output.
 *
 *----------------------------------------------------------------------
 */

EngineRunner::Outcome EngineRunner::Execute(const std::string &program,
                                            const std::vector<std::string> &arguments)
{
  Outcome outcome;
  const auto started = std::chrono::steady_clock::now();
  this->Stopping = false;
  this->KillSent = false;

  int out[2] = { -1, -1 }, err[2] = { -1, -1 };
  if (!MakePipe(out) || !MakePipe(err))
  {
    outcome.StartError = errno;
    for (int fd : { out[0], out[1], err[0], err[1] })
    {
      if (fd >= 0)
      {
        close(fd);
      }
    }
    return outcome;
  }

  vtkChildProcess::Options options;
  options.Output = out[1];
  options.Error = err[1];
  options.NewProcessGroup = true;
  pid_t pid = 0;
  const int error = vtkChildProcess::Spawn(program, arguments, &pid, options);
  close(out[1]);
  close(err[1]);
  if (error != 0)
  {
    close(out[0]);
    close(err[0]);
    outcome.StartError = error;
    return outcome;
  }
  outcome.Started = true;
  this->Pid = pid;

  Stream streams[2];
  streams[0].Pipe = out[0];
  streams[0].Target = STDOUT_FILENO;
  streams[1].Pipe = err[0];
  streams[1].Target = STDERR_FILENO;
  EngineOutputParser parser;

  int status = 0;
  {
    EndingSignalHandlers handlers(pid);
    vtkKWRepaintGuard repaint;
    if (!this->InputPaths.empty())
    {
      repaint.HandleInputOnlyIn(this->InputPaths);
    }
    for (;;)
    {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done < 0 && errno != EINTR)
      {
        outcome.StartError = errno;
        status = -1;
        break;
      }
      // Reading is bounded per turn, so that a flood of output leaves room
      // for repaints.
      bool changed = false;
      for (int i = 0; i < 2; ++i)
      {
        streams[i].Flush();
        streams[i].Read(1u << 20, i == 0 ? &parser : nullptr, changed);
      }
      if (changed && this->OnProgress)
      {
        this->OnProgress(parser);
      }
      if (done == pid)
      {
        break;
      }
      if (this->Stopping && !this->KillSent &&
          std::chrono::steady_clock::now() - this->StopTime >= kStopGrace)
      {
        kill(-pid, SIGKILL);
        this->KillSent = true;
      }
      repaint.Service();
      if (repaint.TakeCloseRequests() > 0 && this->OnClose)
      {
        this->OnClose();
      }
      struct pollfd wait[2];
      nfds_t n = 0;
      for (const Stream &s : streams)
      {
        if (s.Open && s.Pending.size() < (1u << 20))
        {
          wait[n++] = { s.Pipe, POLLIN, 0 };
        }
      }
      poll(wait, n, 10);
    }
    // What the engine wrote before it ended; a child of it may keep the
    // pipes open and write on: that is not waited for.
    bool changed = false;
    for (int i = 0; i < 2; ++i)
    {
      streams[i].Read(16u << 20, i == 0 ? &parser : nullptr, changed);
      for (int tries = 0; tries < 100 && !streams[i].Pending.empty(); ++tries)
      {
        streams[i].Flush();
        if (!streams[i].Pending.empty())
        {
          repaint.Service();
          usleep(10000);
        }
      }
    }
    if (changed && this->OnProgress)
    {
      this->OnProgress(parser);
    }
  }
  close(out[0]);
  close(err[0]);
  this->Pid = 0;

  outcome.Stopped = this->Stopping;
  outcome.Killed = this->KillSent;
  this->Stopping = false;
  outcome.Seconds =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  outcome.ErrorTail = streams[1].Tail.GetText();
  outcome.ErrorBytesDropped = streams[1].Tail.GetNumberOfDroppedBytes();
  outcome.OutputTail = streams[0].Tail.GetText();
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
