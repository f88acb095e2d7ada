// vtkKWWidgetWithLabelTcl: the script binding of vtkKWWidgetWithLabel, a table of its methods.
#include "vtkKWWidgetWithLabelTcl.h"

#include "vtkKWLabel.h"
#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWWidgetWithLabel;
// A named array rather than a string literal, since a template argument cannot be a string
// literal; it is the script class in which GetLabel returns the label.
constexpr char LabelClass[] = "vtkKWLabel";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // The class is abstract because its GetLabeledWidget is pure virtual, so the table uses the
  // abstract form of the type methods. SetBalloonHelpString is not listed here. When the base's
  // entry calls it through its member pointer, the virtual call runs this class's override.
  static const vtkTclClass<Op> binding = {
    "vtkKWWidgetWithLabel",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWWidgetWithLabelCommand,
    vtkTclJoinMethods<Op>(vtkTclAbstractTypeMethods<Op>("vtkKWWidgetWithLabel"),
                          {
                            { "GetLabel",
                              2,
                              {},
                              "vtkKWLabel *GetLabel ();",
                              vtkTclObjectGetter<Op, &Op::GetLabel, LabelClass> },
                            { "SetLabelText",
                              3,
                              { "string" },
                              "virtual void SetLabelText (const char *text);",
                              vtkTclTextSetter<Op, &Op::SetLabelText> },
                            { "GetLabelText",
                              2,
                              {},
                              "const char *GetLabelText ();",
                              vtkTclTextGetter<Op, &Op::GetLabelText> },
                          }),
  };
  // Returns a reference to the static, which stays valid after the call.
  return binding;
}
} // namespace

// Dispatches a call on an object typed as vtkKWWidgetWithLabel through this class's table.
int vtkKWWidgetWithLabelCppCommand(vtkKWWidgetWithLabel *op, Tcl_Interp *interp, int argc,
                                   char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWWidgetWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // The Tcl command procedure. The template adapts Tcl's ClientData signature to the typed
  // dispatch above.
  return vtkTclObjectCommand<Op, vtkKWWidgetWithLabelCppCommand>(cd, interp, argc, argv);
}
