// The script binding of the label table: its callbacks and what tests read.

#include "vtkKWLabelTableTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWLabelTable;

// Builds the method table once, on first call, as a function-local static; each entry holds the
// script name, the expected argc (counting the object and method words), the argument types, the
// signature and the handler.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWLabelTable",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWLabelTableCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWLabelTable"),
      {
        { "SortBy", 3, { "int" }, "virtual void SortBy (int column);",
          vtkTclIntSetter<Op, &Op::SortBy> },
        { "GetSortColumn", 2, {}, "int GetSortColumn ();", vtkTclIntGetter<Op, &Op::GetSortColumn> },
        { "GetSortAscending", 2, {}, "int GetSortAscending ();",
          vtkTclIntGetter<Op, &Op::GetSortAscending> },
        { "HeadingCallback", 3, { "int" }, "void HeadingCallback (int column);",
          vtkTclIntSetter<Op, &Op::HeadingCallback> },
        { "ToggleCallback", 2, {}, "void ToggleCallback ();",
          vtkTclVoidMethod<Op, &Op::ToggleCallback> },
        { "ShowOnlyCallback", 2, {}, "void ShowOnlyCallback ();",
          vtkTclVoidMethod<Op, &Op::ShowOnlyCallback> },
        { "ShowAllCallback", 2, {}, "void ShowAllCallback ();",
          vtkTclVoidMethod<Op, &Op::ShowAllCallback> },
        { "RowMenuCallback", 6, { "int", "int", "int", "int" },
          "void RowMenuCallback (int x, int y, int rootX, int rootY);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            // RowMenuCallback takes four integers, which the stock forms do not cover, so argv[2]
            // to argv[5], after the object and method words, are parsed here.
            int v[4] = { 0, 0, 0, 0 };
            for (int n = 0; n < 4; ++n)
            {
              if (!vtkTclGetIntArg(argv[2 + n], v[n]))
              {
                // Any argument that is not an integer returns vtkTclPassOver without calling the
                // method.
                return vtkTclPassOver;
              }
            }
            op->RowMenuCallback(v[0], v[1], v[2], v[3]);
            return vtkTclEmptyResult(interp);
          } },
        { "ShowOnlyLabelCallback", 3, { "int" }, "void ShowOnlyLabelCallback (int value);",
          vtkTclIntSetter<Op, &Op::ShowOnlyLabelCallback> },
        { "ToggleLabelCallback", 3, { "int" }, "void ToggleLabelCallback (int value);",
          vtkTclIntSetter<Op, &Op::ToggleLabelCallback> },
        { "GetRowMenuName", 2, {}, "const char *GetRowMenuName ();",
          vtkTclTextGetter<Op, &Op::GetRowMenuName> },
        { "GetTreeName", 2, {}, "const char *GetTreeName ();",
          vtkTclTextGetter<Op, &Op::GetTreeName> },
      }),
  };
  return binding;
}
} // namespace

int vtkKWLabelTableCppCommand(vtkKWLabelTable *op, Tcl_Interp *interp, int argc, char *argv[])
{
  // Looks the method word up in the shared table and runs its handler.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWLabelTableCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // Command proc of each script object; cd holds the object that vtkKWLabelTableNewCommand made.
  return vtkTclObjectCommand<Op, vtkKWLabelTableCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWLabelTableNewCommand()
{
  // Makes the C++ object behind a script-side "vtkKWLabelTable" creation.
  return vtkTclNewObject<Op>();
}
