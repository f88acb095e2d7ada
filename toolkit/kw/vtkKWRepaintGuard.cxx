// vtkKWRepaintGuard: repainting the windows during long work on the GUI thread.

#include "vtkKWRepaintGuard.h"

#include "vtkKWApplication.h"

#include <cstring>
#include <tk.h>

namespace
{

unsigned long ServiceCount = 0;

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
  Window Busy = None;
  bool BusyHasFocus = false;
  Tk_RestrictProc *OldProc = nullptr;
  ClientData OldArg = nullptr;

  bool IsCloseRequest(const XEvent *event) const
  {
    return event->type == ClientMessage && event->xclient.message_type == this->Protocols &&
           static_cast<Atom>(event->xclient.data.l[0]) == this->DeleteWindow;
  }

  static Tk_RestrictAction KeepInputQueued(ClientData clientData, XEvent *event);
  static Tk_RestrictAction DropBusyInput(ClientData clientData, XEvent *event);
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

// Drops the presses and keys aimed at the busy widget; leaves every other
// event queued.
Tk_RestrictAction vtkKWRepaintGuard::State::DropBusyInput(ClientData clientData, XEvent *event)
{
  const auto *self = static_cast<const State *>(clientData);
  bool pointer = event->type == ButtonPress || event->type == ButtonRelease;
  bool key = event->type == KeyPress || event->type == KeyRelease;
  if ((pointer && event->xany.window == self->Busy) || (key && self->BusyHasFocus))
  {
    return TK_DISCARD_EVENT;
  }
  return TK_DEFER_EVENT;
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

void vtkKWRepaintGuard::DropInputTo(const char *path)
{
  State &tk = *this->Tk;
  if (!tk.MainWindow || !path)
  {
    return;
  }
  Tk_Window busy = Tk_NameToWindow(tk.Interp, path, tk.MainWindow);
  if (!busy)
  {
    Tcl_ResetResult(tk.Interp);
    return;
  }
  tk.Busy = Tk_WindowId(busy);
  if (Tcl_EvalEx(tk.Interp, "focus", -1, TCL_EVAL_GLOBAL) == TCL_OK)
  {
    tk.BusyHasFocus = std::strcmp(Tcl_GetStringResult(tk.Interp), path) == 0;
  }
  Tcl_ResetResult(tk.Interp);
  ClientData unused = nullptr;
  Tk_RestrictEvents(State::DropBusyInput, &tk, &unused);
  this->Service();
}

unsigned long vtkKWRepaintGuard::GetNumberOfServices()
{
  return ServiceCount;
}
