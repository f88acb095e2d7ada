#include "vtkKWWidgetWithLabelTcl.h"

#include "vtkKWLabel.h"
#include "vtkKWWidgetTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWWidgetWithLabel;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetCppCommand(op, interp, argc, argv);
}

int Done(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWWidgetWithLabel",
    "vtkKWWidget",
    Super,
    vtkKWWidgetWithLabelCommand,
    vtkTclJoinMethods<Op>(vtkTclAbstractTypeMethods<Op>("vtkKWWidgetWithLabel"),
                          {
                            { "GetLabel",
                              2,
                              {},
                              "vtkKWLabel *GetLabel ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclGetObjectFromPointer(interp, op->GetLabel(), "vtkKWLabel");
                                return TCL_OK;
                              } },
                            { "SetLabelText",
                              3,
                              { "string" },
                              "virtual void SetLabelText (const char *text);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                op->SetLabelText(argv[2]);
                                return Done(interp);
                              } },
                            { "GetLabelText",
                              2,
                              {},
                              "const char *GetLabelText ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetStringResult(interp, op->GetLabelText());
                                return TCL_OK;
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWWidgetWithLabelCppCommand(vtkKWWidgetWithLabel *op, Tcl_Interp *interp, int argc,
                                   char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWWidgetWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWWidgetWithLabelCppCommand>(cd, interp, argc, argv);
}
