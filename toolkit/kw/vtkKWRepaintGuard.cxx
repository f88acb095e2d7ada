// vtkKWRepaintGuard: repainting the windows during long work on the GUI thread.

#include "vtkKWRepaintGuard.h"

#include "vtkKWApplication.h"

#include <tk.h>

namespace
{

unsigned long ServiceCount = 0;

// Returns whether event is the user's input: a key, a button, or the
// pointer moving, entering or leaving.
bool IsInput(const XEvent *event)
{
  switch (event->type)
  {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
      return true;
    default:
      return false;
  }
}

} // namespace

struct vtkKWRepaintGuard::State
{
  Tcl_Interp *Interp = nullptr;
  Tk_Window MainWindow = nullptr;
  Atom Protocols = None;
  Atom DeleteWindow = None;
  Tk_Window Top = nullptr; // the toplevel whose input is restricted
  Window TopWindows[2] = { None, None }; // its X window and Tk's wrapper of it
  std::vector<std::string> Allowed; // Tk paths whose input is handled
  int CloseRequests = 0;
  Tk_RestrictProc *OldProc = nullptr;
  ClientData OldArg = nullptr;

  bool IsCloseRequest(const XEvent *event) const
  {
    return event->type == ClientMessage && event->xclient.message_type == this->Protocols &&
           static_cast<Atom>(event->xclient.data.l[0]) == this->DeleteWindow;
  }

  static Tk_RestrictAction KeepInputQueued(ClientData clientData, XEvent *event);
  static Tk_RestrictAction HandleAllowedInput(ClientData clientData, XEvent *event);
  bool IsAllowed(Tk_Window window) const;
  Tk_Window FocusWindow(Tk_Window window) const;
};

constexpr std::chrono::milliseconds vtkKWRepaintGuard::kInterval;

vtkKWRepaintGuard::vtkKWRepaintGuard()
    : Tk(new State)
    , LastService(std::chrono::steady_clock::now())
{
  State &tk = *this->Tk;
  tk.Interp = vtkKWApplication::GetMainInterp();
  tk.MainWindow = tk.Interp ? Tk_MainWindow(tk.Interp) : nullptr;
  if (!tk.MainWindow)
  {
    return;
  }
  tk.Protocols = Tk_InternAtom(tk.MainWindow, "WM_PROTOCOLS");
  tk.DeleteWindow = Tk_InternAtom(tk.MainWindow, "WM_DELETE_WINDOW");
  tk.OldProc = Tk_RestrictEvents(State::KeepInputQueued, &tk, &tk.OldArg);
}

vtkKWRepaintGuard::~vtkKWRepaintGuard()
{
  if (this->Tk->MainWindow)
  {
    ClientData unused = nullptr;
    Tk_RestrictEvents(this->Tk->OldProc, this->Tk->OldArg, &unused);
  }
}

bool vtkKWRepaintGuard::IsActive() const
{
  return this->Tk->MainWindow != nullptr;
}

// Keeps user input queued: keys, pointer and close requests wait; exposure,
// configuration, mapping and the window manager's ping are handled.
Tk_RestrictAction vtkKWRepaintGuard::State::KeepInputQueued(ClientData clientData, XEvent *event)
{
  const auto *self = static_cast<const State *>(clientData);
  if (IsInput(event) || self->IsCloseRequest(event))
  {
    return TK_DEFER_EVENT;
  }
  return TK_PROCESS_EVENT;
}

// True when 'window' lies in one of the allowed widgets or in another
// toplevel than the restricted one.
bool vtkKWRepaintGuard::State::IsAllowed(Tk_Window window) const
{
  Tk_Window top = window;
  while (top && !Tk_IsTopLevel(top))
  {
    top = Tk_Parent(top);
  }
  if (top != this->Top)
  {
    return true;
  }
  const char *name = Tk_PathName(window);
  const std::string path = name ? name : "";
  for (const std::string &allowed : this->Allowed)
  {
    if (path == allowed || path.compare(0, allowed.size() + 1, allowed + ".") == 0)
    {
      return true;
    }
  }
  return false;
}

