#include "vtkKWWidgetTcl.h"

#include "vtkKWObjectTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWWidget;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWObjectCppCommand(op, interp, argc, argv);
}

int Done(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// Methods of the form "void M ()".
template <void (Op::*M)()> int Call(Op *op, Tcl_Interp *interp, int, char **)
{
  (op->*M)();
  return Done(interp);
}

// Methods of the form "void M (int)".
template <void (Op::*M)(int)> int SetInt(Op *op, Tcl_Interp *interp, int, char **argv)
{
  int value = 0;
  if (!vtkTclGetIntArg(argv[2], value))
  {
    return vtkTclPassOver;
  }
  (op->*M)(value);
  return Done(interp);
}

// Methods of the form "int M ()".
template <int (Op::*M)()> int GetInt(Op *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetIntResult(interp, (op->*M)());
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWWidget",
    "vtkKWObject",
    Super,
    vtkKWWidgetCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWWidget"),
      {
        { "SetParent",
          3,
          { "vtkKWWidget" },
          "virtual void SetParent (vtkKWWidget *p);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            bool ok = false;
            auto *parent = vtkTclGetObjectArg<vtkKWWidget>(interp, argv[2], "vtkKWWidget", ok);
            if (!ok)
            {
              return vtkTclPassOver;
            }
            op->SetParent(parent);
            return Done(interp);
          } },
        { "GetParent",
          2,
          {},
          "vtkKWWidget *GetParent ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclGetObjectFromPointer(interp, op->GetParent(), "vtkKWWidget");
            return TCL_OK;
          } },
        { "Create", 2, {}, "virtual void Create ();", Call<&Op::Create> },
        { "IsCreated",
          2,
          {},
          "int IsCreated ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->IsCreated());
            return TCL_OK;
          } },
        { "GetWidgetName",
          2,
          {},
          "const char *GetWidgetName ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetWidgetName());
            return TCL_OK;
          } },
        { "SetBalloonHelpString",
          3,
          { "string" },
          "virtual void SetBalloonHelpString (const char *str);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            op->SetBalloonHelpString(argv[2]);
            return Done(interp);
          } },
        { "GetBalloonHelpString",
          2,
          {},
          "const char *GetBalloonHelpString ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetBalloonHelpString());
            return TCL_OK;
          } },
        { "SetWidth", 3, { "int" }, "virtual void SetWidth (int width);", SetInt<&Op::SetWidth> },
        { "GetWidth", 2, {}, "virtual int GetWidth ();", GetInt<&Op::GetWidth> },
        { "SetHeight",
          3,
          { "int" },
          "virtual void SetHeight (int height);",
          SetInt<&Op::SetHeight> },
        { "GetHeight", 2, {}, "virtual int GetHeight ();", GetInt<&Op::GetHeight> },
        { "SetBorderWidth",
          3,
          { "int" },
          "virtual void SetBorderWidth (int width);",
          SetInt<&Op::SetBorderWidth> },
        { "GetBorderWidth", 2, {}, "virtual int GetBorderWidth ();", GetInt<&Op::GetBorderWidth> },
        { "SetRelief",
          3,
          { "string" },
          "virtual void SetRelief (const char *relief);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            op->SetRelief(argv[2]);
            return Done(interp);
          } },
        { "GetRelief",
          2,
          {},
          "virtual const char *GetRelief ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetRelief());
            return TCL_OK;
          } },
        { "SetReliefToRaised", 2, {}, "void SetReliefToRaised ();", Call<&Op::SetReliefToRaised> },
        { "SetReliefToSunken", 2, {}, "void SetReliefToSunken ();", Call<&Op::SetReliefToSunken> },
        { "SetReliefToFlat", 2, {}, "void SetReliefToFlat ();", Call<&Op::SetReliefToFlat> },
        { "SetReliefToRidge", 2, {}, "void SetReliefToRidge ();", Call<&Op::SetReliefToRidge> },
        { "SetReliefToSolid", 2, {}, "void SetReliefToSolid ();", Call<&Op::SetReliefToSolid> },
        { "SetReliefToGroove", 2, {}, "void SetReliefToGroove ();", Call<&Op::SetReliefToGroove> },
        { "SetPadX", 3, { "int" }, "virtual void SetPadX (int pad);", SetInt<&Op::SetPadX> },
        { "GetPadX", 2, {}, "virtual int GetPadX ();", GetInt<&Op::GetPadX> },
        { "SetPadY", 3, { "int" }, "virtual void SetPadY (int pad);", SetInt<&Op::SetPadY> },
        { "GetPadY", 2, {}, "virtual int GetPadY ();", GetInt<&Op::GetPadY> },
        { "Focus", 2, {}, "virtual void Focus ();", Call<&Op::Focus> },
        { "SetConfigurationOption",
          4,
          { "string", "string" },
          "int SetConfigurationOption (const char *option, const char *value);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int ok = op->SetConfigurationOption(argv[2], argv[3]);
            vtkTclSetIntResult(interp, ok);
            return TCL_OK;
          } },
        { "GetConfigurationOption",
          3,
          { "string" },
          "const char *GetConfigurationOption (const char *option);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            std::string value = op->GetConfigurationOption(argv[2]);
            vtkTclSetStringResult(interp, value);
            return TCL_OK;
          } },
        { "HasConfigurationOption",
          3,
          { "string" },
          "int HasConfigurationOption (const char *option);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int has = op->HasConfigurationOption(argv[2]);
            vtkTclSetIntResult(interp, has);
            return TCL_OK;
          } },
      }),
  };
  return binding;
}
} // namespace

int vtkKWWidgetCppCommand(vtkKWWidget *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWWidgetCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWWidget, vtkKWWidgetCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWWidgetNewCommand()
{
  return vtkTclNewObject<vtkKWWidget>();
}
