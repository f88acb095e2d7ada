// The script binding of the New study window.

#include "vtkKWNewStudyDialogTcl.h"

#include "vtkKWTopLevelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWNewStudyDialog;

// Builds the dialog's script method table on the first call and returns that same table on every
// later call, because a static local is initialised only once; the dispatch function below reads
// it on each script call.
const vtkTclClass<Op> &Binding()
{
  // The entries give the class name, the parent class with its command, this class's object
  // command, and then the methods: the type methods for the class name joined with the entries
  // listed here. In each entry the count is two more than its list of argument types, so AddAtlas,
  // with two strings, has 4, and the callbacks, with none, have 2. The last field is the adapter
  // that turns the words into the call: a text, text-pair or int setter, or a text or int getter.
  static const vtkTclClass<Op> binding = {
    "vtkKWNewStudyDialog",
    "vtkKWTopLevel",
    vtkTclBaseCommand<Op, vtkKWTopLevelCppCommand>,
    vtkKWNewStudyDialogCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWNewStudyDialog"),
                          {
                            { "BrowseFolderCallback",
                              2,
                              {},
                              "void BrowseFolderCallback ();",
                              vtkTclVoidMethod<Op, &Op::BrowseFolderCallback> },
                            { "BrowseLabelTableCallback",
                              2,
                              {},
                              "void BrowseLabelTableCallback ();",
                              vtkTclVoidMethod<Op, &Op::BrowseLabelTableCallback> },
                            { "AddAtlasCallback",
                              2,
                              {},
                              "void AddAtlasCallback ();",
                              vtkTclVoidMethod<Op, &Op::AddAtlasCallback> },
                            { "AddTargetsCallback",
                              2,
                              {},
                              "void AddTargetsCallback ();",
                              vtkTclVoidMethod<Op, &Op::AddTargetsCallback> },
                            { "AddDicomCallback",
                              2,
                              {},
                              "void AddDicomCallback ();",
                              vtkTclVoidMethod<Op, &Op::AddDicomCallback> },
                            { "RemoveAtlasCallback",
                              2,
                              {},
                              "void RemoveAtlasCallback ();",
                              vtkTclVoidMethod<Op, &Op::RemoveAtlasCallback> },
                            { "RemoveTargetCallback",
                              2,
                              {},
                              "void RemoveTargetCallback ();",
                              vtkTclVoidMethod<Op, &Op::RemoveTargetCallback> },
                            { "BuildCallback",
                              2,
                              {},
                              "void BuildCallback ();",
                              vtkTclVoidMethod<Op, &Op::BuildCallback> },
                            { "CancelCallback",
                              2,
                              {},
                              "void CancelCallback ();",
                              vtkTclVoidMethod<Op, &Op::CancelCallback> },
                            { "SetStudyFolder",
                              3,
                              { "string" },
                              "virtual void SetStudyFolder (const char *folder);",
                              vtkTclTextSetter<Op, &Op::SetStudyFolder> },
                            { "GetStudyFolder",
                              2,
                              {},
                              "const char *GetStudyFolder ();",
                              vtkTclTextGetter<Op, &Op::GetStudyFolder> },
                            { "SetLabelTable",
                              3,
                              { "string" },
                              "virtual void SetLabelTable (const char *table);",
                              vtkTclTextSetter<Op, &Op::SetLabelTable> },
                            { "AddAtlas",
                              4,
                              { "string", "string" },
                              "virtual void AddAtlas (const char *image, const char *labels);",
                              vtkTclTextPairSetter<Op, &Op::AddAtlas> },
                            { "AddTarget",
                              3,
                              { "string" },
                              "virtual void AddTarget (const char *image);",
                              vtkTclTextSetter<Op, &Op::AddTarget> },
                            { "SetAddToStudy",
                              3,
                              { "int" },
                              "virtual void SetAddToStudy (int add);",
                              vtkTclIntSetter<Op, &Op::SetAddToStudy> },
                            { "GetMessageText",
                              2,
                              {},
                              "const char *GetMessageText ();",
                              vtkTclTextGetter<Op, &Op::GetMessageText> },
                            { "GetMessageIsProblem",
                              2,
                              {},
                              "int GetMessageIsProblem ();",
                              vtkTclIntGetter<Op, &Op::GetMessageIsProblem> },
                          }),
  };
  // A reference to the static table, so no call rebuilds it.
  return binding;
}
} // namespace

int vtkKWNewStudyDialogCppCommand(vtkKWNewStudyDialog *op, Tcl_Interp *interp, int argc,
                                  char *argv[])
{
  // Hands op and the call's words to the shared dispatcher together with this class's table, so a
  // new scriptable method needs only a new entry above.
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWNewStudyDialogCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // The generic object command, instantiated for this class, passes cd and the call's words on to
  // vtkKWNewStudyDialogCppCommand.
  return vtkTclObjectCommand<Op, vtkKWNewStudyDialogCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWNewStudyDialogNewCommand()
{
  // Returns the new dialog as ClientData, the untyped pointer that Tcl keeps with a command.
  return vtkTclNewObject<Op>();
}
