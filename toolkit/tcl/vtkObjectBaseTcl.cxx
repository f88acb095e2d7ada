// vtkObjectBaseTcl: the root binding, which ends every call no binding serves.
#include "vtkObjectBaseTcl.h"

#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkObjectBase;
constexpr char ObjectBaseClass[] = "vtkObjectBase";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkObjectBase",
    nullptr,
    nullptr,
    vtkObjectBaseCommand,
    {
      { "GetClassName",
        2,
        {},
        "const char *GetClassName ();",
        vtkTclTextGetter<Op, &Op::GetClassName> },
      { "IsA", 3, { "string" }, "int IsA (const char *name);", vtkTclTextToInt<Op, &Op::IsA> },
      { "IsTypeOf",
        3,
        { "string" },
        "static int IsTypeOf (const char *name);",
        vtkTclTextToInt<Op, &Op::IsTypeOf> },
      { "Delete", 2, {}, "virtual void Delete ();", vtkTclVoidMethod<Op, &Op::Delete> },
      { "Register",
        3,
        { "vtkObjectBase" },
        "virtual void Register (vtkObjectBase *o);",
        vtkTclObjectSetter<Op, vtkObjectBase, &Op::Register, ObjectBaseClass> },
      { "UnRegister",
        3,
        { "vtkObjectBase" },
        "virtual void UnRegister (vtkObjectBase *o);",
        // The result is emptied before the call, so what the observers of
        // the object's deletion leave in it stays.
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *o = vtkTclGetObjectArg<vtkObjectBase>(interp, argv[2], "vtkObjectBase", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          Tcl_ResetResult(interp);
          op->UnRegister(o);
          return TCL_OK;
        } },
      { "GetReferenceCount",
        2,
        {},
        "int GetReferenceCount ();",
        vtkTclIntGetter<Op, &Op::GetReferenceCount> },
      { "SetReferenceCount",
        3,
        { "int" },
        "void SetReferenceCount (int count);",
        vtkTclIntSetter<Op, &Op::SetReferenceCount> },
      { "Print", 2, {}, "void Print (ostream &os);", vtkTclPrintMethod<Op, &Op::Print> },
      { "PrintRevisions",
        2,
        {},
        "void PrintRevisions (ostream &os);",
        vtkTclPrintMethod<Op, &Op::PrintRevisions> },
    },
  };
  return binding;
}
} // namespace

int vtkObjectBaseCppCommand(vtkObjectBase *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkObjectBaseCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkObjectBase, vtkObjectBaseCppCommand>(cd, interp, argc, argv);
}
