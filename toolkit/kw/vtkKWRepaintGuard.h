// vtkKWRepaintGuard: repainting the windows during long work on the GUI thread.
#ifndef vtkKWRepaintGuard_h
#define vtkKWRepaintGuard_h

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// While a guard lives, the Tk events that Service() handles are only those
// that keep the windows drawn and answer the window manager: exposure,
// configuration, mapping, idle redraws. The user's input (keys, pointer,
// close requests) stays queued for the event loop, which handles it once the
// work is done. Guards nest; each restores the restriction it found. Without
// a Tk main window a guard does nothing.
class vtkKWRepaintGuard
{
public:
  // Starts keeping the user's input queued, over the restriction in force.
  vtkKWRepaintGuard();
  // Puts back the restriction that the guard found.
  ~vtkKWRepaintGuard();
  vtkKWRepaintGuard(const vtkKWRepaintGuard &) = delete;
  vtkKWRepaintGuard &operator=(const vtkKWRepaintGuard &) = delete;

  // True when there is a Tk main window to repaint.
  bool IsActive() const;

  // Handles the pending events that the restriction lets through.
  void Service();

  // Service(), when at least kInterval has passed since the guard was made
  // or last serviced; cheap to call often.
  void ServiceWhenDue();

  // From now on handles the user's input aimed at the Tk widgets 'paths'
  // (and the widgets inside them) and at toplevels other than the one that
  // holds the first of them, and drops every other key and pointer event
  // of that toplevel, so that none is replayed once the guard has gone. A
  // key counts as aimed at the widget that has Tk's keyboard focus.
  // A close request to that toplevel is dropped too and counted.
  void HandleInputOnlyIn(const std::vector<std::string> &paths);

  // The number of close requests dropped since the last call.
  int TakeCloseRequests();

  // The number of times Service() has run, by any guard in this process.
  static unsigned long GetNumberOfServices();

  static constexpr std::chrono::milliseconds kInterval{ 50 };

private:
  struct State; // Tk's part, kept out of this header
  std::unique_ptr<State> Tk;
  std::chrono::steady_clock::time_point LastService;
};

#endif
