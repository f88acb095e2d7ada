/*
 * Exposes a segmentation viewer to Tcl scripts through one table. Each entry in the table pairs a
 * method name with four things: its word count, its argument type names, its C++ signature as
 * text, and an adapter that parses the words and calls the member. A script call enters through
 * the object command, which turns its client data into the viewer pointer and hands it to the C++
 * command, which runs the table through vtkTclDispatch. Local adapters cover one double, three
 * ints and two doubles; the other argument shapes use helpers from the method-forms header.
 */
#include "vtkKWSegmentationViewerTcl.h"

#include "vtkKWLabelTable.h"
#include "vtkKWSliceView.h"
#include "vtkKWTopLevelTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWSegmentationViewer;

// "void M (int, int, int)"
template <auto M> int IntTripleSetter(Op *op, Tcl_Interp *interp, int, char **argv)
{
  // argv[0] and argv[1] hold the object and method names, so the three integers sit at argv[2] to
  // argv[4]; this is why HoverCallback and CursorCallback carry a count of 5.
  int i = 0, j = 0, k = 0;
  // Parsing stops at the first word that is not an integer, and the function returns before the
  // member is called, so the viewer never receives a partial triple.
  if (!vtkTclGetIntArg(argv[2], i) || !vtkTclGetIntArg(argv[3], j) || !vtkTclGetIntArg(argv[4], k))
  {
    // No member is called on this path; the dispatcher receives vtkTclPassOver instead of a
    // result.
    return vtkTclPassOver;
  }
  (op->*M)(i, j, k);
  // The member returns nothing, so the script gets an empty result.
  return vtkTclEmptyResult(interp);
}

// "void M (double)"
template <auto M> int DoubleSetter(Op *op, Tcl_Interp *interp, int, char **argv)
{
  double value = 0;
  // The single double sits at argv[2], which matches the count of 3 given to SetOverlayOpacity and
  // OpacityCallback.
  if (!vtkTclGetDoubleArg(argv[2], value))
  {
    return vtkTclPassOver;
  }
  (op->*M)(value);
  return vtkTclEmptyResult(interp);
}

// The class names are kept in named arrays because a string literal cannot be a template argument;
// the getter templates take them as the class name of the object they return.
constexpr char SliceViewName[] = "vtkKWSliceView";
constexpr char LabelTableName[] = "vtkKWLabelTable";

