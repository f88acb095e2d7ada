// vtkKWWidget: the widget life cycle, Tk options, method callbacks and binding escapes.
#include "vtkKWWidget.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"
#include "vtkTclUtil.h"

#include <cstdio>

// New goes through the VTK object factory, so a registered override class can be returned in place
// of vtkKWWidget.
vtkStandardNewMacro(vtkKWWidget);
vtkCxxRevisionMacro(vtkKWWidget, "$Revision: 1.0$");

namespace
{
// One counter for every widget without a parent, of any class, and it is never reset. For example,
// a vtkKWWidget and then a vtkKWTopLevel get ".vtkKWWidget0" and ".vtkKWTopLevel1".
int TopLevelCounter = 0;
}

vtkKWWidget::~vtkKWWidget()
{
  // The interpreter, not the application, which may be gone already.
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // Only a widget whose Tk window was made has something to destroy. No command is run in an
  // interpreter that is being deleted.
  if (this->Created && interp && !Tcl_InterpDeleted(interp))
  {
    this->EvaluateOrReport({ "destroy", this->WidgetName });
    // Clears the result of "destroy" so that it does not replace the result of a script that is
    // running while this object is deleted.
    Tcl_ResetResult(interp);
  }
}

void vtkKWWidget::SetParent(vtkKWWidget *parent)
{
  // Compares with the current parent, so giving a created widget the same parent again passes
  // without an error.
  if (this->Created && parent != this->Parent)
  {
    vtkErrorMacro("The parent of a created widget cannot change.");
    return;
  }
  this->Parent = parent;
  // Remembers that a parent was given. A weak Parent that later reads null then tells Create that
  // the parent was deleted, which is different from a widget that never had one.
  this->HasParent = parent != nullptr;
}

const char *vtkKWWidget::GetWidgetName()
{
  // The name is made once; later calls return the same path even when the parent changes before
  // Create.
  if (this->WidgetName.empty())
  {
    if (this->Parent)
    {
      std::string parentName = this->Parent->GetWidgetName();
      // The root path "." is cleared so that its child becomes ".vtkKWLabel0" and not
      // "..vtkKWLabel0".
      if (parentName == ".")
      {
        parentName.clear();
      }
      // The counter belongs to the parent and is shared by children of all classes. A parent
      // ".vtkKWTopLevel0" whose counter is 2 gives ".vtkKWTopLevel0.vtkKWLabel2".
      this->WidgetName =
        parentName + "." + this->GetClassName() + std::to_string(this->Parent->ChildCounter++);
    }
    else
    {
      this->WidgetName =
        std::string(".") + this->GetClassName() + std::to_string(TopLevelCounter++);
    }
  }
  return this->WidgetName.c_str();
}

void vtkKWWidget::Create()
{
  if (this->Created)
  {
    return;
  }
  if (this->HasParent && !this->Parent)
  {
    vtkErrorMacro("The widget cannot be created: its parent was deleted.");
    return;
  }
  // A widget without an application of its own takes its parent's before the check below.
  if (!this->GetApplication() && this->Parent)
  {
    this->SetApplication(this->Parent->GetApplication());
  }
  if (!this->GetApplication() || !vtkKWApplication::GetMainInterp())
  {
    vtkErrorMacro("The widget cannot be created without an application.");
    return;
  }
  // Tk needs the parent's window to exist before it can make a child under its path.
  if (this->Parent && !this->Parent->IsCreated())
  {
    vtkErrorMacro("The widget cannot be created before its parent.");
    return;
  }
  // The name is fixed before CreateWidget so that the Tk command and any children made inside
  // CreateWidget use the final path.
  this->GetWidgetName();
  this->CreateWidget();
}

void vtkKWWidget::CreateWidget()
{
  this->CreateTkWidget("frame");
}

