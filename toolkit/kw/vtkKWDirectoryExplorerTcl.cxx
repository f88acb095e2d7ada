#include "vtkKWDirectoryExplorerTcl.h"

#include "vtkKWFileBrowserTclHelpers.h"
#include "vtkKWWidgetTcl.h"

namespace
{
using Op = vtkKWDirectoryExplorer;
using namespace vtkKWFileBrowserTcl;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWDirectoryExplorer",
    "vtkKWWidget",
    Super,
    vtkKWDirectoryExplorerCommand,
    {
      { "New", 2, {}, "static vtkKWDirectoryExplorer *New ();",
        [](Op *, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, vtkKWDirectoryExplorer::New(),
                                     "vtkKWDirectoryExplorer");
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
      { "NewInstance", 2, {}, "vtkKWDirectoryExplorer *NewInstance ();",
        [](Op *op, Tcl_Interp *interp, int, char **) {
          vtkTclGetObjectFromPointer(interp, op->NewInstance(), "vtkKWDirectoryExplorer");
          return TCL_OK;
        } },
      { "SafeDownCast", 3, { "vtkObject" },
        "vtkKWDirectoryExplorer *SafeDownCast (vtkObject* o);",
        [](Op *, Tcl_Interp *interp, int, char **argv) {
          bool ok = false;
          auto *o = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
          if (!ok)
          {
            return vtkTclPassOver;
          }
          vtkTclGetObjectFromPointer(interp, vtkKWDirectoryExplorer::SafeDownCast(o),
                                     "vtkKWDirectoryExplorer");
          return TCL_OK;
        } },
      { "OpenDirectory", 3, { "string" }, "int OpenDirectory (const char *path);",
        PathToInt<Op, &Op::OpenDirectory> },
      { "GetSelectedDirectory", 2, {}, "const char *GetSelectedDirectory ();",
        GetPath<Op, &Op::GetSelectedDirectory> },
      { "GoBack", 2, {}, "void GoBack ();", Call<Op, &Op::GoBack> },
      { "GoForward", 2, {}, "void GoForward ();", Call<Op, &Op::GoForward> },
      { "GoUp", 2, {}, "void GoUp ();", Call<Op, &Op::GoUp> },
      { "CanGoBack", 2, {}, "int CanGoBack ();", GetIntConst<Op, &Op::CanGoBack> },
      { "CanGoForward", 2, {}, "int CanGoForward ();", GetIntConst<Op, &Op::CanGoForward> },
      { "CreateNewFolder", 2, {}, "int CreateNewFolder ();", GetInt<Op, &Op::CreateNewFolder> },
      { "Refresh", 2, {}, "void Refresh ();", Call<Op, &Op::Refresh> },
      { "GetTreeviewName", 2, {}, "const char *GetTreeviewName ();",
        GetText<Op, &Op::GetTreeviewName> },
      { "SelectionChangedCallback", 2, {}, "void SelectionChangedCallback ();",
        Call<Op, &Op::SelectionChangedCallback> },
      { "OpenNodeCallback", 2, {}, "void OpenNodeCallback ();",
        Call<Op, &Op::OpenNodeCallback> },
    },
  };
  return binding;
}
} // namespace

int vtkKWDirectoryExplorerCppCommand(vtkKWDirectoryExplorer *op, Tcl_Interp *interp, int argc,
                                     char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWDirectoryExplorerCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWDirectoryExplorer, vtkKWDirectoryExplorerCppCommand>(
    cd, interp, argc, argv);
}

ClientData vtkKWDirectoryExplorerNewCommand()
{
  return vtkTclNewObject<vtkKWDirectoryExplorer>();
}
