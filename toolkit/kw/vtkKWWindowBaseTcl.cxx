// vtkKWWindowBaseTcl: the script binding of vtkKWWindowBase, a table of its methods.
#include "vtkKWWindowBaseTcl.h"

#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWMenu.h"
#include "vtkKWProgressGauge.h"
#include "vtkKWTopLevelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWWindowBase;
// These strings name the class under which each getter in the table hands its returned widget to
// the script.
constexpr char FrameClass[] = "vtkKWFrame";
constexpr char MenuClass[] = "vtkKWMenu";
constexpr char LabelClass[] = "vtkKWLabel";
constexpr char GaugeClass[] = "vtkKWProgressGauge";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on the first dispatch, as a function-local static. The table starts with the type
  // methods for this class name, then these entries. Words counts the object and the method, so 2
  // means no arguments. For example, "w SetStatusText Ready" has three words and matches the
  // SetStatusText entry. "w SetStatusText" with two words matches no entry and goes on to
  // vtkKWTopLevel's dispatcher. Close's int return value becomes the script result.
  static const vtkTclClass<Op> binding = {
    "vtkKWWindowBase",
    "vtkKWTopLevel",
    vtkTclBaseCommand<Op, vtkKWTopLevelCppCommand>,
    vtkKWWindowBaseCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWWindowBase"),
      {
        { "SupportHelpOn",
          2,
          {},
          "void SupportHelpOn ();",
          vtkTclVoidMethod<Op, &Op::SupportHelpOn> },
        { "SupportHelpOff",
          2,
          {},
          "void SupportHelpOff ();",
          vtkTclVoidMethod<Op, &Op::SupportHelpOff> },
        { "GetSupportHelp",
          2,
          {},
          "int GetSupportHelp ();",
          vtkTclIntGetter<Op, &Op::GetSupportHelp> },
        { "GetViewFrame",
          2,
          {},
          "vtkKWFrame *GetViewFrame ();",
          vtkTclObjectGetter<Op, &Op::GetViewFrame, FrameClass> },
        { "GetMenuBar",
          2,
          {},
          "vtkKWMenu *GetMenuBar ();",
          vtkTclObjectGetter<Op, &Op::GetMenuBar, MenuClass> },
        { "GetFileMenu",
          2,
          {},
          "vtkKWMenu *GetFileMenu ();",
          vtkTclObjectGetter<Op, &Op::GetFileMenu, MenuClass> },
        { "GetHelpMenu",
          2,
          {},
          "vtkKWMenu *GetHelpMenu ();",
          vtkTclObjectGetter<Op, &Op::GetHelpMenu, MenuClass> },
        { "GetStatusFrame",
          2,
          {},
          "vtkKWFrame *GetStatusFrame ();",
          vtkTclObjectGetter<Op, &Op::GetStatusFrame, FrameClass> },
        { "GetStatusLabel",
          2,
          {},
          "vtkKWLabel *GetStatusLabel ();",
          vtkTclObjectGetter<Op, &Op::GetStatusLabel, LabelClass> },
        { "GetProgressGauge",
          2,
          {},
          "vtkKWProgressGauge *GetProgressGauge ();",
          vtkTclObjectGetter<Op, &Op::GetProgressGauge, GaugeClass> },
        { "GetStatusButtonFrame",
          2,
          {},
          "vtkKWFrame *GetStatusButtonFrame ();",
          vtkTclObjectGetter<Op, &Op::GetStatusButtonFrame, FrameClass> },
        { "SetStatusText",
          3,
          { "string" },
          "virtual void SetStatusText (const char *text);",
          vtkTclTextSetter<Op, &Op::SetStatusText> },
        { "GetStatusText",
          2,
          {},
          "const char *GetStatusText ();",
          vtkTclTextGetter<Op, &Op::GetStatusText> },
        { "Close", 2, {}, "virtual int Close ();", vtkTclIntGetter<Op, &Op::Close> },
        { "DisplayAboutDialog",
          2,
          {},
          "virtual void DisplayAboutDialog ();",
          vtkTclVoidMethod<Op, &Op::DisplayAboutDialog> },
        { "DisplayHelpDialog",
          2,
          {},
          "virtual void DisplayHelpDialog ();",
          vtkTclVoidMethod<Op, &Op::DisplayHelpDialog> },
      }),
  };
  // Later calls reuse the same table.
  return binding;
}
} // namespace

// Serves this class's table first, then falls back to vtkKWTopLevel's dispatcher through the
// binding's Super.
int vtkKWWindowBaseCppCommand(vtkKWWindowBase *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWWindowBaseCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // "Delete" as the only method word removes the script command; every other call goes to the
  // dispatcher with the object taken from cd.
  return vtkTclObjectCommand<vtkKWWindowBase, vtkKWWindowBaseCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWWindowBaseNewCommand()
{
  // Makes a new window with New and returns it as a vtkObjectBase pointer.
  return vtkTclNewObject<vtkKWWindowBase>();
}
