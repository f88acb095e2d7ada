// vtkKWTopLevelTcl: the script binding of vtkKWTopLevel, a table of its methods.
#include "vtkKWTopLevelTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWTopLevel;
// A named array rather than a string literal, because a string literal cannot be a template
// argument; the master window's setter and getter use it as the script class of the widget they
// pass.
constexpr char WidgetClass[] = "vtkKWWidget";

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on the first call, and kept for the rest of the program. The second field is the
  // base's name and the next is the base's C++ dispatch, vtkKWWidgetCppCommand. Each entry's count
  // is the number of words in the script call, counting the object and the method name: "SetTitle"
  // takes 3 words (object, method, text), and "SetSize" takes 4 words (object, method, width,
  // height).
  static const vtkTclClass<Op> binding = {
    "vtkKWTopLevel",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWTopLevelCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWTopLevel"),
      {
        { "SetTitle",
          3,
          { "string" },
          "virtual void SetTitle (const char *title);",
          vtkTclTextSetter<Op, &Op::SetTitle> },
        { "GetTitle", 2, {}, "const char *GetTitle ();", vtkTclTextGetter<Op, &Op::GetTitle> },
        { "SetMasterWindow",
          3,
          { "vtkKWWidget" },
          "void SetMasterWindow (vtkKWWidget *master);",
          vtkTclObjectSetter<Op, vtkKWWidget, &Op::SetMasterWindow, WidgetClass> },
        { "GetMasterWindow",
          2,
          {},
          "vtkKWWidget *GetMasterWindow ();",
          vtkTclObjectGetter<Op, &Op::GetMasterWindow, WidgetClass> },
        { "SetSize",
          4,
          { "int", "int" },
          "virtual void SetSize (int width, int height);",
          vtkTclIntPairSetter<Op, &Op::SetSize> },
        { "GetSize",
          2,
          {},
          "virtual void GetSize (int *width, int *height);",
          vtkTclIntPairGetter<Op, &Op::GetSize> },
        { "SetMinimumSize",
          4,
          { "int", "int" },
          "virtual void SetMinimumSize (int width, int height);",
          vtkTclIntPairSetter<Op, &Op::SetMinimumSize> },
        { "GetMinimumSize",
          2,
          {},
          "void GetMinimumSize (int *width, int *height);",
          vtkTclIntPairGetter<Op, &Op::GetMinimumSize> },
        { "SetDisplayPositionToDefault",
          2,
          {},
          "void SetDisplayPositionToDefault ();",
          vtkTclVoidMethod<Op, &Op::SetDisplayPositionToDefault> },
        { "SetDisplayPositionToMasterWindowCenter",
          2,
          {},
          "void SetDisplayPositionToMasterWindowCenter ();",
          vtkTclVoidMethod<Op, &Op::SetDisplayPositionToMasterWindowCenter> },
        { "SetDisplayPositionToMasterWindowCenterFirst",
          2,
          {},
          "void SetDisplayPositionToMasterWindowCenterFirst ();",
          vtkTclVoidMethod<Op, &Op::SetDisplayPositionToMasterWindowCenterFirst> },
        { "GetDisplayPosition",
          2,
          {},
          "int GetDisplayPosition ();",
          vtkTclIntGetter<Op, &Op::GetDisplayPosition> },
        { "Display", 2, {}, "virtual void Display ();", vtkTclVoidMethod<Op, &Op::Display> },
        { "Withdraw", 2, {}, "virtual void Withdraw ();", vtkTclVoidMethod<Op, &Op::Withdraw> },
        { "IsMapped", 2, {}, "int IsMapped ();", vtkTclIntGetter<Op, &Op::IsMapped> },
      }),
  };
  // Returns a reference to the static, which stays valid after the call.
  return binding;
}
} // namespace

// Dispatches one call on an object already typed as vtkKWTopLevel, using this class's table.
int vtkKWTopLevelCppCommand(vtkKWTopLevel *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The Tcl command procedure. The template adapts Tcl's ClientData signature to
// vtkKWTopLevelCppCommand, which is given as its argument.
int vtkKWTopLevelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWTopLevel, vtkKWTopLevelCppCommand>(cd, interp, argc, argv);
}

// Makes a new vtkKWTopLevel and hands it back as ClientData for a new object command.
ClientData vtkKWTopLevelNewCommand()
{
  return vtkTclNewObject<vtkKWTopLevel>();
}
