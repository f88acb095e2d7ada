// vtkKWWidgetTcl: the script binding of vtkKWWidget, a table of its methods.
#include "vtkKWWidgetTcl.h"

#include "vtkKWObjectTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWWidget;
// A named array rather than a string literal, since a template argument cannot be a string
// literal; it is the script class of the parent passed to SetParent and returned by GetParent.
constexpr char WidgetClass[] = "vtkKWWidget";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on first use. Its fields are the class name, the base's name, the base's C++
  // dispatch, this class's command procedure, and the type methods joined with the methods below.
  // Each count is the number of words in the script call, including object and method. For
  // example, "Create" takes 2 words, and "SetConfigurationOption" takes 4 (object, method, option,
  // value). The methods not listed here, such as the protected ones, cannot be called from a
  // script through this table. GetParent returns the weak pointer's target, so a deleted parent
  // reads as null.
  static const vtkTclClass<Op> binding = {
    "vtkKWWidget",
    "vtkKWObject",
    vtkTclBaseCommand<Op, vtkKWObjectCppCommand>,
    vtkKWWidgetCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWWidget"),
      {
        { "SetParent",
          3,
          { "vtkKWWidget" },
          "virtual void SetParent (vtkKWWidget *p);",
          vtkTclObjectSetter<Op, vtkKWWidget, &Op::SetParent, WidgetClass> },
        { "GetParent",
          2,
          {},
          "vtkKWWidget *GetParent ();",
          vtkTclObjectGetter<Op, &Op::GetParent, WidgetClass> },
        { "Create", 2, {}, "virtual void Create ();", vtkTclVoidMethod<Op, &Op::Create> },
        { "IsCreated", 2, {}, "int IsCreated ();", vtkTclIntGetter<Op, &Op::IsCreated> },
        { "GetWidgetName",
          2,
          {},
          "const char *GetWidgetName ();",
          vtkTclTextGetter<Op, &Op::GetWidgetName> },
        { "SetBalloonHelpString",
          3,
          { "string" },
          "virtual void SetBalloonHelpString (const char *str);",
          vtkTclTextSetter<Op, &Op::SetBalloonHelpString> },
        { "GetBalloonHelpString",
          2,
          {},
          "const char *GetBalloonHelpString ();",
          vtkTclTextGetter<Op, &Op::GetBalloonHelpString> },
        { "SetWidth",
          3,
          { "int" },
          "virtual void SetWidth (int width);",
          vtkTclIntSetter<Op, &Op::SetWidth> },
        { "GetWidth", 2, {}, "virtual int GetWidth ();", vtkTclIntGetter<Op, &Op::GetWidth> },
        { "SetHeight",
          3,
          { "int" },
          "virtual void SetHeight (int height);",
          vtkTclIntSetter<Op, &Op::SetHeight> },
        { "GetHeight", 2, {}, "virtual int GetHeight ();", vtkTclIntGetter<Op, &Op::GetHeight> },
        { "SetBorderWidth",
          3,
          { "int" },
          "virtual void SetBorderWidth (int width);",
          vtkTclIntSetter<Op, &Op::SetBorderWidth> },
        { "GetBorderWidth",
          2,
          {},
          "virtual int GetBorderWidth ();",
          vtkTclIntGetter<Op, &Op::GetBorderWidth> },
        { "SetRelief",
          3,
          { "string" },
          "virtual void SetRelief (const char *relief);",
          vtkTclTextSetter<Op, &Op::SetRelief> },
        { "GetRelief",
          2,
          {},
          "virtual const char *GetRelief ();",
          vtkTclTextGetter<Op, &Op::GetRelief> },
        { "SetReliefToRaised",
          2,
          {},
          "void SetReliefToRaised ();",
          vtkTclVoidMethod<Op, &Op::SetReliefToRaised> },
        { "SetReliefToSunken",
          2,
          {},
          "void SetReliefToSunken ();",
          vtkTclVoidMethod<Op, &Op::SetReliefToSunken> },
        { "SetReliefToFlat",
          2,
          {},
          "void SetReliefToFlat ();",
          vtkTclVoidMethod<Op, &Op::SetReliefToFlat> },
        { "SetReliefToRidge",
          2,
          {},
          "void SetReliefToRidge ();",
          vtkTclVoidMethod<Op, &Op::SetReliefToRidge> },
        { "SetReliefToSolid",
          2,
          {},
          "void SetReliefToSolid ();",
          vtkTclVoidMethod<Op, &Op::SetReliefToSolid> },
        { "SetReliefToGroove",
          2,
          {},
          "void SetReliefToGroove ();",
          vtkTclVoidMethod<Op, &Op::SetReliefToGroove> },
        { "SetPadX",
          3,
          { "int" },
          "virtual void SetPadX (int pad);",
          vtkTclIntSetter<Op, &Op::SetPadX> },
        { "GetPadX", 2, {}, "virtual int GetPadX ();", vtkTclIntGetter<Op, &Op::GetPadX> },
        { "SetPadY",
          3,
          { "int" },
          "virtual void SetPadY (int pad);",
          vtkTclIntSetter<Op, &Op::SetPadY> },
        { "GetPadY", 2, {}, "virtual int GetPadY ();", vtkTclIntGetter<Op, &Op::GetPadY> },
        { "Focus", 2, {}, "virtual void Focus ();", vtkTclVoidMethod<Op, &Op::Focus> },
        { "SetConfigurationOption",
          4,
          { "string", "string" },
          "int SetConfigurationOption (const char *option, const char *value);",
          vtkTclTextPairToInt<Op, &Op::SetConfigurationOption> },
        { "GetConfigurationOption",
          3,
          { "string" },
          "const char *GetConfigurationOption (const char *option);",
          vtkTclTextToText<Op, &Op::GetConfigurationOption> },
        { "HasConfigurationOption",
          3,
          { "string" },
          "int HasConfigurationOption (const char *option);",
          vtkTclTextToInt<Op, &Op::HasConfigurationOption> },
      }),
  };
  // Returns a reference to the static, which stays valid after the call.
  return binding;
}
} // namespace

// Dispatches a call on a vtkKWWidget through this class's table. The bindings of vtkKWTopLevel and
// vtkKWWidgetWithLabel also name this function as their base's dispatch.
int vtkKWWidgetCppCommand(vtkKWWidget *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The Tcl command procedure. The template adapts Tcl's ClientData signature to
// vtkKWWidgetCppCommand, which is given as its argument.
int vtkKWWidgetCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWWidget, vtkKWWidgetCppCommand>(cd, interp, argc, argv);
}

// Makes a new vtkKWWidget, a plain frame, and hands it back as ClientData.
ClientData vtkKWWidgetNewCommand()
{
  return vtkTclNewObject<vtkKWWidget>();
}
