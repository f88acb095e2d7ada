// vtkKWPushButtonWithLabelTcl: the script binding of vtkKWPushButtonWithLabel.
#include "vtkKWPushButtonWithLabelTcl.h"

#include "vtkKWPushButton.h"
#include "vtkKWWidgetWithLabelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWPushButtonWithLabel;
// Kept as a named char array so that it can be a template argument of vtkTclObjectGetter, which
// hands GetWidget's result to scripts as an object of this class.
constexpr char PushButtonClass[] = "vtkKWPushButton";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on the first call, and shared by every dispatch after that. The table is the type
  // methods made for the class name, joined with the GetWidget entry; the base command names
  // vtkKWWidgetWithLabel's C++ command.
  static const vtkTclClass<Op> binding = {
    "vtkKWPushButtonWithLabel",
    "vtkKWWidgetWithLabel",
    vtkTclBaseCommand<Op, vtkKWWidgetWithLabelCppCommand>,
    vtkKWPushButtonWithLabelCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWPushButtonWithLabel"),
                          {
                            { "GetWidget",
                              2,
                              {},
                              "vtkKWPushButton *GetWidget ();",
                              vtkTclObjectGetter<Op, &Op::GetWidget, PushButtonClass> },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWPushButtonWithLabelCppCommand(vtkKWPushButtonWithLabel *op, Tcl_Interp *interp, int argc,
                                       char *argv[])
{
  // Every script call on the object looks its method up in the one shared binding.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWPushButtonWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // The client data is handed on unchanged, with this file's C++ command as the one that runs
  // methods.
  return vtkTclObjectCommand<Op, vtkKWPushButtonWithLabelCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWPushButtonWithLabelNewCommand()
{
  // The result is the client data that the object command is later given.
  return vtkTclNewObject<Op>();
}