// Handles input aimed at the allowed widgets and other toplevels, drops the
// rest of the restricted toplevel's input and its close requests; every
// other event is handled.
Tk_RestrictAction vtkKWRepaintGuard::State::HandleAllowedInput(ClientData clientData, XEvent *event)
{
  auto *self = static_cast<State *>(clientData);
  if (self->IsCloseRequest(event))
  {
    // A window manager sends it to the window that it manages, Tk's
    // wrapper of the toplevel; Tk takes it on the toplevel's own window
    // as well. The frame that a window manager draws around the wrapper
    // ("wm frame") belongs to the window manager and never gets it.
    const Window target = event->xany.window;
    if (target != None && (target == self->TopWindows[0] || target == self->TopWindows[1]))
    {
      ++self->CloseRequests;
      return TK_DISCARD_EVENT;
    }
    return TK_PROCESS_EVENT;
  }
  if (!IsInput(event))
  {
    return TK_PROCESS_EVENT;
  }
  Tk_Window window = Tk_IdToWindow(event->xany.display, event->xany.window);
  if (!window)
  {
    return TK_DISCARD_EVENT;
  }
  if (event->type == KeyPress || event->type == KeyRelease)
  {
    // Keys come to the toplevel's X window; Tk hands them on to its focus
    // widget, which decides.
    window = self->FocusWindow(window);
  }
  return self->IsAllowed(window) ? TK_PROCESS_EVENT : TK_DISCARD_EVENT;
}

// Returns the widget that has Tk's keyboard focus in the application of
// 'window', or 'window' when none has.
Tk_Window vtkKWRepaintGuard::State::FocusWindow(Tk_Window window) const
{
  Tcl_InterpState saved = Tcl_SaveInterpState(this->Interp, TCL_OK);
  Tk_Window focus = nullptr;
  if (Tcl_EvalEx(this->Interp, "focus", -1, TCL_EVAL_GLOBAL) == TCL_OK)
  {
    const char *path = Tcl_GetStringResult(this->Interp);
    focus = *path ? Tk_NameToWindow(this->Interp, path, this->MainWindow) : nullptr;
  }
  Tcl_RestoreInterpState(this->Interp, saved);
  return focus ? focus : window;
}

/*
 *----------------------------------------------------------------------
 *
 * Service --
 *
 *	Handles every pending window, file and idle event that the
 *	restriction lets through, at most a thousand of them.
 *
 * Side effects:
 *	Changes what the windows show.
 *
 *----------------------------------------------------------------------
 */

void vtkKWRepaintGuard::Service()
{
  this->LastService = std::chrono::steady_clock::now();
  if (!this->Tk->MainWindow)
  {
    return;
  }
  ++ServiceCount;
  for (int i = 0; i < 1000; ++i)
  {
    if (!Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_WINDOW_EVENTS | TCL_FILE_EVENTS | TCL_IDLE_EVENTS))
    {
      break;
    }
  }
}

void vtkKWRepaintGuard::ServiceWhenDue()
{
  if (std::chrono::steady_clock::now() - this->LastService >= kInterval)
  {
    this->Service();
  }
}

/*
 * HandleInputOnlyIn --
 *   Restricts the events from now on as the header says: the toplevel of
 *   the first path is the restricted one. Paths that name no widget are
 *   left out.
 */
void vtkKWRepaintGuard::HandleInputOnlyIn(const std::vector<std::string> &paths)
{
  State &tk = *this->Tk;
  if (!tk.MainWindow || paths.empty())
  {
    return;
  }
  tk.Allowed.clear();
  for (const std::string &path : paths)
  {
    Tk_Window window = Tk_NameToWindow(tk.Interp, path.c_str(), tk.MainWindow);
    if (!window)
    {
      Tcl_ResetResult(tk.Interp);
      continue;
    }
    if (!tk.Top)
    {
      Tk_Window top = window;
      while (top && !Tk_IsTopLevel(top))
      {
        top = Tk_Parent(top);
      }
      tk.Top = top;
    }
    tk.Allowed.push_back(path);
  }
  if (!tk.Top)
  {
    return;
  }
  // Tk's wrapper is the X parent of the toplevel's window, also once a
  // window manager has put the wrapper into a frame of its own.
  Tk_MakeWindowExist(tk.Top);
  tk.TopWindows[0] = Tk_WindowId(tk.Top);
  Window root = None, parent = None, *children = nullptr;
  unsigned int count = 0;
  if (tk.TopWindows[0] != None &&
      XQueryTree(Tk_Display(tk.Top), tk.TopWindows[0], &root, &parent, &children, &count))
  {
    if (parent != root)
    {
      tk.TopWindows[1] = parent;
    }
    if (children)
    {
      XFree(children);
    }
  }
  ClientData unused = nullptr;
  Tk_RestrictEvents(State::HandleAllowedInput, &tk, &unused);
}

int vtkKWRepaintGuard::TakeCloseRequests()
{
  const int n = this->Tk->CloseRequests;
  this->Tk->CloseRequests = 0;
  return n;
}

unsigned long vtkKWRepaintGuard::GetNumberOfServices()
{
  return ServiceCount;
}
