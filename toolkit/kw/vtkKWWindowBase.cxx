// vtkKWWindowBase: the main window with its menus and About dialog.
#include "vtkKWWindowBase.h"

#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWMenu.h"
#include "vtkKWMessageDialog.h"
#include "vtkKWProgressGauge.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWWindowBase);
vtkCxxRevisionMacro(vtkKWWindowBase, "$Revision: 1.0$");

vtkKWWindowBase::vtkKWWindowBase()
{
  // Menus, frames and status widgets stay null until CreateWidget makes them; the getters,
  // SetStatusText and GetStatusText depend on that.
  this->DisplayPosition = DisplayPositionMasterWindowCenterFirst;
  this->MinimumWidth = 640;
  this->MinimumHeight = 260;
}

vtkKWWindowBase::~vtkKWWindowBase()
{
  // Any of these pointers may still be null, because Create never ran or CreateTopLevel failed, so
  // each one is checked. Children are deleted before the widget that holds them: the menus before
  // MenuBar, and the status parts before StatusFrame.
  for (vtkKWWidget *w :
       { static_cast<vtkKWWidget *>(this->ViewFrame), static_cast<vtkKWWidget *>(this->FileMenu),
         static_cast<vtkKWWidget *>(this->HelpMenu), static_cast<vtkKWWidget *>(this->MenuBar),
         static_cast<vtkKWWidget *>(this->StatusLabel),
         static_cast<vtkKWWidget *>(this->ProgressGauge),
         static_cast<vtkKWWidget *>(this->StatusButtonFrame),
         static_cast<vtkKWWidget *>(this->StatusFrame) })
  {
    if (w)
    {
      w->Delete();
    }
  }
}

/*
 * CreateWidget --
 *   Makes the withdrawn toplevel, of the application's name as Tk class,
 *   title and icon name, its menu bar with the File and Help menus, and the
 *   view frame; routes the window manager's close control to Close.
 */
