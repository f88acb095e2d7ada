#include "vtkObjectTcl.h"

#include "vtkCommand.h"
#include "vtkObjectBaseTcl.h"
#include "vtkTclBinding.h"
#include "vtkTclCommand.h"

namespace
{
using Op = vtkObject;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkObjectBaseCppCommand(op, interp, argc, argv);
}

int Done(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkObject",
    "vtkObjectBase",
    Super,
    vtkObjectCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkObject"),
                          {
                            { "DebugOn",
                              2,
                              {},
                              "virtual void DebugOn ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->DebugOn();
                                return Done(interp);
                              } },
                            { "DebugOff",
                              2,
                              {},
                              "virtual void DebugOff ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->DebugOff();
                                return Done(interp);
                              } },
                            { "GetDebug",
                              2,
                              {},
                              "unsigned char GetDebug ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(interp, op->GetDebug() ? 1 : 0);
                                return TCL_OK;
                              } },
                            { "SetDebug",
                              3,
                              { "int" },
                              "void SetDebug (unsigned char debugFlag);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                int flag = 0;
                                if (!vtkTclGetIntArg(argv[2], flag))
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetDebug(flag != 0);
                                return Done(interp);
                              } },
                            { "Modified",
                              2,
                              {},
                              "virtual void Modified ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->Modified();
                                return Done(interp);
                              } },
                            { "GetMTime",
                              2,
                              {},
                              "virtual unsigned long GetMTime ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(interp, static_cast<long>(op->GetMTime()));
                                return TCL_OK;
                              } },
                            { "AddObserver",
                              4,
                              { "string", "string" },
                              "unsigned long AddObserver (const char *event, vtkCommand *command);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                vtkTclCommand *command = vtkTclCommand::New();
                                command->SetInterp(interp);
                                command->SetStringCommand(argv[3]);
                                unsigned long tag = op->AddObserver(argv[2], command);
                                command->Delete();
                                vtkTclSetIntResult(interp, static_cast<long>(tag));
                                return TCL_OK;
                              } },
                            { "RemoveObserver",
                              3,
                              { "int" },
                              "void RemoveObserver (unsigned long tag);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                int tag = 0;
                                if (!vtkTclGetIntArg(argv[2], tag))
                                {
                                  return vtkTclPassOver;
                                }
                                op->RemoveObserver(static_cast<unsigned long>(tag));
                                return Done(interp);
                              } },
                            { "HasObserver",
                              3,
                              { "string" },
                              "int HasObserver (const char *event);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                vtkTclSetIntResult(interp, op->HasObserver(argv[2]));
                                return TCL_OK;
                              } },
                            { "InvokeEvent",
                              3,
                              { "string" },
                              "int InvokeEvent (const char *event);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                Tcl_ResetResult(interp);
                                int aborted = op->InvokeEvent(argv[2], nullptr);
                                vtkTclSetIntResult(interp, aborted);
                                return TCL_OK;
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkObjectCppCommand(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkObjectCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkObject, vtkObjectCppCommand>(cd, interp, argc, argv);
}

ClientData vtkObjectNewCommand()
{
  return vtkTclNewObject<vtkObject>();
}
