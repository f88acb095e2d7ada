#ifndef TkSession_h
#define TkSession_h

// Tk set-up shared by the test programs and the GUI benchmarks: the main
// interpreter, script evaluation, a shown "." holding one frame for widgets
// under test, and the launcher's application and main window.

#include <ostream>
#include <string>
#include <vector>

class vtkKWApplication;
class vtkKWFrame;
class vtkKWWindowBase;
struct Tcl_Interp;

// Makes the main interpreter with Tk for the program 'name'; Tk's reasons
// for a failure go to 'errors'. Returns the interpreter, or nullptr.
Tcl_Interp *StartTk(const char *name, std::ostream &errors);

// Deletes 'interp'; with 'finalize' set, Tcl's own state too.
void StopTk(Tcl_Interp *interp, bool finalize);

// Evaluates 'script' at global level in 'interp'; returns the result, and
// the status in 'status' when given.
std::string EvalIn(Tcl_Interp *interp, const std::string &script, int *status = nullptr);

// Shows "." at 800 by 300 at the screen's corner with one frame of 'app'
// packed to fill it. Returns the frame.
vtkKWFrame *ShowRootFrame(vtkKWApplication *app);

// Makes the main window of 'app': with help, created, 800 by 300. Returns it.
vtkKWWindowBase *MakeMainWindow(vtkKWApplication *app);

// Evaluates 'words' as one command in 'app'; returns the result, or
// "ERROR: " and the result on a failure.
std::string EvalWords(vtkKWApplication *app, const std::vector<std::string> &words);

// The launcher as the program sets it up: the panel's script commands, the
// application named 'appName' and its main window with help, 800 by 300.
struct LauncherSession
{
  // Starts Tk for the program 'program' and builds the rest. Returns false
  // (with the reason in 'errors') when Tk does not start.
  bool Start(const char *program, const char *appName, std::ostream &errors);

  // Closes the window, deletes what Start made and finalizes Tcl.
  void Stop();

  Tcl_Interp *Interp = nullptr;
  vtkKWApplication *App = nullptr;
  vtkKWWindowBase *Win = nullptr;
};

#endif
