// EngineRunner: starting the engine, following its output and waiting for
// it in Tcl's event loop on the GUI thread.

#include "EngineRunner.h"

#include "ChildProcess.h"
#include "EndingSignals.h"
#include "OutputTail.h"
#include "vtkKWApplication.h"
#include "vtkKWRepaintGuard.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <tcl.h>
#include <unistd.h>

namespace quilor
{

constexpr std::chrono::milliseconds EngineRunner::kStopGrace;
constexpr std::size_t EngineRunner::kTailSize;

namespace
{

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
  process::EndingSignals::EndBy(signal);
}

// Bytes read from one pipe in one turn of the event loop: a flood of
// output leaves room for repaints between turns.
constexpr std::size_t kTurnBudget = 1u << 20;

// Bytes read but not yet passed on, at most: beyond them the pipe is not
// read until the target has taken some.
constexpr std::size_t kMaxPending = 1u << 20;

// Milliseconds between two tries to pass bytes on to a target that takes
// none, and between two looks for the engine's end where the system gives
// no descriptor for it.
constexpr int kRetryMilliseconds = 10;
constexpr int kEndCheckMilliseconds = 50;

// Makes Tcl's notifier usable in a process without an interpreter (one
// that runs the engine without a window): creating one sets Tcl up.
void PrepareEventLoop()
{
  static bool prepared = false;
  if (!prepared && !vtkKWApplication::GetMainInterp())
  {
    Tcl_DeleteInterp(Tcl_CreateInterp());
  }
  prepared = true;
}

// One of the engine's output streams: the pipe it comes through, the
// descriptor it is passed on to, what is read but not yet passed on, its
// last bytes, and its handlers in the event loop.
struct Stream
{
  process::OutputPipe *Pipe = nullptr;
  int Target = -1;
  EngineOutputParser *Parser = nullptr; // follows the bytes, or none
  bool *Changed = nullptr; // set when the parser's progress changed
  std::string Pending;
  OutputTail Tail{ EngineRunner::kTailSize };
  bool Watched = false; // a file handler waits for the pipe
  bool Resuming = false; // an idle call will watch it again
  Tcl_TimerToken Retry = nullptr; // the next try to pass bytes on

  ~Stream() { this->Unwatch(); }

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

  // Reads what the pipe holds, at most 'budget' bytes and no more than
  // leaves a megabyte waiting to be passed on. Returns the bytes read.
  std::size_t Read(std::size_t budget)
  {
    const std::size_t room = this->Pending.size() < kMaxPending ? kMaxPending - this->Pending.size()
                                                                : 0;
    return this->Pipe->Read(std::min(budget, room), [this](const char *bytes, std::size_t n) {
      this->Tail.Append(bytes, n);
      this->Pending.append(bytes, n);
      if (this->Parser && this->Parser->Feed(bytes, n))
      {
        *this->Changed = true;
      }
      this->Flush();
    });
  }

  /*
   * Watch --
   *   Puts the handlers that the stream needs now in the event loop: a
   *   file handler while the pipe is open and there is room for its
   *   bytes, unless 'stepAside' (a full turn was read: an idle call
   *   watches again after the repaints), and a retry timer while bytes
   *   wait to be passed on.
   */
  void Watch(bool stepAside = false)
  {
    const bool read = this->Pipe->IsOpen() && this->Pending.size() < kMaxPending;
    if (read && stepAside && !this->Resuming)
    {
      this->Resuming = true;
      Tcl_DoWhenIdle(Resume, this);
    }
    const bool watch = read && !stepAside && !this->Resuming;
    if (watch && !this->Watched)
    {
      Tcl_CreateFileHandler(this->Pipe->GetReadEnd(), TCL_READABLE, Readable, this);
    }
    else if (!watch && this->Watched)
    {
      Tcl_DeleteFileHandler(this->Pipe->GetReadEnd());
    }
    this->Watched = watch;
    if (!this->Pending.empty() && !this->Retry)
    {
      this->Retry = Tcl_CreateTimerHandler(kRetryMilliseconds, RetryFlush, this);
    }
  }

  // Takes the stream's handlers out of the event loop.
  void Unwatch()
  {
    if (this->Watched)
    {
      Tcl_DeleteFileHandler(this->Pipe->GetReadEnd());
      this->Watched = false;
    }
    if (this->Resuming)
    {
      Tcl_CancelIdleCall(Resume, this);
      this->Resuming = false;
    }
    if (this->Retry)
    {
      Tcl_DeleteTimerHandler(this->Retry);
      this->Retry = nullptr;
    }
  }

