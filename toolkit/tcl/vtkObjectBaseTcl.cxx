#include "vtkObjectBaseTcl.h"

#include "vtkTclBinding.h"

#include <sstream>

namespace
{
using Op = vtkObjectBase;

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
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclSetStringResult(interp, op->GetClassName());
          return TCL_OK;
        } },
      { "IsA",
        3,
        { "string" },
        "int IsA (const char *name);",
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          vtkTclSetIntResult(interp, op->IsA(argv[2]));
          return TCL_OK;
        } },
      { "IsTypeOf",
        3,
        { "string" },
        "static int IsTypeOf (const char *name);",
        [](Op *, Tcl_Interp *interp, int, char **argv) {
          vtkTclSetIntResult(interp, vtkObjectBase::IsTypeOf(argv[2]));
          return TCL_OK;
        } },
      { "Delete",
        2,
        {},
        "virtual void Delete ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          op->Delete();
          Tcl_ResetResult(interp);
          return TCL_OK;
        } },
      { "Register",
        3,
        { "vtkObjectBase" },
        "virtual void Register (vtkObjectBase *o);",
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *o = vtkTclGetObjectArg<vtkObjectBase>(interp, argv[2], "vtkObjectBase", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          op->Register(o);
          Tcl_ResetResult(interp);
          return TCL_OK;
        } },
      { "UnRegister",
        3,
        { "vtkObjectBase" },
        "virtual void UnRegister (vtkObjectBase *o);",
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
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclSetIntResult(interp, op->GetReferenceCount());
          return TCL_OK;
        } },
      { "SetReferenceCount",
        3,
        { "int" },
        "void SetReferenceCount (int count);",
        [](Op *op, Tcl_Interp *interp, int, char **argv) {
          int count = 0;
          if (!vtkTclGetIntArg(argv[2], count))
          {
            return vtkTclPassOver;
          }
          op->SetReferenceCount(count);
          Tcl_ResetResult(interp);
          return TCL_OK;
        } },
      { "Print",
        2,
        {},
        "void Print (ostream &os);",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          std::ostringstream os;
          op->Print(os);
          vtkTclSetStringResult(interp, os.str());
          return TCL_OK;
        } },
      { "PrintRevisions",
        2,
        {},
        "void PrintRevisions (ostream &os);",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          std::ostringstream os;
          op->PrintRevisions(os);
          vtkTclSetStringResult(interp, os.str());
          return TCL_OK;
        } },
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
