// vtkKWMenuTcl: the script binding of vtkKWMenu, a table of its methods.
#include "vtkKWMenuTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWMenu;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Two entries share the name AddCommand, with counts 3 and 5, so a call is matched by its number
  // of words: the label alone, or the label, an object and a method.
  static const vtkTclClass<Op> binding = {
    "vtkKWMenu",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWMenuCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWMenu"),
      {
        { "AddCommand",
          3,
          { "string" },
          "int AddCommand (const char *label);",
          // The member's defaults give the other two arguments, which a
          // member pointer cannot carry.
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            // argv[0] and argv[1] are the object and method words, so argv[2] is the first
            // argument; the new index, or -1, becomes the script result.
            vtkTclSetIntResult(interp, op->AddCommand(argv[2]));
            return TCL_OK;
          } },
        { "AddCommand",
          5,
          { "string", "vtkObject", "string" },
          "int AddCommand (const char *label, vtkObject *object, const char *method);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            bool ok = false;
            // ok tells whether argv[3] converted to a vtkObject. When it did not, the handler
            // returns vtkTclPassOver and does not call the method.
            auto *object = vtkTclGetObjectArg<vtkObject>(interp, argv[3], "vtkObject", ok);
            if (!ok)
            {
              return vtkTclPassOver;
            }
            // argv[4] is the method name that goes into the item's command.
            vtkTclSetIntResult(interp, op->AddCommand(argv[2], object, argv[4]));
            return TCL_OK;
          } },
        { "AddSeparator", 2, {}, "int AddSeparator ();", vtkTclIntGetter<Op, &Op::AddSeparator> },
        { "AddCascade",
          4,
          { "string", "vtkKWMenu" },
          "int AddCascade (const char *label, vtkKWMenu *submenu);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            bool ok = false;
            // Makes the same check for the submenu argument, which must convert to a vtkKWMenu.
            auto *submenu = vtkTclGetObjectArg<vtkKWMenu>(interp, argv[3], "vtkKWMenu", ok);
            if (!ok)
            {
              return vtkTclPassOver;
            }
            vtkTclSetIntResult(interp, op->AddCascade(argv[2], submenu));
            return TCL_OK;
          } },
        { "GetNumberOfItems",
          2,
          {},
          "int GetNumberOfItems ();",
          vtkTclIntGetter<Op, &Op::GetNumberOfItems> },
        { "SetItemCommand",
          5,
          { "int", "vtkObject", "string" },
          "void SetItemCommand (int index, vtkObject *object, const char *method);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int index = 0;
            bool ok = false;
            auto *object = vtkTclGetObjectArg<vtkObject>(interp, argv[3], "vtkObject", ok);
            // The object is converted before the index; if either fails, the handler passes over
            // and leaves the menu untouched.
            if (!ok || !vtkTclGetIntArg(argv[2], index))
            {
              return vtkTclPassOver;
            }
            op->SetItemCommand(index, object, argv[4]);
            // The method returns nothing, so the result is cleared and the script gets an empty
            // result.
            Tcl_ResetResult(interp);
            return TCL_OK;
          } },
        { "SetItemAccelerator",
          4,
          { "int", "string" },
          "void SetItemAccelerator (int index, const char *accelerator);",
          vtkTclIndexedTextSetter<Op, &Op::SetItemAccelerator> },
        { "GetItemLabel",
          3,
          { "int" },
          "const char *GetItemLabel (int index);",
          vtkTclIndexedTextGetter<Op, &Op::GetItemLabel> },
        { "GetItemCommand",
          3,
          { "int" },
          "const char *GetItemCommand (int index);",
          vtkTclIndexedTextGetter<Op, &Op::GetItemCommand> },
        { "GetItemAccelerator",
          3,
          { "int" },
          "const char *GetItemAccelerator (int index);",
          vtkTclIndexedTextGetter<Op, &Op::GetItemAccelerator> },
        { "GetItemIsSeparator",
          3,
          { "int" },
          "int GetItemIsSeparator (int index);",
          vtkTclIntToInt<Op, &Op::GetItemIsSeparator> },
        { "InvokeItem",
          3,
          { "int" },
          "void InvokeItem (int index);",
          vtkTclIntSetter<Op, &Op::InvokeItem> },
        { "DeleteAllItems",
          2,
          {},
          "void DeleteAllItems ();",
          vtkTclVoidMethod<Op, &Op::DeleteAllItems> },
      }),
  };
  return binding;
}
} // namespace

// Dispatches through the table from Binding(), which also names vtkKWWidgetCppCommand for the
// methods of the base class.
int vtkKWMenuCppCommand(vtkKWMenu *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The procedure of each menu's Tcl command; it forwards cd and argv to vtkKWMenuCppCommand.
int vtkKWMenuCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWMenu, vtkKWMenuCppCommand>(cd, interp, argc, argv);
}

// Creates a vtkKWMenu for a script and returns it as ClientData.
ClientData vtkKWMenuNewCommand()
{
  return vtkTclNewObject<vtkKWMenu>();
}