  static void Readable(ClientData clientData, int)
  {
    auto *self = static_cast<Stream *>(clientData);
    self->Flush();
    self->Watch(self->Read(kTurnBudget) >= kTurnBudget);
  }

  static void Resume(ClientData clientData)
  {
    auto *self = static_cast<Stream *>(clientData);
    self->Resuming = false;
    self->Watch();
  }

  static void RetryFlush(ClientData clientData)
  {
    auto *self = static_cast<Stream *>(clientData);
    self->Retry = nullptr;
    self->Flush();
    self->Watch();
  }
};

} // namespace

// One run of the engine: the child, its two streams, the progress that its
// output shows, and the handlers that tell its end and escalate a stop.
struct EngineRunner::Serving
{
  explicit Serving(EngineRunner &runner)
      : Runner(runner)
  {}
  ~Serving()
  {
    this->Unwatch();
    if (this->KillTimer)
    {
      Tcl_DeleteTimerHandler(this->KillTimer);
    }
    RunningGroup = 0;
    this->Runner.Current = nullptr;
    this->Runner.Pid = 0;
  }
  Serving(const Serving &) = delete;
  Serving &operator=(const Serving &) = delete;

  // Starts the engine on two pipes in a process group of its own. Returns
  // 0 or the error number. Tcl is set up first, so that nothing delays the
  // ending signals' handlers once the engine runs.
  int Start(const std::string &program, const std::vector<std::string> &arguments)
  {
    PrepareEventLoop();
    process::ChildProcess::Options options;
    options.CaptureOutput = true;
    options.CaptureError = true;
    options.NewProcessGroup = true;
    const int error = this->Engine.Start(program, arguments, options);
    if (error != 0)
    {
      return error;
    }
    this->Runner.Pid = this->Engine.GetPid();
    this->Runner.Stopping = false;
    this->Runner.KillSent = false;
    this->Runner.Current = this;
    RunningGroup = this->Engine.GetPid();
    this->Streams[0].Pipe = &this->Engine.Output();
    this->Streams[0].Target = STDOUT_FILENO;
    this->Streams[0].Parser = &this->Parser;
    this->Streams[0].Changed = &this->Changed;
    this->Streams[1].Pipe = &this->Engine.Error();
    this->Streams[1].Target = STDERR_FILENO;
    this->Streams[1].Parser = &this->Messages;
    this->Streams[1].Changed = &this->MessagesRead;
    this->Messages.KeepOtherLines();
    return 0;
  }

  // Puts the handlers of both pipes and of the engine's end in the event
  // loop.
  void Watch()
  {
    for (Stream &s : this->Streams)
    {
      s.Watch();
    }
    if (this->Engine.GetEndDescriptor() >= 0)
    {
      Tcl_CreateFileHandler(this->Engine.GetEndDescriptor(), TCL_READABLE, EndReadable, this);
    }
    else
    {
      this->EndTimer = Tcl_CreateTimerHandler(kEndCheckMilliseconds, LookForEnd, this);
    }
  }

  // Takes them out again.
  void Unwatch()
  {
    for (Stream &s : this->Streams)
    {
      s.Unwatch();
    }
    if (this->Engine.GetEndDescriptor() >= 0)
    {
      Tcl_DeleteFileHandler(this->Engine.GetEndDescriptor());
    }
    if (this->EndTimer)
    {
      Tcl_DeleteTimerHandler(this->EndTimer);
      this->EndTimer = nullptr;
    }
  }

  // Collects the engine's exit; with 'ended' (its end descriptor said so)
  // waits for it. A failed wait ends the run with its error.
  void NoteEnd(bool ended)
  {
    errno = 0;
    if (this->Engine.Reap(ended))
    {
      this->Ended = true;
    }
    else if (errno != 0)
    {
      this->WaitError = errno;
      this->Ended = true;
    }
  }

  // The end descriptor stays readable: its handler goes at once, so that
  // an event loop nested in a callback does not spin on it.
  static void EndReadable(ClientData clientData, int)
  {
    auto *self = static_cast<Serving *>(clientData);
    Tcl_DeleteFileHandler(self->Engine.GetEndDescriptor());
    self->NoteEnd(true);
  }

  static void LookForEnd(ClientData clientData)
  {
    auto *self = static_cast<Serving *>(clientData);
    self->EndTimer = nullptr;
    self->NoteEnd(false);
    if (!self->Ended)
    {
      self->EndTimer = Tcl_CreateTimerHandler(kEndCheckMilliseconds, LookForEnd, self);
    }
  }

  // Sends SIGKILL to an engine that outlived its grace time after a stop.
  static void Kill(ClientData clientData)
  {
    auto *self = static_cast<Serving *>(clientData);
    self->KillTimer = nullptr;
    if (!self->Ended)
    {
      self->Engine.Signal(SIGKILL);
      self->Runner.KillSent = true;
    }
  }

