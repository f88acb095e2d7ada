#include "vtkKWPushButtonTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWPushButton;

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
    "vtkKWPushButton",
    "vtkKWWidget",
    Super,
    vtkKWPushButtonCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWPushButton"),
                          {
                            { "SetText",
                              3,
                              { "string" },
                              "virtual void SetText (const char *text);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                op->SetText(argv[2]);
                                return Done(interp);
                              } },
                            { "GetText",
                              2,
                              {},
                              "const char *GetText ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetStringResult(interp, op->GetText());
                                return TCL_OK;
                              } },
                            { "SetCommand",
                              4,
                              { "vtkObject", "string" },
                              "virtual void SetCommand (vtkObject *object, const char *method);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                bool ok = false;
                                auto *object =
                                  vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
                                if (!ok)
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetCommand(object, argv[3]);
                                return Done(interp);
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWPushButtonCppCommand(vtkKWPushButton *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWPushButtonCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWPushButtonCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWPushButtonNewCommand()
{
  return vtkTclNewObject<Op>();
}
