// vtkKWFileBrowserWidgetTcl: the script binding of vtkKWFileBrowserWidget.
#include "vtkKWFileBrowserWidgetTcl.h"

#include "vtkKWDirectoryExplorer.h"
#include "vtkKWFileBrowserUtilities.h"
#include "vtkKWFileListTable.h"
#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWFileBrowserWidget;
constexpr char DirectoryExplorerClass[] = "vtkKWDirectoryExplorer";
constexpr char FileListTableClass[] = "vtkKWFileListTable";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWFileBrowserWidget",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWFileBrowserWidgetCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWFileBrowserWidget"),
      {
        { "SetFavoriteDirectoriesFrameVisibility",
          3,
          { "int" },
          "void SetFavoriteDirectoriesFrameVisibility (int visible);",
          vtkTclIntSetter<Op, &Op::SetFavoriteDirectoriesFrameVisibility> },
        { "GetFavoriteDirectoriesFrameVisibility",
          2,
          {},
          "int GetFavoriteDirectoriesFrameVisibility ();",
          vtkTclIntGetter<Op, &Op::GetFavoriteDirectoriesFrameVisibility> },
        { "SetFileListTableVisibility",
          3,
          { "int" },
          "void SetFileListTableVisibility (int visible);",
          vtkTclIntSetter<Op, &Op::SetFileListTableVisibility> },
        { "GetFileListTableVisibility",
          2,
          {},
          "int GetFileListTableVisibility ();",
          vtkTclIntGetter<Op, &Op::GetFileListTableVisibility> },
        { "FilterFilesByExtensions",
          3,
          { "string" },
          "void FilterFilesByExtensions (const char *extensions);",
          vtkTclTextSetter<Op, &Op::FilterFilesByExtensions> },
        { "SetMultipleSelection",
          3,
          { "int" },
          "void SetMultipleSelection (int on);",
          vtkTclIntSetter<Op, &Op::SetMultipleSelection> },
        { "GetMultipleSelection",
          2,
          {},
          "int GetMultipleSelection ();",
          vtkTclIntGetter<Op, &Op::GetMultipleSelection> },
        { "MultipleSelectionOn",
          2,
          {},
          "void MultipleSelectionOn ();",
          vtkTclVoidMethod<Op, &Op::MultipleSelectionOn> },
        { "MultipleSelectionOff",
          2,
          {},
          "void MultipleSelectionOff ();",
          vtkTclVoidMethod<Op, &Op::MultipleSelectionOff> },
        { "OpenDirectory",
          3,
          { "string" },
          "int OpenDirectory (const char *path);",
          vtkTclTextToInt<Op, &Op::OpenDirectory, vtkKWFileBrowserUtilities::FromScriptText> },
        { "SetFocusToDirectoryExplorer",
          2,
          {},
          "void SetFocusToDirectoryExplorer ();",
          vtkTclVoidMethod<Op, &Op::SetFocusToDirectoryExplorer> },
        { "SetFocusToFileListTable",
          2,
          {},
          "void SetFocusToFileListTable ();",
          vtkTclVoidMethod<Op, &Op::SetFocusToFileListTable> },
        { "GetFileListTable",
          2,
          {},
          "vtkKWFileListTable *GetFileListTable ();",
          vtkTclObjectGetter<Op, &Op::GetFileListTable, FileListTableClass> },
        { "GetDirectoryExplorer",
          2,
          {},
          "vtkKWDirectoryExplorer *GetDirectoryExplorer ();",
          vtkTclObjectGetter<Op, &Op::GetDirectoryExplorer, DirectoryExplorerClass> },
        { "GetHomeDirectory",
          2,
          {},
          "const char *GetHomeDirectory ();",
          vtkTclTextGetter<Op, &Op::GetHomeDirectory, vtkKWFileBrowserUtilities::ToScriptText> },
        { "FavoriteSelectedCallback",
          2,
          {},
          "void FavoriteSelectedCallback ();",
          vtkTclVoidMethod<Op, &Op::FavoriteSelectedCallback> },
      }),
  };
  return binding;
}
} // namespace

int vtkKWFileBrowserWidgetCppCommand(vtkKWFileBrowserWidget *op, Tcl_Interp *interp, int argc,
                                     char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWFileBrowserWidgetCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWFileBrowserWidget, vtkKWFileBrowserWidgetCppCommand>(cd, interp,
                                                                                       argc, argv);
}

ClientData vtkKWFileBrowserWidgetNewCommand()
{
  return vtkTclNewObject<vtkKWFileBrowserWidget>();
}
