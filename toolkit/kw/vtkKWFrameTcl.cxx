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
    {
      { "New", 2, {}, "static vtkKWFrame *New ();",
        [](Op *, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, vtkKWFrame::New(), "vtkKWFrame");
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
      { "NewInstance", 2, {}, "vtkKWFrame *NewInstance ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, op->NewInstance(), "vtkKWFrame");
          return TCL_OK;
        } },
      { "SafeDownCast", 3, { "vtkObject" }, "vtkKWFrame *SafeDownCast (vtkObject* o);",
        [](Op *, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *o = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          vtkTclGetObjectFromPointer(interp, vtkKWFrame::SafeDownCast(o), "vtkKWFrame");
          return TCL_OK;
        } },
      { "SetBackgroundColor", 5, { "double", "double", "double" },
        "void SetBackgroundColor (double r, double g, double b);",
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          double r = 0, g = 0, b = 0;
          if (!vtkTclGetDoubleArg(argv[2], r) || !vtkTclGetDoubleArg(argv[3], g) ||
              !vtkTclGetDoubleArg(argv[4], b))
          {
            return vtkTclPassOver;
          }
          op->SetBackgroundColor(r, g, b);
          Tcl_ResetResult(interp);
          return TCL_OK;
        } },
    },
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
