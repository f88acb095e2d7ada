#ifndef vtkKWApplication_h
#define vtkKWApplication_h

// The application: owns the process's main Tcl interpreter, its name and
// version, its windows and the event loop.

#include "vtkKWObject.h"

#include <cstdarg>
#include <ostream>
#include <string>
#include <tcl.h>
#include <vector>

class vtkKWTextWindow;
class vtkKWWindowBase;

class vtkKWApplication : public vtkKWObject
{
  vtkTypeRevisionMacro(vtkKWApplication, vtkKWObject);

public:
  // Makes an application that works on the main interpreter, which
  // InitializeTcl must have created.
  static vtkKWApplication *New();

  // Creates the one main interpreter: finds the executable from argv[0],
  // sets argv (the words after entry 0 as a list), argc and argv0, runs the
  // Tcl and Tk set-up, withdraws ".", prepares the balloon help package
  // (loaded on first use) and registers the toolkit's script classes. Returns the interpreter, or null
  // after writing the reason to 'err' ("Tcl_Init error: ..." or
  // "Tk_Init error: ..."); also null while a main interpreter exists.
  static Tcl_Interp *InitializeTcl(int argc, char *argv[], std::ostream *err = nullptr);

  // The main interpreter, or null before InitializeTcl and after it is deleted.
  static Tcl_Interp *GetMainInterp();

  // The application's name; it is also the Tk application name for send.
  void SetName(const char *name);
  const char *GetName() const { return this->Name.c_str(); }

  // The version shown in window titles and the About dialog; start-up sets
  // the product's own, 1.0 until then.
  void SetMajorVersion(int major) { this->MajorVersion = major; }
  int GetMajorVersion() const { return this->MajorVersion; }
  void SetMinorVersion(int minor) { this->MinorVersion = minor; }
  int GetMinorVersion() const { return this->MinorVersion; }
  // "<Name> <major>.<minor>"
  const char *GetPrettyName();

  void SetHelpDialogStartingPage(const char *page);
  const char *GetHelpDialogStartingPage() const { return this->HelpDialogStartingPage.c_str(); }

  // Opens the help starting page: with xdg-open (run without a shell) where
  // it exists; without it, or when it ends with a failure, as
  // DisplayHelpText does.
  virtual void DisplayHelpDialog(vtkKWWindowBase *master);

  // Shows the help starting page, when it is a file:// page that can be
  // read, in the application's text window (read-only, scrollable,
  // selectable, with the file's path above it); else in a message dialog
  // "Please open:\n<page>" over 'master'.
  virtual void DisplayHelpText(vtkKWWindowBase *master);

  // The text window of the help; null before DisplayHelpText first shows it.
  vtkKWTextWindow *GetHelpWindow() const { return this->HelpWindow; }

  // The application counts its windows and holds a reference to each.
  // Return 1 when the window was added or removed.
  int AddWindow(vtkKWWindowBase *win);
  int RemoveWindow(vtkKWWindowBase *win);
  int GetNumberOfWindows() const { return static_cast<int>(this->Windows.size()); }
  vtkKWWindowBase *GetNthWindow(int rank) const;

  // With the prompt on, Exit asks "Are you sure you want to exit <pretty name>?".
  void PromptBeforeExitOn() { this->PromptBeforeExit = 1; }
  void PromptBeforeExitOff() { this->PromptBeforeExit = 0; }
  void SetPromptBeforeExit(int v) { this->PromptBeforeExit = v; }
  int GetPromptBeforeExit() const { return this->PromptBeforeExit; }

  // The folder of the running executable as Tcl finds it, forward slashes.
  const char *GetInstallationDirectory();

  // Formats like printf into a buffer that grows as needed and evaluates the
  // text at global level. A failure is reported in the widget layer's form.
  // Returns the result, valid until the next evaluation.
  const char *Script(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
  const char *ScriptV(const char *format, va_list args);

  // Evaluates the words as one command, each word exactly as given (no
  // substitution). Returns the Tcl status; the result stays in the
  // interpreter. For a command whose failure is not expected, use
  // EvaluateOrReport.
  int EvaluateWords(const std::vector<std::string> &words);
  // The same in the main interpreter, for objects whose application is gone.
  static int EvaluateWordsInMainInterp(const std::vector<std::string> &words);

  // Handles every pending event, redraws included ("update").
  void ProcessPendingEvents();
  // Handles idle callbacks only ("update idletasks").
  void ProcessIdleTasks();

  // Runs the event loop while the application has a window.
  virtual void Start();
  virtual void Start(int argc, char *argv[]);

  // Closes every window and leaves the event loop; returns 0 when the user
  // declined the prompt, else 1.
  virtual int Exit();

  // Returns 1 while Exit runs (prompt included).
  int GetInExit() const
  {
    return this->InExit;
  }

protected:
  vtkKWApplication();
  ~vtkKWApplication() override;

  std::string Name;
  std::string PrettyName;
  std::string HelpDialogStartingPage;
  std::string InstallationDirectory;
  std::vector<vtkKWWindowBase *> Windows;
  vtkKWTextWindow *HelpWindow = nullptr;
  int MajorVersion = 1;
  int MinorVersion = 0;
  int PromptBeforeExit = 1;
  int InExit = 0;
};

#endif
