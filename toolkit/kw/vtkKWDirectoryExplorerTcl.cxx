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
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWDirectoryExplorer"),
      {
        { "OpenDirectory",
          3,
          { "string" },
          "int OpenDirectory (const char *path);",
          PathToInt<Op, &Op::OpenDirectory> },
        { "GetSelectedDirectory",
          2,
          {},
          "const char *GetSelectedDirectory ();",
          GetPath<Op, &Op::GetSelectedDirectory> },
        { "GoBack", 2, {}, "void GoBack ();", Call<Op, &Op::GoBack> },
        { "GoForward", 2, {}, "void GoForward ();", Call<Op, &Op::GoForward> },
        { "GoUp", 2, {}, "void GoUp ();", Call<Op, &Op::GoUp> },
        { "CanGoBack", 2, {}, "int CanGoBack ();", GetIntConst<Op, &Op::CanGoBack> },
        { "CanGoForward", 2, {}, "int CanGoForward ();", GetIntConst<Op, &Op::CanGoForward> },
        { "CreateNewFolder", 2, {}, "int CreateNewFolder ();", GetInt<Op, &Op::CreateNewFolder> },
        { "Refresh", 2, {}, "void Refresh ();", Call<Op, &Op::Refresh> },
        { "GetTreeviewName",
          2,
          {},
          "const char *GetTreeviewName ();",
          GetText<Op, &Op::GetTreeviewName> },
        { "SelectionChangedCallback",
          2,
          {},
          "void SelectionChangedCallback ();",
          Call<Op, &Op::SelectionChangedCallback> },
        { "OpenNodeCallback", 2, {}, "void OpenNodeCallback ();", Call<Op, &Op::OpenNodeCallback> },
      }),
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
  return vtkTclObjectCommand<vtkKWDirectoryExplorer, vtkKWDirectoryExplorerCppCommand>(cd, interp,
                                                                                       argc, argv);
}

ClientData vtkKWDirectoryExplorerNewCommand()
{
  return vtkTclNewObject<vtkKWDirectoryExplorer>();
}
