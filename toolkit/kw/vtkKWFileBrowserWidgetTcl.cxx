#include "vtkKWFileBrowserWidgetTcl.h"

#include "vtkKWDirectoryExplorer.h"
#include "vtkKWFileBrowserTclHelpers.h"
#include "vtkKWFileListTable.h"
#include "vtkKWWidgetTcl.h"

namespace
{
using Op = vtkKWFileBrowserWidget;
using namespace vtkKWFileBrowserTcl;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWFileBrowserWidget",
    "vtkKWWidget",
    Super,
    vtkKWFileBrowserWidgetCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWFileBrowserWidget"),
                          {
                            { "SetFavoriteDirectoriesFrameVisibility",
                              3,
                              { "int" },
                              "void SetFavoriteDirectoriesFrameVisibility (int visible);",
                              SetInt<Op, &Op::SetFavoriteDirectoriesFrameVisibility> },
                            { "GetFavoriteDirectoriesFrameVisibility",
                              2,
                              {},
                              "int GetFavoriteDirectoriesFrameVisibility ();",
                              GetIntConst<Op, &Op::GetFavoriteDirectoriesFrameVisibility> },
                            { "SetFileListTableVisibility",
                              3,
                              { "int" },
                              "void SetFileListTableVisibility (int visible);",
                              SetInt<Op, &Op::SetFileListTableVisibility> },
                            { "GetFileListTableVisibility",
                              2,
                              {},
                              "int GetFileListTableVisibility ();",
                              GetIntConst<Op, &Op::GetFileListTableVisibility> },
                            { "FilterFilesByExtensions",
                              3,
                              { "string" },
                              "void FilterFilesByExtensions (const char *extensions);",
                              SetText<Op, &Op::FilterFilesByExtensions> },
                            { "SetMultipleSelection",
                              3,
                              { "int" },
                              "void SetMultipleSelection (int on);",
                              SetInt<Op, &Op::SetMultipleSelection> },
                            { "GetMultipleSelection",
                              2,
                              {},
                              "int GetMultipleSelection ();",
                              GetIntConst<Op, &Op::GetMultipleSelection> },
                            { "MultipleSelectionOn",
                              2,
                              {},
                              "void MultipleSelectionOn ();",
                              Call<Op, &Op::MultipleSelectionOn> },
                            { "MultipleSelectionOff",
                              2,
                              {},
                              "void MultipleSelectionOff ();",
                              Call<Op, &Op::MultipleSelectionOff> },
                            { "OpenDirectory",
                              3,
                              { "string" },
                              "int OpenDirectory (const char *path);",
                              PathToInt<Op, &Op::OpenDirectory> },
                            { "SetFocusToDirectoryExplorer",
                              2,
                              {},
                              "void SetFocusToDirectoryExplorer ();",
                              Call<Op, &Op::SetFocusToDirectoryExplorer> },
                            { "SetFocusToFileListTable",
                              2,
                              {},
                              "void SetFocusToFileListTable ();",
                              Call<Op, &Op::SetFocusToFileListTable> },
                            { "GetFileListTable",
                              2,
                              {},
                              "vtkKWFileListTable *GetFileListTable ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclGetObjectFromPointer(interp, op->GetFileListTable(),
                                                           "vtkKWFileListTable");
                                return TCL_OK;
                              } },
                            { "GetDirectoryExplorer",
                              2,
                              {},
                              "vtkKWDirectoryExplorer *GetDirectoryExplorer ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclGetObjectFromPointer(interp, op->GetDirectoryExplorer(),
                                                           "vtkKWDirectoryExplorer");
                                return TCL_OK;
                              } },
                            { "GetHomeDirectory",
                              2,
                              {},
                              "const char *GetHomeDirectory ();",
                              GetPath<Op, &Op::GetHomeDirectory> },
                            { "FavoriteSelectedCallback",
                              2,
                              {},
                              "void FavoriteSelectedCallback ();",
                              Call<Op, &Op::FavoriteSelectedCallback> },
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
