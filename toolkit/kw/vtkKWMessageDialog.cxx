// vtkKWMessageDialog: the modal message dialog.
#include "vtkKWMessageDialog.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWMessageDialog);
vtkCxxRevisionMacro(vtkKWMessageDialog, "$Revision: 1.0$");

namespace
{
void VisibilityTimeout(ClientData cd)
{
  *static_cast<int *>(cd) = 1;
}
} // namespace

vtkKWMessageDialog::vtkKWMessageDialog()
{
  this->DisplayPosition = DisplayPositionMasterWindowCenter;
}

void vtkKWMessageDialog::CreateWidget()
{
  if (this->Title.empty() && this->GetApplication())
  {
    this->Title = this->GetApplication()->GetPrettyName();
  }
  if (!this->CreateTopLevel("Dialog"))
  {
    return;
  }
  const std::string &path = this->WidgetName;
  this->EvaluateOrReport({ "wm", "resizable", path, "0", "0" });
  this->EvaluateOrReport({ "ttk::label", path + ".message", "-text", this->Text, "-justify", "left",
                           "-wraplength", "600" });
  this->EvaluateOrReport({ "ttk::frame", path + ".buttons" });
  this->EvaluateOrReport({ "pack", path + ".buttons", "-side", "bottom", "-pady", "0 10" });
  this->EvaluateOrReport({ "pack", path + ".message", "-side", "top", "-expand", "1", "-fill",
                           "both", "-padx", "20", "-pady", "15" });
  this->CreateButtons();

  std::string cancel = this->MakeObjectMethodCommand(this, "Cancel");
  this->EvaluateOrReport({ "wm", "protocol", path, "WM_DELETE_WINDOW", cancel });
  this->EvaluateOrReport({ "bind", path, "<Escape>", EscapeForBinding(cancel) });
  // Return presses the button that has the focus, else the first one.
  this->EvaluateOrReport(
    { "bind", path, "<Return>",
      "if {[winfo class %W] eq \"TButton\"} {%W invoke} else {" + path + ".buttons.ok invoke}" });
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWMessageDialog::CreateButtons()
{
  const std::string buttons = this->WidgetName + ".buttons";
  this->EvaluateOrReport({ "destroy", buttons + ".ok", buttons + ".cancel" });
  const char *okText = this->Style == StyleYesNo ? "Yes" : "OK";
  this->EvaluateOrReport({ "ttk::button", buttons + ".ok", "-text", okText, "-default", "active",
                           "-command", this->MakeObjectMethodCommand(this, "OK") });
  this->EvaluateOrReport({ "pack", buttons + ".ok", "-side", "left", "-padx", "5" });
  if (this->Style != StyleMessage)
  {
    const char *cancelText = this->Style == StyleYesNo ? "No" : "Cancel";
    this->EvaluateOrReport({ "ttk::button", buttons + ".cancel", "-text", cancelText, "-command",
                             this->MakeObjectMethodCommand(this, "Cancel") });
    this->EvaluateOrReport({ "pack", buttons + ".cancel", "-side", "left", "-padx", "5" });
  }
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWMessageDialog::SetStyle(int style)
{
  if (style < StyleMessage || style > StyleYesNo || style == this->Style)
  {
    return;
  }
  this->Style = style;
  if (this->Created && vtkKWApplication::GetMainInterp())
  {
    this->CreateButtons();
  }
}

void vtkKWMessageDialog::SetText(const char *text)
{
  this->Text = text ? text : "";
  if (this->Created && vtkKWApplication::GetMainInterp())
  {
    this->EvaluateOrReport({ this->WidgetName + ".message", "configure", "-text", this->Text });
    Tcl_ResetResult(vtkKWApplication::GetMainInterp());
  }
}

std::string vtkKWMessageDialog::GetViewableMasterTopLevel()
{
  vtkKWWidget *master = this->GetMasterWindow();
  if (!master || !master->IsCreated() ||
      this->EvaluateWords({ "winfo", "toplevel", master->GetWidgetName() }) != TCL_OK)
  {
    return "";
  }
  std::string top = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  if (top == this->WidgetName || !this->QueryInt({ "winfo", "viewable", top }))
  {
    return "";
  }
  return top;
}

void vtkKWMessageDialog::OK()
{
  this->Done = 1;
  this->Result = 1;
}

void vtkKWMessageDialog::Cancel()
{
  this->Done = 1;
  this->Result = 0;
}

/*
 * Invoke --
 *   Shows the dialog over its master, takes a local grab and the focus, and
 *   handles events until a button, a key or the window manager ends it (or
 *   its Tk window goes away). Then hides it and gives back the grab and the
 *   focus that were held before. Returns the answer: 1 or 0.
 */
int vtkKWMessageDialog::Invoke()
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!this->CheckCreated("Invoke") || !interp)
  {
    return 0;
  }
  const std::string path = this->WidgetName;
  this->Register(this);
  this->Done = 0;
  this->Result = 0;

  std::string oldFocus, oldGrab, oldGrabStatus;
  if (this->EvaluateWords({ "focus" }) == TCL_OK)
  {
    oldFocus = Tcl_GetStringResult(interp);
  }
  if (this->EvaluateWords({ "grab", "current", path }) == TCL_OK)
  {
    oldGrab = Tcl_GetStringResult(interp);
  }
  if (!oldGrab.empty() && this->EvaluateWords({ "grab", "status", oldGrab }) == TCL_OK)
  {
    oldGrabStatus = Tcl_GetStringResult(interp);
  }

  // Balloon help of the windows behind stays quiet while the dialog waits
  // (the package, once loaded, keeps one switch for every tip); switched
  // off before the dialog shows, so that a tip already due is cancelled.
  bool tipsSilenced = false;
  if (this->EvaluateWords({ "set", "::tooltip::G(enabled)" }) == TCL_OK &&
      std::string(Tcl_GetStringResult(interp)) == "1")
  {
    tipsSilenced = this->EvaluateWords({ "::tooltip::tooltip", "disable" }) == TCL_OK;
  }

  // A transient of a hidden master would stay hidden with it: the dialog is
  // tied to its master only when the master is on screen.
  const std::string masterTop = this->GetViewableMasterTopLevel();
  this->EvaluateOrReport({ "wm", "transient", path, masterTop });
  this->Display();

  // The dialog belongs to its master: when the master is withdrawn (Tk hides
  // the transient with it) or destroyed, or the application closes its last
  // window, nobody can answer any more and the dialog ends as if cancelled.
  vtkKWApplication *app = this->GetApplication();
  const bool hadWindows = app && app->GetNumberOfWindows() > 0;
  auto masterGone = [&]() {
    if (!masterTop.empty())
    {
      if (!this->QueryInt({ "winfo", "exists", masterTop }))
      {
        return true;
      }
      if (this->EvaluateWords({ "wm", "state", masterTop }) == TCL_OK &&
          std::string(Tcl_GetStringResult(interp)) == "withdrawn")
      {
        return true;
      }
    }
    app = this->GetApplication();
    return hadWindows && (!app || app->GetNumberOfWindows() == 0);
  };
  auto alive = [&]() {
    return vtkKWApplication::GetMainInterp() == interp && !this->Done &&
           this->QueryInt({ "winfo", "exists", path }) && !masterGone();
  };

  // A grab needs the dialog on screen, and Tk defers the focus of a window
  // that is not mapped yet: wait until the button itself is viewable.
  const std::string ok = path + ".buttons.ok";
  int timedOut = 0;
  Tcl_TimerToken timer = Tcl_CreateTimerHandler(2000, VisibilityTimeout, &timedOut);
  while (alive() && !timedOut && !this->QueryInt({ "winfo", "viewable", ok }))
  {
    Tcl_DoOneEvent(0);
  }
  Tcl_DeleteTimerHandler(timer);
  // The keys go to the dialog at once, whether or not a window manager
  // hands the focus to a newly shown window.
  if (alive())
  {
    this->EvaluateOrReport({ "grab", "set", path });
    this->EvaluateOrReport({ "focus", "-force", ok });
  }
  while (alive())
  {
    Tcl_DoOneEvent(0);
  }

  if (vtkKWApplication::GetMainInterp() == interp)
  {
    if (this->QueryInt({ "winfo", "exists", path }))
    {
      // The focus goes back while the dialog still holds it: Tk then hands
      // the X focus on to the other toplevel. Once the dialog is hidden the
      // window manager decides, and may give it to nobody.
      this->RestoreFocus(oldFocus, masterTop);
      this->EvaluateOrReport({ "grab", "release", path });
      this->Withdraw();
      // Hiding the dialog moves the X focus away from it; handle the focus
      // events that this causes now ("update" waits for the server), so that
      // none arrives late and takes the focus from a dialog shown after this.
      this->EvaluateOrReport({ "update" });
    }
  }
  if (vtkKWApplication::GetMainInterp() == interp)
  {
    if (tipsSilenced)
    {
      this->EvaluateOrReport({ "::tooltip::tooltip", "enable" });
    }
    if (!oldGrab.empty() && this->QueryInt({ "winfo", "exists", oldGrab }))
    {
      if (oldGrabStatus == "global")
      {
        this->EvaluateOrReport({ "grab", "set", "-global", oldGrab });
      }
      else
      {
        this->EvaluateOrReport({ "grab", "set", oldGrab });
      }
    }
    Tcl_ResetResult(interp);
  }

  int result = this->Done ? this->Result : 0;
  this->UnRegister(this);
  return result;
}

/*
 * RestoreFocus --
 *   Gives the focus back to 'oldFocus' when it still exists, else to the
 *   master's toplevel 'masterTop' when that is still shown. Tk moves the X
 *   focus only while this application holds it; nothing is forced.
 */
void vtkKWMessageDialog::RestoreFocus(const std::string &oldFocus, const std::string &masterTop)
{
  std::string target;
  if (!oldFocus.empty() && oldFocus != this->WidgetName &&
      oldFocus.compare(0, this->WidgetName.size() + 1, this->WidgetName + ".") != 0 &&
      this->QueryInt({ "winfo", "exists", oldFocus }))
  {
    target = oldFocus;
  }
  else if (!masterTop.empty() && this->QueryInt({ "winfo", "viewable", masterTop }))
  {
    target = masterTop;
  }
  if (!target.empty())
  {
    this->EvaluateOrReport({ "focus", target });
  }
}
