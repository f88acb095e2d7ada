#include "vtkKWFrameTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWFrame;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWFrame",
    "vtkKWWidget",
    Super,
    vtkKWFrameCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWFrame"),
                          {
                            { "SetBackgroundColor",
                              5,
                              { "double", "double", "double" },
                              "void SetBackgroundColor (double r, double g, double b);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                double r = 0, g = 0, b = 0;
                                if (!vtkTclGetDoubleArg(argv[2], r) ||
                                    !vtkTclGetDoubleArg(argv[3], g) ||
                                    !vtkTclGetDoubleArg(argv[4], b))
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetBackgroundColor(r, g, b);
                                Tcl_ResetResult(interp);
                                return TCL_OK;
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWFrameCppCommand(vtkKWFrame *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWFrameCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWFrame, vtkKWFrameCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWFrameNewCommand()
{
  return vtkTclNewObject<vtkKWFrame>();
}
