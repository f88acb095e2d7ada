// vtkKWFrameTcl: the script binding of vtkKWFrame, a table of its methods.
#include "vtkKWFrameTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWFrame;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWFrame",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWFrameCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWFrame"),
                          {
                            { "SetBackgroundColor",
                              5,
                              { "double", "double", "double" },
                              "void SetBackgroundColor (double r, double g, double b);",
                              vtkTclDoubleTripleSetter<Op, &Op::SetBackgroundColor> },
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
