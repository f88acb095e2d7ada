#include "vtkKWObjectTcl.h"

#include "vtkKWApplication.h"
#include "vtkObjectTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWObject;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkObjectCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWObject",
    "vtkObject",
    Super,
    vtkKWObjectCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWObject"),
                          {
                            { "GetApplication",
                              2,
                              {},
                              "virtual vtkKWApplication *GetApplication ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclGetObjectFromPointer(interp, op->GetApplication(),
                                                           "vtkKWApplication");
                                return TCL_OK;
                              } },
                            { "SetApplication",
                              3,
                              { "vtkKWApplication" },
                              "virtual void SetApplication (vtkKWApplication *);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                bool ok = false;
                                auto *app = vtkTclGetObjectArg<vtkKWApplication>(
                                  interp, argv[2], "vtkKWApplication", ok);
                                if (!ok)
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetApplication(app);
                                Tcl_ResetResult(interp);
                                return TCL_OK;
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWObjectCppCommand(vtkKWObject *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWObjectCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWObject, vtkKWObjectCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWObjectNewCommand()
{
  return vtkTclNewObject<vtkKWObject>();
}
