// vtkKWFrameWithLabelTcl: the script binding of vtkKWFrameWithLabel, a table of its methods.
#include "vtkKWFrameWithLabelTcl.h"

#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWFrameWithLabel;
// A string literal cannot be a template argument, so the class names handed to vtkTclObjectGetter
// for GetFrame and GetLabel are kept in these namespace-scope arrays, which have linkage and so
// can be.
constexpr char FrameClass[] = "vtkKWFrame";
constexpr char LabelClass[] = "vtkKWLabel";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // A function-local static is built once, on the first call, and C++ makes that initialization
  // thread-safe. Each method entry gives the script name, the number of words in a call counting
  // the object and method words (2 for no argument, 3 for one), the argument types, the C++
  // signature as text and the handler. vtkTclJoinMethods joins these entries with those made by
  // vtkTclTypeMethods.
  static const vtkTclClass<Op> binding = {
    "vtkKWFrameWithLabel",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWFrameWithLabelCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWFrameWithLabel"),
                          {
                            { "GetFrame",
                              2,
                              {},
                              "vtkKWFrame *GetFrame ();",
                              vtkTclObjectGetter<Op, &Op::GetFrame, FrameClass> },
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
                            { "SetAllowFrameToCollapse",
                              3,
                              { "int" },
                              "virtual void SetAllowFrameToCollapse (int flag);",
                              vtkTclIntSetter<Op, &Op::SetAllowFrameToCollapse> },
                            { "GetAllowFrameToCollapse",
                              2,
                              {},
                              "int GetAllowFrameToCollapse ();",
                              vtkTclIntGetter<Op, &Op::GetAllowFrameToCollapse> },
                            { "AllowFrameToCollapseOn",
                              2,
                              {},
                              "void AllowFrameToCollapseOn ();",
                              vtkTclVoidMethod<Op, &Op::AllowFrameToCollapseOn> },
                            { "AllowFrameToCollapseOff",
                              2,
                              {},
                              "void AllowFrameToCollapseOff ();",
                              vtkTclVoidMethod<Op, &Op::AllowFrameToCollapseOff> },
                            { "CollapseFrame",
                              2,
                              {},
                              "virtual void CollapseFrame ();",
                              vtkTclVoidMethod<Op, &Op::CollapseFrame> },
                            { "ExpandFrame",
                              2,
                              {},
                              "virtual void ExpandFrame ();",
                              vtkTclVoidMethod<Op, &Op::ExpandFrame> },
                            { "IsFrameCollapsed",
                              2,
                              {},
                              "int IsFrameCollapsed ();",
                              vtkTclIntGetter<Op, &Op::IsFrameCollapsed> },
                            { "CollapseButtonCallback",
                              2,
                              {},
                              "void CollapseButtonCallback ();",
                              vtkTclVoidMethod<Op, &Op::CollapseButtonCallback> },
                            { "SetDefaultLabelFontWeight",
                              3,
                              { "int" },
                              "static void SetDefaultLabelFontWeight (int weight);",
                              vtkTclIntSetter<Op, &Op::SetDefaultLabelFontWeight> },
                            { "GetDefaultLabelFontWeight",
                              2,
                              {},
                              "static int GetDefaultLabelFontWeight ();",
                              vtkTclIntGetter<Op, &Op::GetDefaultLabelFontWeight> },
                            { "SetDefaultLabelFontWeightToNormal",
                              2,
                              {},
                              "static void SetDefaultLabelFontWeightToNormal ();",
                              vtkTclVoidMethod<Op, &Op::SetDefaultLabelFontWeightToNormal> },
                            { "SetDefaultLabelFontWeightToBold",
                              2,
                              {},
                              "static void SetDefaultLabelFontWeightToBold ();",
                              vtkTclVoidMethod<Op, &Op::SetDefaultLabelFontWeightToBold> },
                          }),
  };
  // The reference stays valid for the rest of the program, because the static outlives every call.
  return binding;
}
} // namespace

// Called with the C++ object already in hand; argv holds the method name and its arguments.
// Binding() supplies the method table, and through vtkTclBaseCommand it also supplies
// vtkKWWidgetCppCommand for the base class.
int vtkKWFrameWithLabelCppCommand(vtkKWFrameWithLabel *op, Tcl_Interp *interp, int argc,
                                  char *argv[])
{
  // Binding() is called on every dispatch, so the table is built by the first script call on any
  // vtkKWFrameWithLabel.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The Tcl procedure of each object's command; cd is that command's client data. The work goes to
// vtkKWFrameWithLabelCppCommand, which is given as a template argument.
int vtkKWFrameWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWFrameWithLabelCppCommand>(cd, interp, argc, argv);
}

// Creates a new object for a script and hands it back as ClientData, the opaque pointer type that
// Tcl keeps with a command.
ClientData vtkKWFrameWithLabelNewCommand()
{
  return vtkTclNewObject<Op>();
}