int vtkKWWidget::CreateTkWidget(const char *tkCommand, const std::vector<std::string> &options)
{
  std::vector<std::string> words = { tkCommand, this->GetWidgetName() };
  words.insert(words.end(), options.begin(), options.end());
  // On failure Created stays 0, so Create can try again later with the same widget name.
  if (this->EvaluateWords(words) != TCL_OK)
  {
    this->ReportScriptError("Could not create " + this->WidgetName);
    return 0;
  }
  this->Created = 1;
  return 1;
}

int vtkKWWidget::CheckCreated(const char *setter) const
{
  if (this->Created)
  {
    return 1;
  }
  // Goes to the standard error stream rather than through vtkErrorMacro, since this method is
  // const.
  std::cerr << this->GetClassName() << "::" << setter
            << ": the widget is not created yet; nothing was changed.\n";
  return 0;
}

int vtkKWWidget::EvaluateWords(const std::vector<std::string> &words)
{
  // A widget outlives an application that a script deleted first; its Tk
  // window is still there to be withdrawn or destroyed.
  vtkKWApplication *app = this->GetApplication();
  // Falls back to the main interpreter so that a widget can still destroy its window after its
  // application has been deleted.
  return app ? app->EvaluateWords(words) : vtkKWApplication::EvaluateWordsInMainInterp(words);
}

std::string vtkKWWidget::MakeObjectMethodCommand(vtkObject *object, const char *method,
                                                 const std::vector<std::string> &args)
{
  if (!object || !method)
  {
    return "";
  }
  std::string name;
  if (vtkKWObject *kw = vtkKWObject::SafeDownCast(object))
  {
    if (!kw->GetApplication())
    {
      // A side effect: the object keeps this widget's application from now on.
      kw->SetApplication(this->GetApplication());
    }
    const char *tclName = kw->GetTclName();
    name = tclName ? tclName : "";
  }
  else if (Tcl_Interp *interp = vtkKWApplication::GetMainInterp())
  {
    // Other VTK objects get their script name from the pointer lookup. The result is read and then
    // reset, so it does not leak into the caller's result.
    if (vtkTclGetObjectFromPointer(interp, object, "vtkObject") == TCL_OK)
    {
      name = Tcl_GetStringResult(interp);
      Tcl_ResetResult(interp);
    }
  }
  if (name.empty())
  {
    return "";
  }
  // Built as a Tcl list so that each word is quoted. The argument "a b" becomes "name method {a
  // b}". The list is held by one reference, and the string is copied out before the list is
  // released.
  Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(list);
  Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(name.c_str(), -1));
  Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(method, -1));
  for (const std::string &arg : args)
  {
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(arg.c_str(), -1));
  }
  std::string command = Tcl_GetString(list);
  Tcl_DecrRefCount(list);
  return command;
}

std::string vtkKWWidget::EscapeForBinding(const std::string &script)
{
  std::string escaped;
  // Tk turns "%%" back into "%". For example, "puts %d" becomes "puts %%d" and runs as "puts %d",
  // without substitution.
  for (char c : script)
  {
    escaped += c;
    if (c == '%')
    {
      escaped += '%';
    }
  }
  return escaped;
}

int vtkKWWidget::SetConfigurationOption(const char *option, const char *value)
{
  if (!this->CheckCreated(option))
  {
    return 0;
  }
  // A null value is passed as an empty word. Each word goes to Tcl as is, so a value with spaces
  // or brackets stays one word.
  if (this->EvaluateWords({ this->WidgetName, "configure", option, value ? value : "" }) != TCL_OK)
  {
    this->ReportScriptError(std::string("Could not set ") + option);
    return 0;
  }
  return 1;
}

int vtkKWWidget::SetConfigurationOptionAsInt(const char *option, int value)
{
  return this->SetConfigurationOption(option, std::to_string(value).c_str());
}

