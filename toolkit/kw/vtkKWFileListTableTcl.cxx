// vtkKWFileListTableTcl: the script binding of vtkKWFileListTable, a table of its methods.
#include "vtkKWFileListTableTcl.h"

#include "vtkKWFileBrowserUtilities.h"
#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWFileListTable;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on the first call, as a function-local static. Each entry gives the script name, a
  // count two more than the parameter count (Refresh takes none and has 2, SortByColumn takes two
  // ints and has 4), the parameter types, the C++ signature as text and the form that calls the
  // member. Entries that carry paths (ShowDirectory, GetParentDirectory, SelectFileName and both
  // Nth getters) pass their text through FromScriptText or ToScriptText; the extensions and the
  // treeview name skip them. The five binding callbacks are in the table too, so scripts can call
  // them by name.
  static const vtkTclClass<Op> binding = {
    "vtkKWFileListTable",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWFileListTableCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWFileListTable"),
      {
        { "ShowDirectory",
          3,
          { "string" },
          "void ShowDirectory (const char *dir);",
          vtkTclTextSetter<Op, &Op::ShowDirectory, vtkKWFileBrowserUtilities::FromScriptText> },
        { "GetParentDirectory",
          2,
          {},
          "const char *GetParentDirectory ();",
          vtkTclTextGetter<Op, &Op::GetParentDirectory, vtkKWFileBrowserUtilities::ToScriptText> },
        { "Refresh", 2, {}, "void Refresh ();", vtkTclVoidMethod<Op, &Op::Refresh> },
        { "FilterFilesByExtensions",
          3,
          { "string" },
          "void FilterFilesByExtensions (const char *extensions);",
          vtkTclTextSetter<Op, &Op::FilterFilesByExtensions> },
        { "GetFileExtensions",
          2,
          {},
          "const char *GetFileExtensions ();",
          vtkTclTextGetter<Op, &Op::GetFileExtensions> },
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
        { "GetNumberOfSelectedFileNames",
          2,
          {},
          "int GetNumberOfSelectedFileNames ();",
          vtkTclIntGetter<Op, &Op::GetNumberOfSelectedFileNames> },
        { "GetNthSelectedFileName",
          3,
          { "int" },
          "const char *GetNthSelectedFileName (int i);",
          vtkTclIndexedTextGetter<Op, &Op::GetNthSelectedFileName,
                                  vtkKWFileBrowserUtilities::ToScriptText> },
        { "SelectFileName",
          3,
          { "string" },
          "int SelectFileName (const char *path);",
          vtkTclTextToInt<Op, &Op::SelectFileName, vtkKWFileBrowserUtilities::FromScriptText> },
        { "ClearSelection",
          2,
          {},
          "void ClearSelection ();",
          vtkTclVoidMethod<Op, &Op::ClearSelection> },
        { "GetNumberOfFileNames",
          2,
          {},
          "int GetNumberOfFileNames ();",
          vtkTclIntGetter<Op, &Op::GetNumberOfFileNames> },
        { "GetNthFileName",
          3,
          { "int" },
          "const char *GetNthFileName (int i);",
          vtkTclIndexedTextGetter<Op, &Op::GetNthFileName,
                                  vtkKWFileBrowserUtilities::ToScriptText> },
        { "SortByColumn",
          4,
          { "int", "int" },
          "void SortByColumn (int column, int ascending);",
          vtkTclIntPairSetter<Op, &Op::SortByColumn> },
        { "GetSortColumn",
          2,
          {},
          "int GetSortColumn ();",
          vtkTclIntGetter<Op, &Op::GetSortColumn> },
        { "GetSortAscending",
          2,
          {},
          "int GetSortAscending ();",
          vtkTclIntGetter<Op, &Op::GetSortAscending> },
        { "GetTreeviewName",
          2,
          {},
          "const char *GetTreeviewName ();",
          vtkTclTextGetter<Op, &Op::GetTreeviewName> },
        { "HeadingCallback",
          3,
          { "int" },
          "void HeadingCallback (int column);",
          vtkTclIntSetter<Op, &Op::HeadingCallback> },
        { "DoubleClickCallback",
          4,
          { "int", "int" },
          "void DoubleClickCallback (int x, int y);",
          vtkTclIntPairSetter<Op, &Op::DoubleClickCallback> },
        { "ReturnCallback",
          2,
          {},
          "void ReturnCallback ();",
          vtkTclVoidMethod<Op, &Op::ReturnCallback> },
        { "BackSpaceCallback",
          2,
          {},
          "void BackSpaceCallback ();",
          vtkTclVoidMethod<Op, &Op::BackSpaceCallback> },
        { "SelectionChangedCallback",
          2,
          {},
          "void SelectionChangedCallback ();",
          vtkTclVoidMethod<Op, &Op::SelectionChangedCallback> },
      }),
  };
  // Returns a reference to the static, which stays valid for the rest of the program; the dispatch
  // below reads the table only through this function.
  return binding;
}
} // namespace

// The typed command takes the object already as a vtkKWFileListTable pointer; a binding names this
// form as its base command, as this one names vtkKWWidgetCppCommand.
int vtkKWFileListTableCppCommand(vtkKWFileListTable *op, Tcl_Interp *interp, int argc, char *argv[])
{
  // Hands the table, object, interpreter and words to vtkTclDispatch unchanged and returns its
  // result code as is.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// Has the shape of a Tcl command procedure, with the object carried in cd; it is the command that
// Binding() names for this class.
int vtkKWFileListTableCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // The template arguments give the class that cd is taken as and the typed command the call goes
  // on to.
  return vtkTclObjectCommand<vtkKWFileListTable, vtkKWFileListTableCppCommand>(cd, interp, argc,
                                                                               argv);
}

// Makes a new vtkKWFileListTable and returns it as ClientData, the type the object command takes
// as cd.
ClientData vtkKWFileListTableNewCommand()
{
  return vtkTclNewObject<vtkKWFileListTable>();
}
