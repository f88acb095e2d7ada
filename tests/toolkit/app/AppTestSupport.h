#ifndef AppTestSupport_h
#define AppTestSupport_h

// Shared set-up of the application and window tests: one main interpreter
// per test program (made by a gtest environment, with helpers.tcl loaded),
// script evaluation, a real window manager close request, and a watchdog
// that ends a test program whose event loop never returns.

#include <string>
#include <tcl.h>

// The interpreter made by the environment.
Tcl_Interp *TestInterp();

// Evaluates 'script' at global level; a failure is a test failure. Returns
// the result.
std::string Eval(const std::string &script);

// Sends the toplevel 'path' the ClientMessage WM_DELETE_WINDOW that a window
// manager sends when its close control is used.
void SendWindowManagerClose(const std::string &path);

// Sends the close request to 'path' from the event loop after 'ms'
// milliseconds.
void SendWindowManagerCloseLater(const std::string &path, int ms);

// Ends the program with a message when it is still alive after 'seconds'
// seconds: a modal loop or Start that never returns fails the test instead
// of blocking it until ctest's timeout.
class Watchdog
{
public:
  explicit Watchdog(int seconds = 20);
  ~Watchdog();
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

private:
  Tcl_TimerToken Token;
};

#endif
