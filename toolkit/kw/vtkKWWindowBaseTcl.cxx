#include "vtkKWWindowBaseTcl.h"

#include "vtkKWFrame.h"
#include "vtkKWMenu.h"
#include "vtkKWTopLevelTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWWindowBase;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWTopLevelCppCommand(op, interp, argc, argv);
}

int Done(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// Methods that return one of the window's menus.
template <vtkKWMenu *(Op::*M)()> int GetMenu(Op *op, Tcl_Interp *interp, int, char **)
{
  vtkTclGetObjectFromPointer(interp, (op->*M)(), "vtkKWMenu");
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWWindowBase",
    "vtkKWTopLevel",
    Super,
    vtkKWWindowBaseCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWWindowBase"),
      {
        { "SupportHelpOn",
          2,
          {},
          "void SupportHelpOn ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->SupportHelpOn();
            return Done(interp);
          } },
        { "SupportHelpOff",
          2,
          {},
          "void SupportHelpOff ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->SupportHelpOff();
            return Done(interp);
          } },
        { "GetSupportHelp",
          2,
          {},
          "int GetSupportHelp ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->GetSupportHelp());
            return TCL_OK;
          } },
        { "GetViewFrame",
          2,
          {},
          "vtkKWFrame *GetViewFrame ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclGetObjectFromPointer(interp, op->GetViewFrame(), "vtkKWFrame");
            return TCL_OK;
          } },
        { "GetMenuBar", 2, {}, "vtkKWMenu *GetMenuBar ();", GetMenu<&Op::GetMenuBar> },
        { "GetFileMenu", 2, {}, "vtkKWMenu *GetFileMenu ();", GetMenu<&Op::GetFileMenu> },
        { "GetHelpMenu", 2, {}, "vtkKWMenu *GetHelpMenu ();", GetMenu<&Op::GetHelpMenu> },
        { "Close",
          2,
          {},
          "virtual int Close ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            int closed = op->Close();
            vtkTclSetIntResult(interp, closed);
            return TCL_OK;
          } },
        { "DisplayAboutDialog",
          2,
          {},
          "virtual void DisplayAboutDialog ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->DisplayAboutDialog();
            return Done(interp);
          } },
        { "DisplayHelpDialog",
          2,
          {},
          "virtual void DisplayHelpDialog ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            op->DisplayHelpDialog();
            return Done(interp);
          } },
      }),
  };
  return binding;
}
} // namespace

int vtkKWWindowBaseCppCommand(vtkKWWindowBase *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWWindowBaseCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWWindowBase, vtkKWWindowBaseCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWWindowBaseNewCommand()
{
  return vtkTclNewObject<vtkKWWindowBase>();
}