void vtkKWWindowBase::CreateWidget()
{
  vtkKWApplication *app = this->GetApplication();
  const std::string name = app->GetName();
  // A title set before Create is kept; only an empty title takes the application's name.
  if (this->Title.empty())
  {
    this->Title = name;
  }
  // When the toplevel cannot be made, nothing else is built and every widget pointer stays null.
  if (!this->CreateTopLevel(name))
  {
    return;
  }
  const std::string &path = this->WidgetName;
  this->EvaluateOrReport({ "wm", "iconname", path, name });

  this->MenuBar = vtkKWMenu::New();
  this->MenuBar->SetParent(this);
  this->MenuBar->Create();
  // Attaching the menu with -menu makes Tk show it as the window's menu bar, so it is never
  // packed.
  this->EvaluateOrReport({ path, "configure", "-menu", this->MenuBar->GetWidgetName() });

  this->FileMenu = vtkKWMenu::New();
  this->FileMenu->SetParent(this->MenuBar);
  this->FileMenu->Create();
  // AddCascade returns the new item's index, so its first letter is underlined and used as the
  // keyboard mnemonic.
  this->MenuBar->SetItemUnderline(this->MenuBar->AddCascade("File", this->FileMenu), 0);
  this->FileMenu->AddCommand("Close", this, "Close");
  this->FileMenu->AddCommand("Exit", app, "Exit");

  this->HelpMenu = vtkKWMenu::New();
  this->HelpMenu->SetParent(this->MenuBar);
  this->HelpMenu->Create();
  this->MenuBar->SetItemUnderline(this->MenuBar->AddCascade("Help", this->HelpMenu), 0);
  // SupportHelp is read only here, so SupportHelpOn after Create leaves the Help menu without
  // entries.
  if (this->SupportHelp)
  {
    this->CreateHelpMenuEntries();
  }

  // Packed before the view, the status bar keeps its height when the
  // window is small.
  this->CreateStatusFrame();

  this->ViewFrame = vtkKWFrame::New();
  this->ViewFrame->SetParent(this);
  this->ViewFrame->Create();
  // With expand and fill both, the view frame takes all the space the status bar leaves.
  this->EvaluateOrReport(
    { "pack", this->ViewFrame->GetWidgetName(), "-side", "top", "-expand", "1", "-fill", "both" });

  // The window manager's close control runs this object's Close instead of destroying the
  // toplevel, so the application's window bookkeeping in Close still happens.
  this->EvaluateOrReport(
    { "wm", "protocol", path, "WM_DELETE_WINDOW", this->MakeObjectMethodCommand(this, "Close") });
  // Clears whatever the last evaluated command left in the interpreter's result.
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWWindowBase::CreateHelpMenuEntries()
{
  vtkKWApplication *app = this->GetApplication();
  // The accelerator text only shows "F1" beside the item and binds no key, which is why the bind
  // below is needed.
  int topics = this->HelpMenu->AddCommand("Help Topics", this, "DisplayHelpDialog");
  this->HelpMenu->SetItemAccelerator(topics, "F1");
  std::string help = this->MakeObjectMethodCommand(this, "DisplayHelpDialog");
  // The binding is on the toplevel's own path, and a toplevel is a binding tag of every widget
  // inside it, so F1 works wherever the focus is in this window.
  this->EvaluateOrReport({ "bind", this->WidgetName, "<F1>", EscapeForBinding(help) });

  this->HelpMenu->AddSeparator();
  std::string about = std::string("About ") + app->GetPrettyName();
  this->HelpMenu->AddCommand(about.c_str(), this, "DisplayAboutDialog");
}

/*
 * CreateStatusFrame --
 *   Makes the status bar: a frame packed along the bottom holding, from
 *   left to right, the message area, which takes the width that is left,
 *   the progress gauge and the button frame.
 */
void vtkKWWindowBase::CreateStatusFrame()
{
  this->StatusFrame = vtkKWFrame::New();
  this->StatusFrame->SetParent(this);
  this->StatusFrame->Create();
  this->StatusFrame->SetBorderWidth(1);
  this->StatusFrame->SetReliefToGroove();

  this->StatusButtonFrame = vtkKWFrame::New();
  this->StatusButtonFrame->SetParent(this->StatusFrame);
  this->StatusButtonFrame->Create();

  this->ProgressGauge = vtkKWProgressGauge::New();
  this->ProgressGauge->SetParent(this->StatusFrame);
  this->ProgressGauge->Create();

  this->StatusLabel = vtkKWLabel::New();
  this->StatusLabel->SetParent(this->StatusFrame);
  this->StatusLabel->Create();
  this->StatusLabel->SetJustificationToLeft();
  this->StatusLabel->SetConfigurationOption("-font", "TkDefaultFont");
  // A requested width of one character keeps long status text from widening the window; the label
  // gets its real width from the expand and fill given at packing.
  this->StatusLabel->SetConfigurationOption("-width", "1");

  // Pack order decides the layout. The button frame is packed first on the right, so it sits
  // outermost and the gauge sits to its left. The label is packed last and expands into what
  // remains.
  this->EvaluateOrReport(
    { "pack", this->StatusButtonFrame->GetWidgetName(), "-side", "right", "-padx", "1" });
  this->EvaluateOrReport(
    { "pack", this->ProgressGauge->GetWidgetName(), "-side", "right", "-padx", "2", "-pady", "2" });
  this->EvaluateOrReport({ "pack", this->StatusLabel->GetWidgetName(), "-side", "left", "-expand", "1",
                        "-fill", "x", "-padx", "2" });
  this->EvaluateOrReport(
    { "pack", this->StatusFrame->GetWidgetName(), "-side", "bottom", "-fill", "x" });
}

vtkKWFrame *vtkKWWindowBase::GetStatusFrame()
{
  return this->StatusFrame;
}

vtkKWLabel *vtkKWWindowBase::GetStatusLabel()
{
  return this->StatusLabel;
}

vtkKWProgressGauge *vtkKWWindowBase::GetProgressGauge()
{
  return this->ProgressGauge;
}

vtkKWFrame *vtkKWWindowBase::GetStatusButtonFrame()
{
  return this->StatusButtonFrame;
}

void vtkKWWindowBase::SetStatusText(const char *text)
{
  // Before Create there is no label, so the text is not stored, and CheckCreated is called with
  // this method's name.
  if (this->StatusLabel)
  {
    this->StatusLabel->SetText(text);
  }
  else
  {
    this->CheckCreated("SetStatusText");
  }
}

const char *vtkKWWindowBase::GetStatusText()
{
  // Returns an empty string rather than null before Create.
  return this->StatusLabel ? this->StatusLabel->GetText() : "";
}

vtkKWFrame *vtkKWWindowBase::GetViewFrame()
{
  return this->ViewFrame;
}

vtkKWMenu *vtkKWWindowBase::GetMenuBar()
{
  return this->MenuBar;
}

vtkKWMenu *vtkKWWindowBase::GetFileMenu()
{
  return this->FileMenu;
}

vtkKWMenu *vtkKWWindowBase::GetHelpMenu()
{
  return this->HelpMenu;
}

int vtkKWWindowBase::Close()
{
  vtkKWApplication *app = this->GetApplication();
  // Hands over to Exit, and returns its result, only when this is the application's sole window
  // and no exit is under way. For example, with two windows open, Close withdraws this one,
  // removes it from the application and returns 1.
  if (app && !app->GetInExit() && app->GetNumberOfWindows() == 1 && app->GetNthWindow(0) == this)
  {
    return app->Exit();
  }
  // Holding its own reference across RemoveWindow keeps this object alive until the method ends,
  // even if the application's reference was the last one. The matching UnRegister may then free
  // it, so nothing touches this afterwards.
  this->Register(this);
  this->Withdraw();
  if (app)
  {
    app->RemoveWindow(this);
  }
  this->UnRegister(this);
  return 1;
}

void vtkKWWindowBase::DisplayHelpDialog()
{
  if (vtkKWApplication *app = this->GetApplication())
  {
    app->DisplayHelpDialog(this);
  }
}

void vtkKWWindowBase::DisplayAboutDialog()
{
  vtkKWApplication *app = this->GetApplication();
  // The dialog needs both an application and a created toplevel to be parented to.
  if (!app || !this->CheckCreated("DisplayAboutDialog"))
  {
    return;
  }
  std::string pretty = app->GetPrettyName();
  vtkKWMessageDialog *dialog = vtkKWMessageDialog::New();
  dialog->SetParent(this);
  dialog->SetApplication(app);
  dialog->SetTitle(("About " + pretty).c_str());
  dialog->Create();
  dialog->SetText(pretty.c_str());
  // The dialog exists only for this call and is deleted right after Invoke.
  dialog->Invoke();
  dialog->Delete();
}
