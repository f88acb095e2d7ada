// vtkKWEntryTcl: the script binding of vtkKWEntry, a table of its methods.
#include "vtkKWEntryTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWEntry;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on the first call, as a function-local static. The class's own entries are joined
  // after the type methods. Each one-parameter setter carries 3 and each parameterless getter or
  // action carries 2, one more word per parameter.
  static const vtkTclClass<Op> binding = {
    "vtkKWEntry",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWEntryCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWEntry"),
      {
        { "SetValue",
          3,
          { "string" },
          "virtual void SetValue (const char *value);",
          vtkTclTextSetter<Op, &Op::SetValue> },
        { "GetValue", 2, {}, "const char *GetValue ();", vtkTclTextGetter<Op, &Op::GetValue> },
        { "SetValueAsInt",
          3,
          { "int" },
          "virtual void SetValueAsInt (int value);",
          vtkTclIntSetter<Op, &Op::SetValueAsInt> },
        { "GetValueAsInt",
          2,
          {},
          "int GetValueAsInt ();",
          vtkTclIntGetter<Op, &Op::GetValueAsInt> },
        { "SetRestrictValue",
          3,
          { "int" },
          "virtual void SetRestrictValue (int restriction);",
          vtkTclIntSetter<Op, &Op::SetRestrictValue> },
        { "GetRestrictValue",
          2,
          {},
          "int GetRestrictValue ();",
          vtkTclIntGetter<Op, &Op::GetRestrictValue> },
        { "SetRestrictValueToNone",
          2,
          {},
          "void SetRestrictValueToNone ();",
          vtkTclVoidMethod<Op, &Op::SetRestrictValueToNone> },
        { "SetRestrictValueToInteger",
          2,
          {},
          "void SetRestrictValueToInteger ();",
          vtkTclVoidMethod<Op, &Op::SetRestrictValueToInteger> },
        { "SetSelectAllOnFocusIn",
          3,
          { "int" },
          "virtual void SetSelectAllOnFocusIn (int flag);",
          vtkTclIntSetter<Op, &Op::SetSelectAllOnFocusIn> },
        { "GetSelectAllOnFocusIn",
          2,
          {},
          "int GetSelectAllOnFocusIn ();",
          vtkTclIntGetter<Op, &Op::GetSelectAllOnFocusIn> },
        { "SelectAllOnFocusInOn",
          2,
          {},
          "void SelectAllOnFocusInOn ();",
          vtkTclVoidMethod<Op, &Op::SelectAllOnFocusInOn> },
        { "SelectAllOnFocusInOff",
          2,
          {},
          "void SelectAllOnFocusInOff ();",
          vtkTclVoidMethod<Op, &Op::SelectAllOnFocusInOff> },
      }),
  };
  // The reference is to the static, so it stays good for the rest of the program; every dispatch
  // shares this one table.
  return binding;
}
} // namespace

// Takes an object that is already typed, so it is usable as the base command of a subclass's
// binding, as the label-entry binding does with its own base.
int vtkKWEntryCppCommand(vtkKWEntry *op, Tcl_Interp *interp, int argc, char *argv[])
{
  // Calling Binding here builds the table before the first method is dispatched.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWEntryCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // vtkTclObjectCommand receives the object through 'cd' and forwards it with the words to
  // vtkKWEntryCppCommand.
  return vtkTclObjectCommand<Op, vtkKWEntryCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWEntryNewCommand()
{
  // Gives scripts a new vtkKWEntry as ClientData, the form that vtkKWEntryCommand later receives
  // back.
  return vtkTclNewObject<Op>();
}
