#include "vtkKWTopLevelTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWTopLevel;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetCppCommand(op, interp, argc, argv);
}

// Methods of the form "void M ()".
template <void (Op::*M)()> int Call(Op *op, Tcl_Interp *interp, int, char **)
{
  (op->*M)();
  Tcl_ResetResult(interp);
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWTopLevel",
    "vtkKWWidget",
    Super,
    vtkKWTopLevelCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWTopLevel"),
      {
        { "SetTitle",
          3,
          { "string" },
          "virtual void SetTitle (const char *title);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            op->SetTitle(argv[2]);
            Tcl_ResetResult(interp);
            return TCL_OK;
          } },
        { "GetTitle",
          2,
          {},
          "const char *GetTitle ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetTitle());
            return TCL_OK;
          } },
        { "SetMasterWindow",
          3,
          { "vtkKWWidget" },
          "void SetMasterWindow (vtkKWWidget *master);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            bool ok = false;
            auto *master = vtkTclGetObjectArg<vtkKWWidget>(interp, argv[2], "vtkKWWidget", ok);
            if (!ok)
            {
              return vtkTclPassOver;
            }
            op->SetMasterWindow(master);
            Tcl_ResetResult(interp);
            return TCL_OK;
          } },
        { "GetMasterWindow",
          2,
          {},
          "vtkKWWidget *GetMasterWindow ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclGetObjectFromPointer(interp, op->GetMasterWindow(), "vtkKWWidget");
            return TCL_OK;
          } },
        { "SetSize",
          4,
          { "int", "int" },
          "virtual void SetSize (int width, int height);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int w = 0, h = 0;
            if (!vtkTclGetIntArg(argv[2], w) || !vtkTclGetIntArg(argv[3], h))
            {
              return vtkTclPassOver;
            }
            op->SetSize(w, h);
            Tcl_ResetResult(interp);
            return TCL_OK;
          } },
        { "GetSize",
          2,
          {},
          "virtual void GetSize (int *width, int *height);",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            int w = 0, h = 0;
            op->GetSize(&w, &h);
            vtkTclSetStringResult(interp, std::to_string(w) + " " + std::to_string(h));
            return TCL_OK;
          } },
        { "SetDisplayPositionToDefault",
          2,
          {},
          "void SetDisplayPositionToDefault ();",
          Call<&Op::SetDisplayPositionToDefault> },
        { "SetDisplayPositionToMasterWindowCenter",
          2,
          {},
          "void SetDisplayPositionToMasterWindowCenter ();",
          Call<&Op::SetDisplayPositionToMasterWindowCenter> },
        { "SetDisplayPositionToMasterWindowCenterFirst",
          2,
          {},
          "void SetDisplayPositionToMasterWindowCenterFirst ();",
          Call<&Op::SetDisplayPositionToMasterWindowCenterFirst> },
        { "GetDisplayPosition",
          2,
          {},
          "int GetDisplayPosition ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->GetDisplayPosition());
            return TCL_OK;
          } },
        { "Display", 2, {}, "virtual void Display ();", Call<&Op::Display> },
        { "Withdraw", 2, {}, "virtual void Withdraw ();", Call<&Op::Withdraw> },
        { "IsMapped",
          2,
          {},
          "int IsMapped ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->IsMapped());
            return TCL_OK;
          } },
      }),
  };
  return binding;
}
} // namespace

int vtkKWTopLevelCppCommand(vtkKWTopLevel *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWTopLevelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWTopLevel, vtkKWTopLevelCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWTopLevelNewCommand()
{
  return vtkTclNewObject<vtkKWTopLevel>();
}
