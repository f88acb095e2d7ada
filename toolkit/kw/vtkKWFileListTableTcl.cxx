#include "vtkKWFileListTableTcl.h"

#include "vtkKWFileBrowserTclHelpers.h"
#include "vtkKWWidgetTcl.h"

namespace
{
using Op = vtkKWFileListTable;
using namespace vtkKWFileBrowserTcl;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetCppCommand(op, interp, argc, argv);
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWFileListTable",
    "vtkKWWidget",
    Super,
    vtkKWFileListTableCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWFileListTable"),
      {
        { "ShowDirectory",
          3,
          { "string" },
          "void ShowDirectory (const char *dir);",
          SetPath<Op, &Op::ShowDirectory> },
        { "GetParentDirectory",
          2,
          {},
          "const char *GetParentDirectory ();",
          GetPath<Op, &Op::GetParentDirectory> },
        { "Refresh", 2, {}, "void Refresh ();", Call<Op, &Op::Refresh> },
        { "FilterFilesByExtensions",
          3,
          { "string" },
          "void FilterFilesByExtensions (const char *extensions);",
          SetText<Op, &Op::FilterFilesByExtensions> },
        { "GetFileExtensions",
          2,
          {},
          "const char *GetFileExtensions ();",
          GetText<Op, &Op::GetFileExtensions> },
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
        { "GetNumberOfSelectedFileNames",
          2,
          {},
          "int GetNumberOfSelectedFileNames ();",
          GetInt<Op, &Op::GetNumberOfSelectedFileNames> },
        { "GetNthSelectedFileName",
          3,
          { "int" },
          "const char *GetNthSelectedFileName (int i);",
          GetNthPath<Op, &Op::GetNthSelectedFileName> },
        { "SelectFileName",
          3,
          { "string" },
          "int SelectFileName (const char *path);",
          PathToInt<Op, &Op::SelectFileName> },
        { "ClearSelection", 2, {}, "void ClearSelection ();", Call<Op, &Op::ClearSelection> },
        { "GetNumberOfFileNames",
          2,
          {},
          "int GetNumberOfFileNames ();",
          GetIntConst<Op, &Op::GetNumberOfFileNames> },
        { "GetNthFileName",
          3,
          { "int" },
          "const char *GetNthFileName (int i);",
          GetNthPath<Op, &Op::GetNthFileName> },
        { "SortByColumn",
          4,
          { "int", "int" },
          "void SortByColumn (int column, int ascending);",
          SetInt2<Op, &Op::SortByColumn> },
        { "GetSortColumn", 2, {}, "int GetSortColumn ();", GetIntConst<Op, &Op::GetSortColumn> },
        { "GetSortAscending",
          2,
          {},
          "int GetSortAscending ();",
          GetIntConst<Op, &Op::GetSortAscending> },
        { "GetTreeviewName",
          2,
          {},
          "const char *GetTreeviewName ();",
          GetText<Op, &Op::GetTreeviewName> },
        { "HeadingCallback",
          3,
          { "int" },
          "void HeadingCallback (int column);",
          SetInt<Op, &Op::HeadingCallback> },
        { "DoubleClickCallback",
          4,
          { "int", "int" },
          "void DoubleClickCallback (int x, int y);",
          SetInt2<Op, &Op::DoubleClickCallback> },
        { "ReturnCallback", 2, {}, "void ReturnCallback ();", Call<Op, &Op::ReturnCallback> },
        { "BackSpaceCallback",
          2,
          {},
          "void BackSpaceCallback ();",
          Call<Op, &Op::BackSpaceCallback> },
        { "SelectionChangedCallback",
          2,
          {},
          "void SelectionChangedCallback ();",
          Call<Op, &Op::SelectionChangedCallback> },
      }),
  };
  return binding;
}
} // namespace

int vtkKWFileListTableCppCommand(vtkKWFileListTable *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWFileListTableCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWFileListTable, vtkKWFileListTableCppCommand>(cd, interp, argc,
                                                                               argv);
}

ClientData vtkKWFileListTableNewCommand()
{
  return vtkTclNewObject<vtkKWFileListTable>();
}
