#include "vtkKWPushButtonWithLabelTcl.h"

#include "vtkKWPushButton.h"
#include "vtkKWWidgetWithLabelTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWPushButtonWithLabel;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetWithLabelCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWPushButtonWithLabel",
    "vtkKWWidgetWithLabel",
    Super,
    vtkKWPushButtonWithLabelCommand,
    {
      { "New", 2, {}, "static vtkKWPushButtonWithLabel *New ();",
        [](Op *, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, Op::New(), "vtkKWPushButtonWithLabel");
          return TCL_OK;
        } },
      { "GetClassName", 2, {}, "const char *GetClassName ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclSetStringResult(interp, op->GetClassName());
          return TCL_OK;
        } },
      { "IsA", 3, { "string" }, "int IsA (const char *name);",
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          vtkTclSetIntResult(interp, op->IsA(argv[2]));
          return TCL_OK;
        } },
      { "NewInstance", 2, {}, "vtkKWPushButtonWithLabel *NewInstance ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, op->NewInstance(), "vtkKWPushButtonWithLabel");
          return TCL_OK;
        } },
      { "SafeDownCast", 3, { "vtkObject" },
        "vtkKWPushButtonWithLabel *SafeDownCast (vtkObject* o);",
        [](Op *, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *o = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          vtkTclGetObjectFromPointer(interp, Op::SafeDownCast(o), "vtkKWPushButtonWithLabel");
          return TCL_OK;
        } },
      { "GetWidget", 2, {}, "vtkKWPushButton *GetWidget ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, op->GetWidget(), "vtkKWPushButton");
          return TCL_OK;
        } },
    },
  };
  return binding;
}
} // namespace

int vtkKWPushButtonWithLabelCppCommand(vtkKWPushButtonWithLabel *op, Tcl_Interp *interp, int argc,
                                       char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWPushButtonWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWPushButtonWithLabelCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWPushButtonWithLabelNewCommand()
{
  return vtkTclNewObject<Op>();
}
