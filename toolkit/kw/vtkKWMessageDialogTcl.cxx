#include "vtkKWMessageDialogTcl.h"

#include "vtkKWTopLevelTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWMessageDialog;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWTopLevelCppCommand(op, interp, argc, argv);
}

// Methods of the form "void M ()".
template <void (Op::*M)()> int Call(Op *op, Tcl_Interp *interp, int, char **)
{
  (op->*M)();
  Tcl_ResetResult(interp);
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWMessageDialog",
    "vtkKWTopLevel",
    Super,
    vtkKWMessageDialogCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWMessageDialog"),
      {
        { "SetText",
          3,
          { "string" },
          "void SetText (const char *text);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            op->SetText(argv[2]);
            Tcl_ResetResult(interp);
            return TCL_OK;
          } },
        { "GetText",
          2,
          {},
          "const char *GetText ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetStringResult(interp, op->GetText());
            return TCL_OK;
          } },
        { "SetStyle",
          3,
          { "int" },
          "void SetStyle (int style);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int style = 0;
            if (!vtkTclGetIntArg(argv[2], style))
            {
              return vtkTclPassOver;
            }
            op->SetStyle(style);
            Tcl_ResetResult(interp);
            return TCL_OK;
          } },
        { "GetStyle",
          2,
          {},
          "int GetStyle ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            vtkTclSetIntResult(interp, op->GetStyle());
            return TCL_OK;
          } },
        { "SetStyleToMessage", 2, {}, "void SetStyleToMessage ();", Call<&Op::SetStyleToMessage> },
        { "SetStyleToOkCancel",
          2,
          {},
          "void SetStyleToOkCancel ();",
          Call<&Op::SetStyleToOkCancel> },
        { "SetStyleToYesNo", 2, {}, "void SetStyleToYesNo ();", Call<&Op::SetStyleToYesNo> },
        { "Invoke",
          2,
          {},
          "virtual int Invoke ();",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            int answer = op->Invoke();
            vtkTclSetIntResult(interp, answer);
            return TCL_OK;
          } },
        { "OK", 2, {}, "virtual void OK ();", Call<&Op::OK> },
        { "Cancel", 2, {}, "virtual void Cancel ();", Call<&Op::Cancel> },
      }),
  };
  return binding;
}
} // namespace

int vtkKWMessageDialogCppCommand(vtkKWMessageDialog *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWMessageDialogCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkKWMessageDialog, vtkKWMessageDialogCppCommand>(cd, interp, argc,
                                                                               argv);
}

ClientData vtkKWMessageDialogNewCommand()
{
  return vtkTclNewObject<vtkKWMessageDialog>();
}
