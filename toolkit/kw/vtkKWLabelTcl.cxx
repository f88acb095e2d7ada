// vtkKWLabelTcl: the script binding of vtkKWLabel, a table of its methods.
#include "vtkKWLabelTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWLabel;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on the first call. SetForegroundColor has a count of 5: the object and method
  // words plus three numbers, which vtkTclDoubleTripleSetter converts. SetText and SetFont share
  // vtkTclTextSetter, and GetText and GetFont share vtkTclTextGetter.
  static const vtkTclClass<Op> binding = {
    "vtkKWLabel",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWLabelCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWLabel"),
      {
        { "SetText",
          3,
          { "string" },
          "virtual void SetText (const char *text);",
          vtkTclTextSetter<Op, &Op::SetText> },
        { "GetText", 2, {}, "const char *GetText ();", vtkTclTextGetter<Op, &Op::GetText> },
        { "SetForegroundColor",
          5,
          { "float", "float", "float" },
          "virtual void SetForegroundColor (double r, double g, double b);",
          vtkTclDoubleTripleSetter<Op, &Op::SetForegroundColor> },
        { "SetFont",
          3,
          { "string" },
          "virtual void SetFont (const char *font);",
          vtkTclTextSetter<Op, &Op::SetFont> },
        { "GetFont", 2, {}, "const char *GetFont ();", vtkTclTextGetter<Op, &Op::GetFont> },
        { "SetJustificationToLeft",
          2,
          {},
          "virtual void SetJustificationToLeft ();",
          vtkTclVoidMethod<Op, &Op::SetJustificationToLeft> },
        { "SetJustificationToRight",
          2,
          {},
          "virtual void SetJustificationToRight ();",
          vtkTclVoidMethod<Op, &Op::SetJustificationToRight> },
        { "SetJustificationToCenter",
          2,
          {},
          "virtual void SetJustificationToCenter ();",
          vtkTclVoidMethod<Op, &Op::SetJustificationToCenter> },
      }),
  };
  return binding;
}
} // namespace

// Dispatches through the table from Binding(), which also names vtkKWWidgetCppCommand for the
// methods of the base class.
int vtkKWLabelCppCommand(vtkKWLabel *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The procedure of each label's Tcl command; it forwards cd and argv to vtkKWLabelCppCommand.
int vtkKWLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWLabelCppCommand>(cd, interp, argc, argv);
}

// Creates a vtkKWLabel for a script and returns it as ClientData.
ClientData vtkKWLabelNewCommand()
{
  return vtkTclNewObject<Op>();
}
