// vtkKWRepaintGuard: repainting the windows during long work on the GUI thread.
#ifndef vtkKWRepaintGuard_h
#define vtkKWRepaintGuard_h

#include <chrono>
#include <memory>

// While a guard lives, the Tk events that Service() handles are only those
// that keep the windows drawn and answer the window manager: exposure,
// configuration, mapping, idle redraws. The user's input (keys, pointer,
// close requests) stays queued for the event loop, which handles it once the
// work is done. Guards nest; each restores the restriction it found. Without
// a Tk main window a guard does nothing.
class vtkKWRepaintGuard
{
public:
  vtkKWRepaintGuard();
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

  // From now on drops the presses aimed at the Tk widget 'path', and the
  // keys while it has the focus, and services once; every other event
  // stays queued, repaints included.
  void DropInputTo(const char *path);

  // The number of times Service() has run, by any guard in this process.
  static unsigned long GetNumberOfServices();

  static constexpr std::chrono::milliseconds kInterval{ 50 };

private:
  struct State; // Tk's part, kept out of this header
  std::unique_ptr<State> Tk;
  std::chrono::steady_clock::time_point LastService;
};

#endif
