#include "vtkKWEntryTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWEntry;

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
    "vtkKWEntry",
    "vtkKWWidget",
    Super,
    vtkKWEntryCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWEntry"),
                          {
                            { "SetValue",
                              3,
                              { "string" },
                              "virtual void SetValue (const char *value);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                op->SetValue(argv[2]);
                                return Done(interp);
                              } },
                            { "GetValue",
                              2,
                              {},
                              "const char *GetValue ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetStringResult(interp, op->GetValue());
                                return TCL_OK;
                              } },
                            { "SetValueAsInt",
                              3,
                              { "int" },
                              "virtual void SetValueAsInt (int value);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                int value = 0;
                                if (!vtkTclGetIntArg(argv[2], value))
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetValueAsInt(value);
                                return Done(interp);
                              } },
                            { "GetValueAsInt",
                              2,
                              {},
                              "int GetValueAsInt ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(interp, op->GetValueAsInt());
                                return TCL_OK;
                              } },
                            { "SetRestrictValue",
                              3,
                              { "int" },
                              "virtual void SetRestrictValue (int restriction);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                int value = 0;
                                if (!vtkTclGetIntArg(argv[2], value))
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetRestrictValue(value);
                                return Done(interp);
                              } },
                            { "GetRestrictValue",
                              2,
                              {},
                              "int GetRestrictValue ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(interp, op->GetRestrictValue());
                                return TCL_OK;
                              } },
                            { "SetRestrictValueToNone",
                              2,
                              {},
                              "void SetRestrictValueToNone ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->SetRestrictValueToNone();
                                return Done(interp);
                              } },
                            { "SetRestrictValueToInteger",
                              2,
                              {},
                              "void SetRestrictValueToInteger ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->SetRestrictValueToInteger();
                                return Done(interp);
                              } },
                            { "SetSelectAllOnFocusIn",
                              3,
                              { "int" },
                              "virtual void SetSelectAllOnFocusIn (int flag);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                int value = 0;
                                if (!vtkTclGetIntArg(argv[2], value))
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetSelectAllOnFocusIn(value);
                                return Done(interp);
                              } },
                            { "GetSelectAllOnFocusIn",
                              2,
                              {},
                              "int GetSelectAllOnFocusIn ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(interp, op->GetSelectAllOnFocusIn());
                                return TCL_OK;
                              } },
                            { "SelectAllOnFocusInOn",
                              2,
                              {},
                              "void SelectAllOnFocusInOn ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->SelectAllOnFocusInOn();
                                return Done(interp);
                              } },
                            { "SelectAllOnFocusInOff",
                              2,
                              {},
                              "void SelectAllOnFocusInOff ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->SelectAllOnFocusInOff();
                                return Done(interp);
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWEntryCppCommand(vtkKWEntry *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWEntryCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWEntryCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWEntryNewCommand()
{
  return vtkTclNewObject<Op>();
}
