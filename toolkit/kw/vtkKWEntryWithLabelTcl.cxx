#include "vtkKWEntryWithLabelTcl.h"

#include "vtkKWEntry.h"
#include "vtkKWWidgetWithLabelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWEntryWithLabel;
constexpr char EntryClass[] = "vtkKWEntry";

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetWithLabelCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWEntryWithLabel",
    "vtkKWWidgetWithLabel",
    Super,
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
