// The script binding of vtkKWSettingsDialog: its setters, getters and the controls' callbacks.
#include "vtkKWSettingsDialogTcl.h"

#include "vtkKWTopLevelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWSettingsDialog;

// Built once on first use from the class and base names, the base's command, this class's command,
// and the methods joined with the type methods. Each entry's count is two more than its argument
// types: GetTarget, with none, has 2, and SetValue, with two strings, has 4.
const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWSettingsDialog",
    "vtkKWTopLevel",
    vtkTclBaseCommand<Op, vtkKWTopLevelCppCommand>,
    vtkKWSettingsDialogCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWSettingsDialog"),
      {
        { "SetEnginePath", 3, { "string" }, "void SetEnginePath (const char *path);",
          vtkTclTextSetter<Op, &Op::SetEnginePath> },
        { "SetIDListPath", 3, { "string" }, "void SetIDListPath (const char *path);",
          vtkTclTextSetter<Op, &Op::SetIDListPath> },
        { "SetTarget", 3, { "int" }, "virtual void SetTarget (int target);",
          vtkTclIntSetter<Op, &Op::SetTarget> },
        { "GetTarget", 2, {}, "int GetTarget ();", vtkTclIntGetter<Op, &Op::GetTarget> },
        { "GetTargetPath", 2, {}, "const char *GetTargetPath ();",
          vtkTclTextGetter<Op, &Op::GetTargetPath> },
        { "GetValue", 3, { "string" }, "const char *GetValue (const char *key);",
          vtkTclTextToText<Op, &Op::GetValue> },
        { "SetValue", 4, { "string", "string" },
          "virtual void SetValue (const char *key, const char *value);",
          vtkTclTextPairSetter<Op, &Op::SetValue> },
        { "GetInForceText", 3, { "string" }, "const char *GetInForceText (const char *key);",
          vtkTclTextToText<Op, &Op::GetInForceText> },
        { "GetMessageText", 2, {}, "const char *GetMessageText ();",
          vtkTclTextGetter<Op, &Op::GetMessageText> },
        { "GetWarningText", 2, {}, "const char *GetWarningText ();",
          vtkTclTextGetter<Op, &Op::GetWarningText> },
        { "Save", 2, {}, "virtual int Save ();", vtkTclIntGetter<Op, &Op::Save> },
        { "SaveCallback", 2, {}, "void SaveCallback ();",
          vtkTclVoidMethod<Op, &Op::SaveCallback> },
        { "CloseCallback", 2, {}, "void CloseCallback ();",
          vtkTclVoidMethod<Op, &Op::CloseCallback> },
        { "TargetCallback", 2, {}, "void TargetCallback ();",
          vtkTclVoidMethod<Op, &Op::TargetCallback> },
      }),
  };
  return binding;
}
} // namespace

// Handles one call on one dialog by passing it, with the Binding table, to the entry named in
// argv.
int vtkKWSettingsDialogCppCommand(vtkKWSettingsDialog *op, Tcl_Interp *interp, int argc,
                                  char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The Tcl command of each dialog object. It hands the object and its arguments on to
// vtkKWSettingsDialogCppCommand.
int vtkKWSettingsDialogCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWSettingsDialogCppCommand>(cd, interp, argc, argv);
}

// Makes a new dialog for the class command that RegisterScriptClass registers.
ClientData vtkKWSettingsDialogNewCommand()
{
  return vtkTclNewObject<Op>();
}
