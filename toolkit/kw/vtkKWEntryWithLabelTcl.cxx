// vtkKWEntryWithLabelTcl: the script binding of vtkKWEntryWithLabel.
#include "vtkKWEntryWithLabelTcl.h"

#include "vtkKWEntry.h"
#include "vtkKWWidgetWithLabelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWEntryWithLabel;
constexpr char EntryClass[] = "vtkKWEntry";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWEntryWithLabel",
    "vtkKWWidgetWithLabel",
    vtkTclBaseCommand<Op, vtkKWWidgetWithLabelCppCommand>,
    vtkKWEntryWithLabelCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWEntryWithLabel"),
                          {
                            { "GetWidget",
                              2,
                              {},
                              "vtkKWEntry *GetWidget ();",
                              vtkTclObjectGetter<Op, &Op::GetWidget, EntryClass> },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWEntryWithLabelCppCommand(vtkKWEntryWithLabel *op, Tcl_Interp *interp, int argc,
                                  char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWEntryWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWEntryWithLabelCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWEntryWithLabelNewCommand()
{
  return vtkTclNewObject<Op>();
}
