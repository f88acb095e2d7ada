// vtkKWDirectoryExplorerTcl: the script binding of vtkKWDirectoryExplorer.
#include "vtkKWDirectoryExplorerTcl.h"

#include "vtkKWFileBrowserUtilities.h"
#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWDirectoryExplorer;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWDirectoryExplorer",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWDirectoryExplorerCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWDirectoryExplorer"),
      {
        { "OpenDirectory",
          3,
          { "string" },
          "int OpenDirectory (const char *path);",
          vtkTclTextToInt<Op, &Op::OpenDirectory, vtkKWFileBrowserUtilities::FromScriptText> },
        { "GetSelectedDirectory",
          2,
          {},
          "const char *GetSelectedDirectory ();",
          vtkTclTextGetter<Op, &Op::GetSelectedDirectory,
                           vtkKWFileBrowserUtilities::ToScriptText> },
        { "GoBack", 2, {}, "void GoBack ();", vtkTclVoidMethod<Op, &Op::GoBack> },
        { "GoForward", 2, {}, "void GoForward ();", vtkTclVoidMethod<Op, &Op::GoForward> },
        { "GoUp", 2, {}, "void GoUp ();", vtkTclVoidMethod<Op, &Op::GoUp> },
        { "CanGoBack", 2, {}, "int CanGoBack ();", vtkTclIntGetter<Op, &Op::CanGoBack> },
        { "CanGoForward", 2, {}, "int CanGoForward ();", vtkTclIntGetter<Op, &Op::CanGoForward> },
        { "CreateNewFolder",
          2,
          {},
          "int CreateNewFolder ();",
          vtkTclIntGetter<Op, &Op::CreateNewFolder> },
        { "Refresh", 2, {}, "void Refresh ();", vtkTclVoidMethod<Op, &Op::Refresh> },
        { "GetTreeviewName",
          2,
          {},
          "const char *GetTreeviewName ();",
          vtkTclTextGetter<Op, &Op::GetTreeviewName> },
        { "SelectionChangedCallback",
          2,
          {},
          "void SelectionChangedCallback ();",
          vtkTclVoidMethod<Op, &Op::SelectionChangedCallback> },
        { "OpenNodeCallback",
          2,
          {},
          "void OpenNodeCallback ();",
          vtkTclVoidMethod<Op, &Op::OpenNodeCallback> },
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