const char *vtkKWWidget::GetConfigurationOption(const char *option)
{
  // Cleared first, so an uncreated widget or a failed "cget" gives "". The returned pointer stays
  // valid only until the next call.
  this->OptionValue.clear();
  if (this->Created && this->EvaluateWords({ this->WidgetName, "cget", option }) == TCL_OK)
  {
    this->OptionValue = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  }
  return this->OptionValue.c_str();
}

int vtkKWWidget::GetConfigurationOptionAsInt(const char *option)
{
  int value = 0;
  // A null interpreter leaves no error message. A value that is not an integer, such as "", leaves
  // 0.
  Tcl_GetInt(nullptr, this->GetConfigurationOption(option), &value);
  return value;
}

void vtkKWWidget::SetColorOption(const char *option, double r, double g, double b)
{
  for (double v : { r, g, b })
  {
    // Written as a negation so that NaN is rejected too.
    if (!(v >= 0.0 && v <= 1.0))
    {
      return;
    }
  }
  char color[8];
  // Eight bytes hold '#', six hex digits and the terminator. (1, 0.5, 0) gives 255, 127, 0, which
  // is "#ff7f00".
  std::snprintf(color, sizeof(color), "#%02x%02x%02x", static_cast<int>(r * 255),
                static_cast<int>(g * 255), static_cast<int>(b * 255));
  this->SetConfigurationOption(option, color);
}

int vtkKWWidget::HasConfigurationOption(const char *option)
{
  // "configure" with an option but no value fails for an unknown option. The result is left in the
  // interpreter.
  return this->Created && this->EvaluateWords({ this->WidgetName, "configure", option }) == TCL_OK;
}

void vtkKWWidget::SetBalloonHelpString(const char *text)
{
  if (!this->CheckCreated("SetBalloonHelpString"))
  {
    return;
  }
  // The text is stored only once the widget exists. In the other branch, "--" keeps a text that
  // starts with '-' from being read as an option.
  this->BalloonHelpString = text ? text : "";
  if (this->BalloonHelpString.empty())
  {
    this->EvaluateOrReport({ "tooltip::clear", this->WidgetName });
  }
  else
  {
    this->EvaluateOrReport({ "tooltip::tooltip", this->WidgetName, "--", this->BalloonHelpString });
  }
  // Neither outcome's result is kept. A failure has already been reported.
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWWidget::SetWidth(int width)
{
  this->SetConfigurationOptionAsInt("-width", width);
}

int vtkKWWidget::GetWidth()
{
  // Like every getter below, this returns 0 before Create or when Tk's value is not an integer.
  return this->GetConfigurationOptionAsInt("-width");
}

void vtkKWWidget::SetHeight(int height)
{
  this->SetConfigurationOptionAsInt("-height", height);
}

int vtkKWWidget::GetHeight()
{
  return this->GetConfigurationOptionAsInt("-height");
}

void vtkKWWidget::SetBorderWidth(int width)
{
  this->SetConfigurationOptionAsInt("-borderwidth", width);
}

int vtkKWWidget::GetBorderWidth()
{
  return this->GetConfigurationOptionAsInt("-borderwidth");
}

void vtkKWWidget::SetRelief(const char *relief)
{
  this->SetConfigurationOption("-relief", relief);
}

const char *vtkKWWidget::GetRelief()
{
  return this->GetConfigurationOption("-relief");
}

void vtkKWWidget::SetPadX(int pad)
{
  this->SetConfigurationOptionAsInt("-padx", pad);
}

int vtkKWWidget::GetPadX()
{
  return this->GetConfigurationOptionAsInt("-padx");
}

void vtkKWWidget::SetPadY(int pad)
{
  this->SetConfigurationOptionAsInt("-pady", pad);
}

int vtkKWWidget::GetPadY()
{
  return this->GetConfigurationOptionAsInt("-pady");
}

void vtkKWWidget::Focus()
{
  if (this->CheckCreated("Focus"))
  {
    this->EvaluateOrReport({ "focus", this->WidgetName });
  }
}
