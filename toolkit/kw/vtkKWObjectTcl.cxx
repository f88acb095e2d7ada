// vtkKWObjectTcl: the script binding of vtkKWObject, a table of its methods.
#include "vtkKWObjectTcl.h"

#include "vtkKWApplication.h"
#include "vtkObjectTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWObject;
constexpr char ApplicationClass[] = "vtkKWApplication";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWObject",
    "vtkObject",
    vtkTclBaseCommand<Op, vtkObjectCppCommand>,
    vtkKWObjectCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWObject"),
      {
        { "GetApplication",
          2,
          {},
          "virtual vtkKWApplication *GetApplication ();",
          vtkTclObjectGetter<Op, &Op::GetApplication, ApplicationClass> },
        { "SetApplication",
          3,
          { "vtkKWApplication" },
          "virtual void SetApplication (vtkKWApplication *);",
          vtkTclObjectSetter<Op, vtkKWApplication, &Op::SetApplication, ApplicationClass> },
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
