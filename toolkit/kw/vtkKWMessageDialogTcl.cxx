// vtkKWMessageDialogTcl: the script binding of vtkKWMessageDialog, a table of its methods.
#include "vtkKWMessageDialogTcl.h"

#include "vtkKWTopLevelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWMessageDialog;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once on first call and reused by every dispatch. In each entry the number is the argc
  // the call needs, counting the object command and the method name: 2 with no argument, 3 with
  // one. The type-method list from vtkTclTypeMethods is joined ahead of the ten entries here.
  // Invoke is bound as an int getter, so a script gets the 1 or 0 that Invoke returns once the
  // dialog is dismissed.
  static const vtkTclClass<Op> binding = {
    "vtkKWMessageDialog",
    "vtkKWTopLevel",
    vtkTclBaseCommand<Op, vtkKWTopLevelCppCommand>,
    vtkKWMessageDialogCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWMessageDialog"),
      {
        { "SetText",
          3,
          { "string" },
          "void SetText (const char *text);",
          vtkTclTextSetter<Op, &Op::SetText> },
        { "GetText", 2, {}, "const char *GetText ();", vtkTclTextGetter<Op, &Op::GetText> },
        { "SetStyle",
          3,
          { "int" },
          "void SetStyle (int style);",
          vtkTclIntSetter<Op, &Op::SetStyle> },
        { "GetStyle", 2, {}, "int GetStyle ();", vtkTclIntGetter<Op, &Op::GetStyle> },
        { "SetStyleToMessage",
          2,
          {},
          "void SetStyleToMessage ();",
          vtkTclVoidMethod<Op, &Op::SetStyleToMessage> },
        { "SetStyleToOkCancel",
          2,
          {},
          "void SetStyleToOkCancel ();",
          vtkTclVoidMethod<Op, &Op::SetStyleToOkCancel> },
        { "SetStyleToYesNo",
          2,
          {},
          "void SetStyleToYesNo ();",
          vtkTclVoidMethod<Op, &Op::SetStyleToYesNo> },
        { "Invoke", 2, {}, "virtual int Invoke ();", vtkTclIntGetter<Op, &Op::Invoke> },
        { "OK", 2, {}, "virtual void OK ();", vtkTclVoidMethod<Op, &Op::OK> },
        { "Cancel", 2, {}, "virtual void Cancel ();", vtkTclVoidMethod<Op, &Op::Cancel> },
      }),
  };
  return binding;
}
} // namespace

int vtkKWMessageDialogCppCommand(vtkKWMessageDialog *op, Tcl_Interp *interp, int argc, char *argv[])
{
  // The method name is argv[1] and its arguments start at argv[2], matching the counts in the
  // table; the binding also names vtkKWTopLevelCppCommand as its base command.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWMessageDialogCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // The command the interpreter calls: it turns the client data into the dialog and hands the call
  // to vtkKWMessageDialogCppCommand.
  return vtkTclObjectCommand<vtkKWMessageDialog, vtkKWMessageDialogCppCommand>(cd, interp, argc,
                                                                               argv);
}

ClientData vtkKWMessageDialogNewCommand()
{
  // Makes a new dialog and returns it as client data for the script layer.
  return vtkTclNewObject<vtkKWMessageDialog>();
}
