/*
 * Makes vtkKWSliceView callable from Tcl scripts. Binding() builds one table that lists, for each
 * script method, its name, its word count, its argument types, the C++ signature as text and a
 * handler. Each handler parses the argv strings, calls the member, and sets the Tcl result. The
 * templates at the top cover the repeated shapes: a double setter, a double getter, three ints,
 * and an object with a method name. Lambdas cover methods with mixed arguments, or whose ints are
 * returned as one string. vtkKWSliceViewCppCommand runs every call through that table by
 * vtkTclDispatch, and the other two functions are the entry points for object commands and for
 * creating objects.
 */
#include "vtkKWSliceViewTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclMethodForms.h"

namespace
{
using Op = vtkKWSliceView;

// "void M (double)"
template <auto M> int DoubleSetter(Op *op, Tcl_Interp *interp, int, char **argv)
{
  // argv[2] is the first argument. Each table entry's count is two more than its list of argument
  // types, for the two words that come before the arguments.
  double value = 0;
  if (!vtkTclGetDoubleArg(argv[2], value))
  {
    // A word that does not parse as a number returns vtkTclPassOver, and the member is never
    // called with the default 0.
    return vtkTclPassOver;
  }
  (op->*M)(value);
  return vtkTclEmptyResult(interp);
}

// "double M ()"
template <auto M> int DoubleGetter(Op *op, Tcl_Interp *interp, int, char **)
{
  // Getters set the result themselves, so they return TCL_OK directly rather than through
  // vtkTclEmptyResult.
  vtkTclSetDoubleResult(interp, (op->*M)());
  return TCL_OK;
}

// "void M (int, int, int)"
template <auto M> int IntTripleSetter(Op *op, Tcl_Interp *interp, int, char **argv)
{
  // Used for SetCursorPosition (i j k) and for ZoomCallback (x y steps). For example,
  // "ZoomCallback 120 80 -1" zooms out one step about pixel 120, 80.
  int i = 0, j = 0, k = 0;
  // All three must parse. The || stops at the first bad word, so a bad i leaves j and k unread and
  // the member uncalled.
  if (!vtkTclGetIntArg(argv[2], i) || !vtkTclGetIntArg(argv[3], j) || !vtkTclGetIntArg(argv[4], k))
  {
    return vtkTclPassOver;
  }
  (op->*M)(i, j, k);
  return vtkTclEmptyResult(interp);
}

// "void M (vtkObject *object, const char *method)"
template <auto M> int CommandSetter(Op *op, Tcl_Interp *interp, int, char **argv)
{
  bool ok = false;
  // Success is told by ok and not by the pointer, so only ok decides whether the setter runs.
  auto *object = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
  if (!ok)
  {
    return vtkTclPassOver;
  }
  (op->*M)(object, argv[3]);
  return vtkTclEmptyResult(interp);
}

// Returns the class's binding, made on first use: its name, its base's,
// its command and its table of script methods.
const vtkTclClass<Op> &Binding()
{
  // A function-local static, so the table is built on the first call only and every later call
  // returns the same object.
  static const vtkTclClass<Op> binding = {
    "vtkKWSliceView",
    "vtkKWWidget",
    vtkTclBaseCommand<Op, vtkKWWidgetCppCommand>,
    vtkKWSliceViewCommand,
    vtkTclJoinMethods<Op>(
      vtkTclTypeMethods<Op>("vtkKWSliceView"),
      {
        { "SetOrientation",
          3,
          { "int" },
          "virtual void SetOrientation (int axis);",
          vtkTclIntSetter<Op, &Op::SetOrientation> },
        { "GetOrientation",
          2,
          {},
          "int GetOrientation ();",
          vtkTclIntGetter<Op, &Op::GetOrientation> },
        { "SetOverlayOpacity",
          3,
          { "float" },
          "virtual void SetOverlayOpacity (double opacity);",
          DoubleSetter<&Op::SetOverlayOpacity> },
        { "GetOverlayOpacity",
          2,
          {},
          "double GetOverlayOpacity ();",
          DoubleGetter<&Op::GetOverlayOpacity> },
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
        { "SetCrosshairVisibility",
          3,
          { "int" },
          "virtual void SetCrosshairVisibility (int visible);",
          vtkTclIntSetter<Op, &Op::SetCrosshairVisibility> },
        { "GetCrosshairVisibility",
          2,
          {},
          "int GetCrosshairVisibility ();",
          vtkTclIntGetter<Op, &Op::GetCrosshairVisibility> },
        { "SetLabelColor",
          6,
          { "int", "float", "float", "float" },
          "virtual void SetLabelColor (int value, double r, double g, double b);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            // The components are in 0..1, not 0..255. For example, "SetLabelColor 3 1 0 0.5"
            // colours label 3 red with half blue.
            int value = 0;
            double r = 0, g = 0, b = 0;
            // Every one of the four words must parse before the colour is set; otherwise the call
            // passes over and leaves the colour as it was.
            if (!vtkTclGetIntArg(argv[2], value) || !vtkTclGetDoubleArg(argv[3], r) ||
                !vtkTclGetDoubleArg(argv[4], g) || !vtkTclGetDoubleArg(argv[5], b))
            {
              return vtkTclPassOver;
            }
            op->SetLabelColor(value, r, g, b);
            return vtkTclEmptyResult(interp);
          } },
        { "SetLabelVisibility",
          4,
          { "int", "int" },
          "virtual void SetLabelVisibility (int value, int visible);",
          vtkTclIntPairSetter<Op, &Op::SetLabelVisibility> },
        { "GetLabelVisibility",
          3,
          { "int" },
          "int GetLabelVisibility (int value);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            int value = 0;
            if (!vtkTclGetIntArg(argv[2], value))
            {
              return vtkTclPassOver;
            }
            // GetLabelVisibility gives 0 or 1, sent back as the text "0" or "1".
            vtkTclSetStringResult(interp, std::to_string(op->GetLabelVisibility(value)));
            return TCL_OK;
          } },
        { "ShowAllLabels", 2, {}, "virtual void ShowAllLabels ();", vtkTclVoidMethod<Op, &Op::ShowAllLabels> },
        { "RemoveAllLabelColors",
          2,
          {},
          "virtual void RemoveAllLabelColors ();",
          vtkTclVoidMethod<Op, &Op::RemoveAllLabelColors> },
        { "SetCursorPosition",
          5,
          { "int", "int", "int" },
          "virtual void SetCursorPosition (int i, int j, int k);",
          IntTripleSetter<&Op::SetCursorPosition> },
        { "GetCursorPosition",
          2,
          {},
          "void GetCursorPosition (int ijk[3]);",
          [](Op *op, Tcl_Interp *interp, int, char **) {
            // Filled in by GetCursorPosition and sent back as one space-separated string, such as
            // "10 20 5", which a script can read as a list.
            int ijk[3];
            op->GetCursorPosition(ijk);
            vtkTclSetStringResult(interp, std::to_string(ijk[0]) + " " + std::to_string(ijk[1]) +
                                            " " + std::to_string(ijk[2]));
            return TCL_OK;
          } },
        { "SetSlice",
          3,
          { "int" },
          "virtual void SetSlice (int slice);",
          vtkTclIntSetter<Op, &Op::SetSlice> },
        { "GetSlice", 2, {}, "int GetSlice ();", vtkTclIntGetter<Op, &Op::GetSlice> },
        { "SetWindowLevel",
          4,
          { "float", "float" },
          "virtual void SetWindowLevel (double level, double width);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            // The level comes first and the width second, the same as in SetWindowLevel. For
            // example, "SetWindowLevel 40 400" spreads -160..240 over black to white.
            double level = 0, width = 0;
            if (!vtkTclGetDoubleArg(argv[2], level) || !vtkTclGetDoubleArg(argv[3], width))
            {
              return vtkTclPassOver;
            }
            op->SetWindowLevel(level, width);
            return vtkTclEmptyResult(interp);
          } },
        { "GetLevel", 2, {}, "double GetLevel ();", DoubleGetter<&Op::GetLevel> },
        { "GetWindow", 2, {}, "double GetWindow ();", DoubleGetter<&Op::GetWindow> },
        { "ResetWindowLevel",
          2,
          {},
          "virtual void ResetWindowLevel ();",
          vtkTclVoidMethod<Op, &Op::ResetWindowLevel> },
        { "PixelToVoxel",
          4,
          { "int", "int" },
          "int PixelToVoxel (int x, int y, int ijk[3]);",
          [](Op *op, Tcl_Interp *interp, int, char **argv) {
            // ijk stays unset unless PixelToVoxel returns 1, so it is read only after that test.
            int x = 0, y = 0, ijk[3];
            if (!vtkTclGetIntArg(argv[2], x) || !vtkTclGetIntArg(argv[3], y))
            {
              return vtkTclPassOver;
            }
            if (!op->PixelToVoxel(x, y, ijk))
            {
              // A pixel that shows no voxel gives an empty result rather than indices, so a script
              // can tell a miss from a hit.
              return vtkTclEmptyResult(interp);
            }
            vtkTclSetStringResult(interp, std::to_string(ijk[0]) + " " + std::to_string(ijk[1]) +
                                            " " + std::to_string(ijk[2]));
            return TCL_OK;
          } },
        { "GetPhotoName",
          2,
          {},
          "const char *GetPhotoName ();",
          vtkTclTextGetter<Op, &Op::GetPhotoName> },
        { "SetHoverCommand",
          4,
          { "vtkObject", "string" },
          "virtual void SetHoverCommand (vtkObject *object, const char *method);",
          CommandSetter<&Op::SetHoverCommand> },
        { "SetCursorCommand",
          4,
          { "vtkObject", "string" },
          "virtual void SetCursorCommand (vtkObject *object, const char *method);",
          CommandSetter<&Op::SetCursorCommand> },
        { "SetWindowLevelCommand",
          4,
          { "vtkObject", "string" },
          "virtual void SetWindowLevelCommand (vtkObject *object, const char *method);",
          CommandSetter<&Op::SetWindowLevelCommand> },
        { "Render", 2, {}, "virtual void Render ();", vtkTclVoidMethod<Op, &Op::Render> },
        { "ConfigureCallback",
          4,
          { "int", "int" },
          "void ConfigureCallback (int width, int height);",
          vtkTclIntPairSetter<Op, &Op::ConfigureCallback> },
        { "ButtonPressCallback",
          4,
          { "int", "int" },
          "void ButtonPressCallback (int x, int y);",
          vtkTclIntPairSetter<Op, &Op::ButtonPressCallback> },
        { "MotionCallback",
          4,
          { "int", "int" },
          "void MotionCallback (int x, int y);",
          vtkTclIntPairSetter<Op, &Op::MotionCallback> },
        { "LeaveCallback",
          2,
          {},
          "void LeaveCallback ();",
          vtkTclVoidMethod<Op, &Op::LeaveCallback> },
        { "WindowLevelStartCallback",
          4,
          { "int", "int" },
          "void WindowLevelStartCallback (int x, int y);",
          vtkTclIntPairSetter<Op, &Op::WindowLevelStartCallback> },
        { "WindowLevelDragCallback",
          4,
          { "int", "int" },
          "void WindowLevelDragCallback (int x, int y);",
          vtkTclIntPairSetter<Op, &Op::WindowLevelDragCallback> },
        { "MoveSlice",
          3,
          { "int" },
          "void MoveSlice (int steps);",
          vtkTclIntSetter<Op, &Op::MoveSlice> },
        { "SetZoom",
          3,
          { "float" },
          "virtual void SetZoom (double zoom);",
          DoubleSetter<&Op::SetZoom> },
        { "GetZoom", 2, {}, "double GetZoom ();", DoubleGetter<&Op::GetZoom> },
        { "ResetZoom", 2, {}, "virtual void ResetZoom ();", vtkTclVoidMethod<Op, &Op::ResetZoom> },
        { "ZoomCallback",
          5,
          { "int", "int", "int" },
          "void ZoomCallback (int x, int y, int steps);",
          IntTripleSetter<&Op::ZoomCallback> },
        { "PanStartCallback",
          4,
          { "int", "int" },
          "void PanStartCallback (int x, int y);",
          vtkTclIntPairSetter<Op, &Op::PanStartCallback> },
        { "PanDragCallback",
          4,
          { "int", "int" },
          "void PanDragCallback (int x, int y);",
          vtkTclIntPairSetter<Op, &Op::PanDragCallback> },
      }),
  };
  // Returned by reference; the static outlives every call.
  return binding;
}
} // namespace

// Passes the words unchanged to vtkTclDispatch with this class's table.
int vtkKWSliceViewCppCommand(vtkKWSliceView *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

// The command that each object's Tcl name runs; it hands the call on with vtkKWSliceViewCppCommand
// as the dispatcher.
int vtkKWSliceViewCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWSliceViewCppCommand>(cd, interp, argc, argv);
}

// Makes a new vtkKWSliceView for a script's creation command.
ClientData vtkKWSliceViewNewCommand()
{
  return vtkTclNewObject<Op>();
}
