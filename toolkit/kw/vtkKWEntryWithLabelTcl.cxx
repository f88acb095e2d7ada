#include "vtkKWEntryWithLabelTcl.h"

#include "vtkKWEntry.h"
#include "vtkKWWidgetWithLabelTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWEntryWithLabel;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetWithLabelCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWEntryWithLabel",
    "vtkKWWidgetWithLabel",
    Super,
    vtkKWEntryWithLabelCommand,
    {
      { "New", 2, {}, "static vtkKWEntryWithLabel *New ();",
        [](Op *, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, Op::New(), "vtkKWEntryWithLabel");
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
      { "NewInstance", 2, {}, "vtkKWEntryWithLabel *NewInstance ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, op->NewInstance(), "vtkKWEntryWithLabel");
          return TCL_OK;
        } },
      { "SafeDownCast", 3, { "vtkObject" }, "vtkKWEntryWithLabel *SafeDownCast (vtkObject* o);",
        [](Op *, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *o = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          vtkTclGetObjectFromPointer(interp, Op::SafeDownCast(o), "vtkKWEntryWithLabel");
          return TCL_OK;
        } },
      { "GetWidget", 2, {}, "vtkKWEntry *GetWidget ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, op->GetWidget(), "vtkKWEntry");
          return TCL_OK;
        } },
    },
  };
  return binding;
}
} // namespace

int vtkKWEntryWithLabelCppCommand(vtkKWEntryWithLabel *op, Tcl_Interp *interp, int argc,
                                  char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWEntryWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWEntryWithLabelCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWEntryWithLabelNewCommand()
{
  return vtkTclNewObject<Op>();
}
