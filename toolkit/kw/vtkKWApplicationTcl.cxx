#include "vtkKWApplicationTcl.h"

#include "vtkKWObjectTcl.h"
#include "vtkKWWindowBase.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWApplication;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWObjectCppCommand(op, interp, argc, argv);
}

int Done(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// Methods that take one window.
template <int (Op::*M)(vtkKWWindowBase *)>
int WindowMethod(Op *op, Tcl_Interp *interp, int, char **argv)
{
  bool ok = false;
  auto *win = vtkTclGetObjectArg<vtkKWWindowBase>(interp, argv[2], "vtkKWWindowBase", ok);
  if (!ok)
  {
    return vtkTclPassOver;
  }
  vtkTclSetIntResult(interp, (op->*M)(win));
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWApplication",
    "vtkKWObject",
    Super,
    vtkKWApplicationCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWApplication"),
      {
        { "SetName",
          3,
          { "string" },
          "void SetName (const char *name);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            op->SetName(argv[2]);
            return Done(interp);
          } },
        { "GetName",
          2,
          {},
          "const char *GetName ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetName());
            return TCL_OK;
          } },
        { "GetMajorVersion",
          2,
          {},
          "int GetMajorVersion ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->GetMajorVersion());
            return TCL_OK;
          } },
        { "GetMinorVersion",
          2,
          {},
          "int GetMinorVersion ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->GetMinorVersion());
            return TCL_OK;
          } },
        { "GetPrettyName",
          2,
          {},
          "const char *GetPrettyName ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetPrettyName());
            return TCL_OK;
          } },
        { "SetHelpDialogStartingPage",
          3,
          { "string" },
          "void SetHelpDialogStartingPage (const char *page);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            op->SetHelpDialogStartingPage(argv[2]);
            return Done(interp);
          } },
        { "GetHelpDialogStartingPage",
          2,
          {},
          "const char *GetHelpDialogStartingPage ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetHelpDialogStartingPage());
            return TCL_OK;
          } },
        { "DisplayHelpDialog",
          3,
          { "vtkKWWindowBase" },
          "virtual void DisplayHelpDialog (vtkKWWindowBase *master);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            bool ok = false;
            auto *win = vtkTclGetObjectArg<vtkKWWindowBase>(interp, argv[2], "vtkKWWindowBase", ok);
            if (!ok)
            {
              return vtkTclPassOver;
            }
            op->DisplayHelpDialog(win);
            return Done(interp);
          } },
        { "AddWindow",
          3,
          { "vtkKWWindowBase" },
          "int AddWindow (vtkKWWindowBase *win);",
          WindowMethod<&Op::AddWindow> },
        { "RemoveWindow",
          3,
          { "vtkKWWindowBase" },
          "int RemoveWindow (vtkKWWindowBase *win);",
          WindowMethod<&Op::RemoveWindow> },
        { "GetNumberOfWindows",
          2,
          {},
          "int GetNumberOfWindows ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->GetNumberOfWindows());
            return TCL_OK;
          } },
        { "GetNthWindow",
          3,
          { "int" },
          "vtkKWWindowBase *GetNthWindow (int rank);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int rank = 0;
            if (!vtkTclGetIntArg(argv[2], rank))
            {
              return vtkTclPassOver;
            }
            vtkTclGetObjectFromPointer(interp, op->GetNthWindow(rank), "vtkKWWindowBase");
            return TCL_OK;
          } },
        { "PromptBeforeExitOn",
          2,
          {},
          "void PromptBeforeExitOn ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->PromptBeforeExitOn();
            return Done(interp);
          } },
        { "PromptBeforeExitOff",
          2,
          {},
          "void PromptBeforeExitOff ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->PromptBeforeExitOff();
            return Done(interp);
          } },
        { "SetPromptBeforeExit",
          3,
          { "int" },
          "void SetPromptBeforeExit (int v);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int v = 0;
            if (!vtkTclGetIntArg(argv[2], v))
            {
              return vtkTclPassOver;
            }
            op->SetPromptBeforeExit(v);
            return Done(interp);
          } },
        { "GetPromptBeforeExit",
          2,
          {},
          "int GetPromptBeforeExit ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->GetPromptBeforeExit());
            return TCL_OK;
          } },
        { "GetInstallationDirectory",
          2,
          {},
          "const char *GetInstallationDirectory ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetInstallationDirectory());
            return TCL_OK;
          } },
        { "ProcessPendingEvents",
          2,
          {},
          "void ProcessPendingEvents ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->ProcessPendingEvents();
            return Done(interp);
          } },
        { "ProcessIdleTasks",
          2,
          {},
          "void ProcessIdleTasks ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->ProcessIdleTasks();
            return Done(interp);
          } },
        { "Start",
          2,
          {},
          "virtual void Start ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->Start();
            return Done(interp);
          } },
        { "Exit",
          2,
          {},
          "virtual int Exit ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            int done = op->Exit();
            vtkTclSetIntResult(interp, done);
            return TCL_OK;
          } },
      }),
  };
  return binding;
}
} // namespace

int vtkKWApplicationCppCommand(vtkKWApplication *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWApplicationCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWApplication, vtkKWApplicationCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWApplicationNewCommand()
{
  return vtkTclNewObject<vtkKWApplication>();
}
