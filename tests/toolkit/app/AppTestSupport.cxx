// AppTestSupport: the shared set-up of the application and window tests.
#include "AppTestSupport.h"

#include "TkSession.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

// Xlib's macros (None, Bool, ...) clash with GoogleTest's names: after it.
#include "vtkKWApplication.h"
#include <X11/Xlib.h>
#include <tk.h>

namespace
{
// Shared by every test of the program: set by the environment and used by Eval and the close
// helpers.
Tcl_Interp *Interp = nullptr;

class TkEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    // The environment runs before the first test; the sourced helpers define procedures the tests
    // call, such as whenDialog and pressKey.
    Interp = StartTk("toolkit_app_gui_test", std::cerr);
    ASSERT_NE(Interp, nullptr);
    Eval("source {" APP_TEST_HELPERS "}");
  }

  void TearDown() override
  {
    // Only the interpreter is deleted; Tcl itself is not finalized here.
    StopTk(Interp, false);
    Interp = nullptr;
  }
};

::testing::Environment *const Environment = ::testing::AddGlobalTestEnvironment(new TkEnvironment);

// Allocated per request because the timer passes only one pointer; CloseLater deletes it after
// sending.
struct LaterClose
{
  std::string Path;
};

void CloseLater(ClientData cd)
{
  auto *later = static_cast<LaterClose *>(cd);
  SendWindowManagerClose(later->Path);
  delete later;
}

void Bark(ClientData)
{
  std::fprintf(stderr, "watchdog: the event loop did not return in time\n");
  // _Exit ends the process at once, without destructors or atexit handlers, with code 3.
  std::_Exit(3);
}
} // namespace

Tcl_Interp *TestInterp()
{
  return Interp;
}

std::string Eval(const std::string &script)
{
  int status = TCL_ERROR;
  std::string result = EvalIn(Interp, script, &status);
  EXPECT_EQ(status, TCL_OK) << script << "\n  -> " << result;
  return result;
}

void SendWindowManagerClose(const std::string &path)
{
  // When no such window exists under the main window the test fails and nothing is sent.
  Tk_Window tkwin = Tk_NameToWindow(Interp, path.c_str(), Tk_MainWindow(Interp));
  ASSERT_NE(tkwin, nullptr) << path;
  // The protocol is handled on the wrapper window that a window manager
  // would see; "wm frame" names it.
  Window wrapper = std::strtoul(Eval("wm frame " + path).c_str(), nullptr, 0);
  Display *display = Tk_Display(tkwin);
  XEvent event{};
  // A ClientMessage of type WM_PROTOCOLS, format 32, with WM_DELETE_WINDOW in the first long, is
  // what a window manager sends; Tk passes it to the toplevel's WM_DELETE_WINDOW protocol handler.
  event.xclient.type = ClientMessage;
  event.xclient.window = wrapper;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, wrapper, False, NoEventMask, &event);
  // Flushed so the server has the event before the caller goes on to wait in the event loop.
  XFlush(display);
}

void SendWindowManagerCloseLater(const std::string &path, int ms)
{
  // Tcl timers fire only while the event loop runs, for example inside a modal Invoke.
  Tcl_CreateTimerHandler(ms, CloseLater, new LaterClose{ path });
}

// Armed on construction and removed on destruction, so it fires only when the scope is still alive
// after 'seconds' and the event loop is running.
Watchdog::Watchdog(int seconds)
    : Token(Tcl_CreateTimerHandler(seconds * 1000, Bark, nullptr))
{}

Watchdog::~Watchdog()
{
  Tcl_DeleteTimerHandler(this->Token);
}