  EngineRunner &Runner;
  process::ChildProcess Engine;
  Stream Streams[2];
  EngineOutputParser Parser;
  EngineOutputParser Messages; // splits the standard error into lines
  bool Changed = false; // the progress changed since the last report
  bool MessagesRead = false; // lines of the standard error wait for the report
  bool Ended = false;
  int WaitError = 0;
  Tcl_TimerToken EndTimer = nullptr;
  Tcl_TimerToken KillTimer = nullptr;
};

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
  kill(-this->Pid, SIGTERM);
  if (this->Current)
  {
    this->Current->KillTimer =
      Tcl_CreateTimerHandler(static_cast<int>(kStopGrace.count()), Serving::Kill, this->Current);
  }
}

/*
 *----------------------------------------------------------------------
 *
 * Execute --
 *
 *	Starts the engine on two pipes and serves the event loop until it
 *	has ended, with the ending signals stopping it first and the input
 *	restricted to the input paths; then reads what the pipes still hold.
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
  Serving run(*this);
  outcome.StartError = run.Start(program, arguments);
  if (outcome.StartError != 0)
  {
    return outcome;
  }
  outcome.Started = true;
  {
    process::EndingSignals handlers(StopEngineAndEnd);
    vtkKWRepaintGuard repaint;
    this->RestrictInput(repaint);
    this->WaitForEnd(run, repaint);
    this->ReadWhatIsLeft(run, repaint);
  }
  this->TellOutcome(run, started, outcome);
  return outcome;
}

void EngineRunner::RestrictInput(vtkKWRepaintGuard &repaint) const
{
  if (!this->InputPaths.empty())
  {
    repaint.HandleInputOnlyIn(this->InputPaths);
  }
}

/*
 * WaitForEnd --
 *   Handles every kind of event, one at a time, until the engine has
 *   ended: its pipes, its end, timers, windows and idle calls, with the
 *   input that the guard lets through. Between events, reports a changed
 *   progress and a request to close the window, outside event handling.
 */
void EngineRunner::WaitForEnd(Serving &run, vtkKWRepaintGuard &repaint)
{
  run.Watch();
  while (!run.Ended)
  {
    Tcl_DoOneEvent(TCL_ALL_EVENTS);
    this->ReportProgress(run);
    if (repaint.TakeCloseRequests() > 0 && this->OnClose)
    {
      this->OnClose();
    }
  }
  run.Unwatch();
}

/*
 * ReadWhatIsLeft --
 *   Reads what the engine wrote before it ended and passes it on, trying
 *   for a second at most where the target takes it slowly; a child of the
 *   engine that keeps the pipes open and writes on is not waited for.
 */
void EngineRunner::ReadWhatIsLeft(Serving &run, vtkKWRepaintGuard &repaint)
{
  for (Stream &stream : run.Streams)
  {
    stream.Read(16u << 20);
    for (int tries = 0; tries < 100 && !stream.Pending.empty(); ++tries)
    {
      stream.Flush();
      if (!stream.Pending.empty())
      {
        repaint.Service();
        usleep(10000);
      }
    }
  }
  this->ReportProgress(run);
}

void EngineRunner::ReportProgress(Serving &run)
{
  if (run.MessagesRead)
  {
    run.MessagesRead = false;
    for (const std::string &line : run.Messages.TakeOtherLines())
    {
      if (this->OnMessage)
      {
        this->OnMessage(line);
      }
    }
  }
  if (run.Changed && this->OnProgress)
  {
    this->OnProgress(run.Parser);
  }
  run.Changed = false;
}

void EngineRunner::TellOutcome(const Serving &run, std::chrono::steady_clock::time_point started,
                               Outcome &outcome)
{
  outcome.Stopped = this->Stopping;
  outcome.Killed = this->KillSent;
  this->Stopping = false;
  outcome.Seconds =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  outcome.ErrorTail = run.Streams[1].Tail.GetText();
  outcome.ErrorBytesDropped = run.Streams[1].Tail.GetNumberOfDroppedBytes();
  outcome.OutputTail = run.Streams[0].Tail.GetText();
  const int status = run.Engine.GetWaitStatus();
  if (run.WaitError != 0)
  {
    outcome.StartError = run.WaitError;
  }
  else if (WIFEXITED(status))
  {
    outcome.Exited = true;
    outcome.ExitStatus = WEXITSTATUS(status);
  }
  else if (WIFSIGNALED(status))
  {
    outcome.Signal = WTERMSIG(status);
  }
}

} // namespace quilor
