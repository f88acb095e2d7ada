// vtkObjectTcl: the script binding of vtkObject, a table of its methods.
#include "vtkObjectTcl.h"

#include "vtkCommand.h"
#include "vtkObjectBaseTcl.h"
#include "vtkTclCommand.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkObject;

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // Built once, on first use. Its Super is the root vtkObjectBase dispatcher, where any call left
  // unmatched ends with the not-found text. The casts on RemoveObserver and HasObserver each pick
  // one overload of the member. Words of 4 for AddObserver means exactly two arguments after the
  // method name: the event and the script.
  static const vtkTclClass<Op> binding = {
    "vtkObject",
    "vtkObjectBase",
    vtkTclBaseCommand<Op, vtkObjectBaseCppCommand>,
    vtkObjectCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkObject"),
      {
        { "DebugOn", 2, {}, "virtual void DebugOn ();", vtkTclVoidMethod<Op, &Op::DebugOn> },
        { "DebugOff", 2, {}, "virtual void DebugOff ();", vtkTclVoidMethod<Op, &Op::DebugOff> },
        { "GetDebug", 2, {}, "unsigned char GetDebug ();", vtkTclIntGetter<Op, &Op::GetDebug> },
        { "SetDebug",
          3,
          { "int" },
          "void SetDebug (unsigned char debugFlag);",
          vtkTclIntSetter<Op, &Op::SetDebug> },
        { "Modified", 2, {}, "virtual void Modified ();", vtkTclVoidMethod<Op, &Op::Modified> },
        { "GetMTime",
          2,
          {},
          "virtual unsigned long GetMTime ();",
          vtkTclIntGetter<Op, &Op::GetMTime> },
        { "AddObserver",
          4,
          { "string", "string" },
          "unsigned long AddObserver (const char *event, vtkCommand *command);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            // Each call makes a new command that runs the script argv[3] in this interpreter.
            // AddObserver keeps its own reference to the command, so the Delete below leaves the
            // observer holding the only one.
            vtkTclCommand *command = vtkTclCommand::New();
            command->SetInterp(interp);
            command->SetStringCommand(argv[3]);
            unsigned long tag = op->AddObserver(argv[2], command);
            command->Delete();
            // The tag goes back to the script, which passes it to RemoveObserver later.
            vtkTclSetIntResult(interp, static_cast<long>(tag));
            return TCL_OK;
          } },
        { "RemoveObserver",
          3,
          { "int" },
          "void RemoveObserver (unsigned long tag);",
          vtkTclIntSetter<Op, static_cast<void (Op::*)(unsigned long)>(&Op::RemoveObserver)> },
        { "HasObserver",
          3,
          { "string" },
          "int HasObserver (const char *event);",
          vtkTclTextToInt<Op, static_cast<int (Op::*)(const char *) const>(&Op::HasObserver)> },
        { "InvokeEvent",
          3,
          { "string" },
          "int InvokeEvent (const char *event);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            Tcl_ResetResult(interp);
            // No call data is passed. The result becomes the returned int, and the variable's name
            // says it marks an aborted event.
            int aborted = op->InvokeEvent(argv[2], nullptr);
            vtkTclSetIntResult(interp, aborted);
            return TCL_OK;
          } },
      }),
  };
  return binding;
}
} // namespace

// Serves vtkObject's table, then falls back to vtkObjectBase's.
int vtkObjectCppCommand(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkObjectCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // Handles "Delete" itself, then dispatches with the object taken from cd.
  return vtkTclObjectCommand<vtkObject, vtkObjectCppCommand>(cd, interp, argc, argv);
}

ClientData vtkObjectNewCommand()
{
  // Returns a new vtkObject for the class command.
  return vtkTclNewObject<vtkObject>();
}
