// vtkKWApplicationTcl: the script binding of vtkKWApplication, a table of its methods.
#include "vtkKWApplicationTcl.h"

#include "vtkKWObjectTcl.h"
#include "vtkKWWindowBase.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWApplication;
// This is a named array rather than a literal, because a string literal cannot be a template
// argument. It names the script class given to the handlers whose argument or result is a window.
constexpr char WindowBaseClass[] = "vtkKWWindowBase";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on the first call, as a function-local static. Each entry gives the method's
  // script name, then a word count (2 for the methods without an argument, 3 for those with one),
  // the argument types, the C++ signature as text and the handler. vtkTclJoinMethods joins the
  // entries with the methods from vtkTclTypeMethods. The cast on Start picks its overload without
  // arguments, since &Op::Start alone names two. Exit uses the int-getter handler because it too
  // takes no argument and returns an int.
  static const vtkTclClass<Op> binding = {
    "vtkKWApplication",
    "vtkKWObject",
    vtkTclBaseCommand<Op, vtkKWObjectCppCommand>,
    vtkKWApplicationCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWApplication"),
      {
        { "SetName",
          3,
          { "string" },
          "void SetName (const char *name);",
          vtkTclTextSetter<Op, &Op::SetName> },
        { "GetName", 2, {}, "const char *GetName ();", vtkTclTextGetter<Op, &Op::GetName> },
        { "GetMajorVersion",
          2,
          {},
          "int GetMajorVersion ();",
          vtkTclIntGetter<Op, &Op::GetMajorVersion> },
        { "GetMinorVersion",
          2,
          {},
          "int GetMinorVersion ();",
          vtkTclIntGetter<Op, &Op::GetMinorVersion> },
        { "GetPrettyName",
          2,
          {},
          "const char *GetPrettyName ();",
          vtkTclTextGetter<Op, &Op::GetPrettyName> },
        { "SetHelpDialogStartingPage",
          3,
          { "string" },
          "void SetHelpDialogStartingPage (const char *page);",
          vtkTclTextSetter<Op, &Op::SetHelpDialogStartingPage> },
        { "GetHelpDialogStartingPage",
          2,
          {},
          "const char *GetHelpDialogStartingPage ();",
          vtkTclTextGetter<Op, &Op::GetHelpDialogStartingPage> },
        { "DisplayHelpDialog",
          3,
          { "vtkKWWindowBase" },
          "virtual void DisplayHelpDialog (vtkKWWindowBase *master);",
          vtkTclObjectSetter<Op, vtkKWWindowBase, &Op::DisplayHelpDialog, WindowBaseClass> },
        { "AddWindow",
          3,
          { "vtkKWWindowBase" },
          "int AddWindow (vtkKWWindowBase *win);",
          vtkTclObjectToInt<Op, vtkKWWindowBase, &Op::AddWindow, WindowBaseClass> },
        { "RemoveWindow",
          3,
          { "vtkKWWindowBase" },
          "int RemoveWindow (vtkKWWindowBase *win);",
          vtkTclObjectToInt<Op, vtkKWWindowBase, &Op::RemoveWindow, WindowBaseClass> },
        { "GetNumberOfWindows",
          2,
          {},
          "int GetNumberOfWindows ();",
          vtkTclIntGetter<Op, &Op::GetNumberOfWindows> },
        { "GetNthWindow",
          3,
          { "int" },
          "vtkKWWindowBase *GetNthWindow (int rank);",
          vtkTclIndexedObjectGetter<Op, &Op::GetNthWindow, WindowBaseClass> },
        { "PromptBeforeExitOn",
          2,
          {},
          "void PromptBeforeExitOn ();",
          vtkTclVoidMethod<Op, &Op::PromptBeforeExitOn> },
        { "PromptBeforeExitOff",
          2,
          {},
          "void PromptBeforeExitOff ();",
          vtkTclVoidMethod<Op, &Op::PromptBeforeExitOff> },
        { "SetPromptBeforeExit",
          3,
          { "int" },
          "void SetPromptBeforeExit (int v);",
          vtkTclIntSetter<Op, &Op::SetPromptBeforeExit> },
        { "GetPromptBeforeExit",
          2,
          {},
          "int GetPromptBeforeExit ();",
          vtkTclIntGetter<Op, &Op::GetPromptBeforeExit> },
        { "GetInstallationDirectory",
          2,
          {},
          "const char *GetInstallationDirectory ();",
          vtkTclTextGetter<Op, &Op::GetInstallationDirectory> },
        { "ProcessPendingEvents",
          2,
          {},
          "void ProcessPendingEvents ();",
          vtkTclVoidMethod<Op, &Op::ProcessPendingEvents> },
        { "ProcessIdleTasks",
          2,
          {},
          "void ProcessIdleTasks ();",
          vtkTclVoidMethod<Op, &Op::ProcessIdleTasks> },
        { "Start",
          2,
          {},
          "virtual void Start ();",
          vtkTclVoidMethod<Op, static_cast<void (Op::*)()>(&Op::Start)> },
        { "Exit", 2, {}, "virtual int Exit ();", vtkTclIntGetter<Op, &Op::Exit> },
      }),
  };
  // The reference stays valid to the end of the program, so every dispatch shares the one table.
  return binding;
}
} // namespace

// Looks the call up in the binding's table through vtkTclDispatch. Through vtkTclBaseCommand, the
// binding names vtkKWObjectCppCommand as its base's command.
int vtkKWApplicationCppCommand(vtkKWApplication *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The command registered for each script object of the class. vtkTclObjectCommand receives the
// ClientData and is instantiated with vtkKWApplicationCppCommand.
int vtkKWApplicationCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWApplication, vtkKWApplicationCppCommand>(cd, interp, argc, argv);
}

// The factory that vtkKWApplicationClasses_TclInit registers. The new application's constructor
// reports an error when InitializeTcl has not made the main interpreter.
ClientData vtkKWApplicationNewCommand()
{
  return vtkTclNewObject<vtkKWApplication>();
}
