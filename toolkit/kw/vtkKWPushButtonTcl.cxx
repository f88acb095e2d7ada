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
    {
      { "New", 2, {}, "static vtkKWPushButton *New ();",
        [](Op *, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, Op::New(), "vtkKWPushButton");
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
      { "NewInstance", 2, {}, "vtkKWPushButton *NewInstance ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, op->NewInstance(), "vtkKWPushButton");
          return TCL_OK;
        } },
      { "SafeDownCast", 3, { "vtkObject" }, "vtkKWPushButton *SafeDownCast (vtkObject* o);",
        [](Op *, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *o = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          vtkTclGetObjectFromPointer(interp, Op::SafeDownCast(o), "vtkKWPushButton");
          return TCL_OK;
        } },
      { "SetText", 3, { "string" }, "virtual void SetText (const char *text);",
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          op->SetText(argv[2]);
          return Done(interp);
        } },
      { "GetText", 2, {}, "const char *GetText ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclSetStringResult(interp, op->GetText());
          return TCL_OK;
        } },
      { "SetCommand", 4, { "vtkObject", "string" },
        "virtual void SetCommand (vtkObject *object, const char *method);",
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *object = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          op->SetCommand(object, argv[3]);
          return Done(interp);
        } },
    },
  };
  return binding;
}
} // namespace

int vtkKWPushButtonCppCommand(vtkKWPushButton *op, Tcl_Interp *interp, int argc,
                              char *argv[])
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
