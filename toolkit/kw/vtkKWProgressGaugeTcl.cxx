/*
 * Gives vtkKWProgressGauge its script methods. SetValue and GetValue have their own handlers here,
 * and the other entries use the generic forms. Calls arrive through vtkKWProgressGaugeCommand,
 * which resolves the gauge from its client data, then go through vtkKWProgressGaugeCppCommand,
 * which looks the method up in the table that Binding builds once.
 */
#include "vtkKWProgressGaugeTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWProgressGauge;

// "virtual void SetValue (double value);"
int SetValue(Op *op, Tcl_Interp *interp, int, char **argv)
{
  double value = 0;
  // Text that is not a number makes the handler decline with vtkTclPassOver, so the gauge's value
  // stays as it was.
  if (!vtkTclGetDoubleArg(argv[2], value))
  {
    return vtkTclPassOver;
  }
  // SetValue clamps and redraws. For example, "150" is stored as 100, and GetValue then returns
  // 100.
  op->SetValue(value);
  return vtkTclEmptyResult(interp);
}

// "double GetValue ();"
int GetValue(Op *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetDoubleResult(interp, op->GetValue());
  return TCL_OK;
}

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // SetBarColor takes argc 5: the object command, the method name and three components. Each
  // component must be in 0..1, or the colour is left as it was.
  static const vtkTclClass<Op> binding = {
    "vtkKWProgressGauge",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWProgressGaugeCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWProgressGauge"),
      {
        { "SetValue", 3, { "float" }, "virtual void SetValue (double value);", SetValue },
        { "GetValue", 2, {}, "double GetValue ();", GetValue },
        { "SetBarColor",
          5,
          { "float", "float", "float" },
          "virtual void SetBarColor (double r, double g, double b);",
          vtkTclDoubleTripleSetter<Op, &Op::SetBarColor> },
        { "GetBarColor",
          2,
          {},
          "const char *GetBarColor ();",
          vtkTclTextGetter<Op, &Op::GetBarColor> },
        { "Redraw", 2, {}, "virtual void Redraw ();", vtkTclVoidMethod<Op, &Op::Redraw> },
      }),
  };
  return binding;
}
} // namespace

int vtkKWProgressGaugeCppCommand(vtkKWProgressGauge *op, Tcl_Interp *interp, int argc, char *argv[])
{
  // Finds the method named in argv[1] in the table and runs it.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWProgressGaugeCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // Resolves the gauge from the client data and passes the call on.
  return vtkTclObjectCommand<Op, vtkKWProgressGaugeCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWProgressGaugeNewCommand()
{
  return vtkTclNewObject<Op>();
}