// Each entry lists the method name, the total word count (object, method and arguments), the
// argument type names, the signature text and the adapter. For example, GetSliceView has a count
// of 3 because it takes one int index after the two names.
const vtkTclClass<Op> &Binding()
{
  // A function-local static is built on the first call and the same reference is returned
  // afterwards. The common methods from vtkTclTypeMethods are joined with the viewer-specific
  // entries, and the parent class name is paired with the top-level command.
  static const vtkTclClass<Op> binding = {
    "vtkKWSegmentationViewer",
    "vtkKWTopLevel",
    vtkTclBaseCommand<Op, vtkKWTopLevelCppCommand>,
    vtkKWSegmentationViewerCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWSegmentationViewer"),
                          {
                            { "LoadSegmentation",
                              3,
                              { "string" },
                              "virtual int LoadSegmentation (const char *segmentationHeader);",
                              vtkTclTextToInt<Op, &Op::LoadSegmentation> },
                            { "GetSliceView",
                              3,
                              { "int" },
                              "vtkKWSliceView *GetSliceView (int index);",
                              vtkTclIndexedObjectGetter<Op, &Op::GetSliceView, SliceViewName> },
                            { "GetLabelTable",
                              2,
                              {},
                              "vtkKWLabelTable *GetLabelTable ();",
                              vtkTclObjectGetter<Op, &Op::GetLabelTable, LabelTableName> },
                            { "GetMessageText",
                              2,
                              {},
                              "const char *GetMessageText ();",
                              vtkTclTextGetter<Op, &Op::GetMessageText> },
                            { "GetHoverText",
                              2,
                              {},
                              "const char *GetHoverText ();",
                              vtkTclTextGetter<Op, &Op::GetHoverText> },
                            { "GetHoverColor",
                              2,
                              {},
                              "const char *GetHoverColor ();",
                              vtkTclTextGetter<Op, &Op::GetHoverColor> },
                            { "GetComparisonText",
                              2,
                              {},
                              "const char *GetComparisonText ();",
                              vtkTclTextGetter<Op, &Op::GetComparisonText> },
                            { "SetOverlayOpacity",
                              3,
                              { "float" },
                              "virtual void SetOverlayOpacity (double opacity);",
                              DoubleSetter<&Op::SetOverlayOpacity> },
                            { "SetShowDifference",
                              3,
                              { "int" },
                              "virtual void SetShowDifference (int show);",
                              vtkTclIntSetter<Op, &Op::SetShowDifference> },
                            { "GetShowDifference",
                              2,
                              {},
                              "int GetShowDifference ();",
                              vtkTclIntGetter<Op, &Op::GetShowDifference> },
                            { "HoverCallback",
                              5,
                              { "int", "int", "int" },
                              "void HoverCallback (int i, int j, int k);",
                              IntTripleSetter<&Op::HoverCallback> },
                            { "CursorCallback",
                              5,
                              { "int", "int", "int" },
                              "void CursorCallback (int i, int j, int k);",
                              IntTripleSetter<&Op::CursorCallback> },
                            { "WindowLevelCallback",
                              4,
                              { "float", "float" },
                              "void WindowLevelCallback (double level, double width);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                // The two doubles sit at argv[2] and argv[3], matching a count of
                                // 4; this adapter is written inline because neither local template
                                // takes two doubles.
                                double level = 0, width = 0;
                                if (!vtkTclGetDoubleArg(argv[2], level) ||
                                    !vtkTclGetDoubleArg(argv[3], width))
                                {
                                  return vtkTclPassOver;
                                }
                                op->WindowLevelCallback(level, width);
                                return vtkTclEmptyResult(interp);
                              } },
                            { "OpacityCallback",
                              3,
                              { "float" },
                              "void OpacityCallback (double percent);",
                              DoubleSetter<&Op::OpacityCallback> },
                            { "DifferenceCallback",
                              2,
                              {},
                              "void DifferenceCallback ();",
                              vtkTclVoidMethod<Op, &Op::DifferenceCallback> },
                            { "LabelVisibilityCallback",
                              4,
                              { "int", "int" },
                              "void LabelVisibilityCallback (int value, int visible);",
                              vtkTclIntPairSetter<Op, &Op::LabelVisibilityCallback> },
                            { "ResetWindowLevelCallback",
                              2,
                              {},
                              "void ResetWindowLevelCallback ();",
                              vtkTclVoidMethod<Op, &Op::ResetWindowLevelCallback> },
                            { "GetCursorText",
                              2,
                              {},
                              "const char *GetCursorText ();",
                              vtkTclTextGetter<Op, &Op::GetCursorText> },
                            { "GetWindowLevelText",
                              2,
                              {},
                              "const char *GetWindowLevelText ();",
                              vtkTclTextGetter<Op, &Op::GetWindowLevelText> },
                            { "CloseCallback",
                              2,
                              {},
                              "void CloseCallback ();",
                              vtkTclVoidMethod<Op, &Op::CloseCallback> },
                          }),
  };
  return binding;
}
} // namespace

// Takes a viewer pointer that has already been resolved; all method lookup and argument checking
// goes through vtkTclDispatch with the shared table.
int vtkKWSegmentationViewerCppCommand(vtkKWSegmentationViewer *op, Tcl_Interp *interp, int argc,
                                      char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWSegmentationViewerCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  // The client data is turned into the viewer, which is then handed to the C++ command above.
  return vtkTclObjectCommand<Op, vtkKWSegmentationViewerCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWSegmentationViewerNewCommand()
{
  // Creates a new viewer and returns it as client data for the class command.
  return vtkTclNewObject<Op>();
}
