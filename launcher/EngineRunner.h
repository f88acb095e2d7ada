#ifndef EngineRunner_h
#define EngineRunner_h

// Runs the segmentation engine as a child process, without a shell, and
// waits for it to end on the GUI thread: meanwhile the windows keep being
// redrawn and answer the window manager, while the user's input (keys,
// pointer, close requests) stays queued until the engine has ended.

#include <string>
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

    bool Succeeded() const { return this->Started && this->Exited && this->ExitStatus == 0; }
  };

  // Starts 'program' with exactly 'arguments' after its own name, in the
  // current folder with the current environment, and returns when it has
  // ended. Tk events other than user input are handled while waiting. Input
  // that was aimed at the widget 'busyWidget' (a Tk path; may be null)
  // meanwhile is dropped when the program has ended; all other input is left
  // queued for the event loop.
  static Outcome Run(const std::string &program, const std::vector<std::string> &arguments,
                     const char *busyWidget = nullptr);
};

} // namespace quilor

#endif
