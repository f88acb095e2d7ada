// vtkKWPushButtonTcl: the script binding of vtkKWPushButton, a table of its methods.
#include "vtkKWPushButtonTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWPushButton;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // SetCommand has a handler written inline because it takes an object and a string; its argc of 4
  // counts the object command and the method name.
  static const vtkTclClass<Op> binding = {
    "vtkKWPushButton",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWPushButtonCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWPushButton"),
      {
        { "SetText",
          3,
          { "string" },
          "virtual void SetText (const char *text);",
          vtkTclTextSetter<Op, &Op::SetText> },
        { "GetText", 2, {}, "const char *GetText ();", vtkTclTextGetter<Op, &Op::GetText> },
        { "SetCommand",
          4,
          { "vtkObject", "string" },
          "virtual void SetCommand (vtkObject *object, const char *method);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            bool ok = false;
            // The object is looked up from argv[2] as a vtkObject; ok says whether that worked.
            auto *object = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
            if (!ok)
            {
              // When argv[2] does not give a vtkObject, the handler declines, and the button's
              // command is left as it was.
              return vtkTclPassOver;
            }
            // SetCommand does nothing until the button is created, because it checks CheckCreated
            // first, so a script must call Create before this.
            op->SetCommand(object, argv[3]);
            return vtkTclEmptyResult(interp);
          } },
      }),
  };
  return binding;
}
} // namespace

int vtkKWPushButtonCppCommand(vtkKWPushButton *op, Tcl_Interp *interp, int argc, char *argv[])
{
  // Looks up the method named in argv[1] in the table, which is built once.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWPushButtonCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // Resolves the button from the client data and hands the call to vtkKWPushButtonCppCommand.
  return vtkTclObjectCommand<Op, vtkKWPushButtonCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWPushButtonNewCommand()
{
  // Returns a new button as client data.
  return vtkTclNewObject<Op>();
}
