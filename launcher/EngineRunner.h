#ifndef EngineRunner_h
#define EngineRunner_h

// Runs the segmentation engine as a child process, without a shell, in a
// process group of its own, and waits for it to end in Tcl's event loop on
// the GUI thread, woken only by its output, its end and the events of the
// application: meanwhile the windows keep being redrawn and timers run.
// The engine's standard output
// and error come through pipes: every byte is passed on to this process's
// own standard output and error, the output is followed for progress
// lines, and the last bytes of both are kept. The engine can be stopped:
// SIGTERM to its process group, SIGKILL a few seconds later if it is still
// there. When this process is ended by SIGTERM, SIGINT or SIGHUP during a
// run, it stops the engine first in the same way, and then ends by that
// signal.

#include "EngineOutputParser.h"

class vtkKWRepaintGuard;

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quilor
{

class EngineRunner
{
public:
  struct Outcome
  {
    bool Started = false; // the program could be started
    bool Exited = false; // it ended by exiting, not by a signal
    int ExitStatus = -1; // its exit status when it exited
    int Signal = 0; // the signal that ended it, if any
    int StartError = 0; // errno of a failed start
    bool Stopped = false; // Stop was asked for while it ran
    bool Killed = false; // it did not end on SIGTERM and got SIGKILL
    double Seconds = 0; // from the start to the end
    std::string ErrorTail; // the last bytes of its standard error
    std::uint64_t ErrorBytesDropped = 0; // bytes of it before those
    std::string OutputTail; // the last bytes of its standard output

    bool Succeeded() const
    {
      return this->Started && this->Exited && this->ExitStatus == 0 && !this->Stopped;
    }
  };

  // Called on the GUI thread whenever a piece of output changed the
  // progress.
  using ProgressCallback = std::function<void(const EngineOutputParser &)>;

  // Called on the GUI thread with each complete line of the engine's
  // standard error (without its line feed, at most
  // EngineOutputParser::kMaxLineLength bytes), before the progress that
  // came with it is reported.
  using MessageCallback = std::function<void(const std::string &line)>;

  // Called on the GUI thread, outside event handling, when the window
  // manager asked to close the window of the first input path during the
  // run.
  using CloseCallback = std::function<void()>;

  EngineRunner() = default;
  EngineRunner(const EngineRunner &) = delete;
  EngineRunner &operator=(const EngineRunner &) = delete;

  void SetProgressCallback(ProgressCallback callback) { this->OnProgress = std::move(callback); }
  void SetCloseCallback(CloseCallback callback) { this->OnClose = std::move(callback); }
  void SetMessageCallback(MessageCallback callback) { this->OnMessage = std::move(callback); }

  // The Tk paths whose input is handled during the run (a Stop button, say),
  // besides other toplevels than theirs; every other key and pointer event
  // of their toplevel is dropped. Empty: all input stays queued until the
  // run has ended.
  void SetInputPaths(const std::vector<std::string> &paths) { this->InputPaths = paths; }

  // Starts 'program' with exactly 'arguments' after its own name, in the
  // current folder with the current environment, and returns when it has
  // ended.
  Outcome Execute(const std::string &program, const std::vector<std::string> &arguments);

  // Asks the running engine to stop; nothing when none runs. Returns at
  // once: the run ends when the engine has.
  void Stop();

  bool IsRunning() const { return this->Pid > 0; }

  // Execute on a runner of its own, with all input left queued.
  static Outcome Run(const std::string &program, const std::vector<std::string> &arguments);

  static constexpr std::chrono::milliseconds kStopGrace{ 3000 };
  static constexpr std::size_t kTailSize = 64 * 1024;

private:
  struct Serving; // one run's engine, streams and event handlers

  // The steps of Execute, in their order. Each changes only 'run' and
  // what its header says.

  // Lets the guard handle the input of the input paths only.
  void RestrictInput(vtkKWRepaintGuard &repaint) const;

  // Serves the event loop until the engine has ended; calls the callbacks.
  void WaitForEnd(Serving &run, vtkKWRepaintGuard &repaint);

  // Reads and passes on what the pipes hold once the engine has ended.
  void ReadWhatIsLeft(Serving &run, vtkKWRepaintGuard &repaint);

  // Fills 'outcome' from the ended run, started at 'started'; ends the
  // stop state.
  void TellOutcome(const Serving &run, std::chrono::steady_clock::time_point started,
                   Outcome &outcome);

  // Calls the message callback with the lines read since the last call,
  // then the progress callback when the progress changed since then.
  void ReportProgress(Serving &run);

  ProgressCallback OnProgress;
  CloseCallback OnClose;
  MessageCallback OnMessage;
  std::vector<std::string> InputPaths;
  Serving *Current = nullptr; // the run that Execute serves now
  pid_t Pid = 0;
  bool Stopping = false;
  bool KillSent = false;
};

} // namespace quilor

#endif
