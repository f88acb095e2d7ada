#include "vtkKWFrameWithLabelTcl.h"

#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWWidgetTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWFrameWithLabel;

int Super(Op *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkKWWidgetCppCommand(op, interp, argc, argv);
}

int Done(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

const vtkTclClass<Op> &Binding()
{
  static const vtkTclClass<Op> binding = {
    "vtkKWFrameWithLabel",
    "vtkKWWidget",
    Super,
    vtkKWFrameWithLabelCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWFrameWithLabel"),
                          {
                            { "GetFrame",
                              2,
                              {},
                              "vtkKWFrame *GetFrame ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclGetObjectFromPointer(interp, op->GetFrame(), "vtkKWFrame");
                                return TCL_OK;
                              } },
                            { "GetLabel",
                              2,
                              {},
                              "vtkKWLabel *GetLabel ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclGetObjectFromPointer(interp, op->GetLabel(), "vtkKWLabel");
                                return TCL_OK;
                              } },
                            { "SetLabelText",
                              3,
                              { "string" },
                              "virtual void SetLabelText (const char *text);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                op->SetLabelText(argv[2]);
                                return Done(interp);
                              } },
                            { "GetLabelText",
                              2,
                              {},
                              "const char *GetLabelText ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetStringResult(interp, op->GetLabelText());
                                return TCL_OK;
                              } },
                            { "SetAllowFrameToCollapse",
                              3,
                              { "int" },
                              "virtual void SetAllowFrameToCollapse (int flag);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                int value = 0;
                                if (!vtkTclGetIntArg(argv[2], value))
                                {
                                  return vtkTclPassOver;
                                }
                                op->SetAllowFrameToCollapse(value);
                                return Done(interp);
                              } },
                            { "GetAllowFrameToCollapse",
                              2,
                              {},
                              "int GetAllowFrameToCollapse ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(interp, op->GetAllowFrameToCollapse());
                                return TCL_OK;
                              } },
                            { "AllowFrameToCollapseOn",
                              2,
                              {},
                              "void AllowFrameToCollapseOn ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->AllowFrameToCollapseOn();
                                return Done(interp);
                              } },
                            { "AllowFrameToCollapseOff",
                              2,
                              {},
                              "void AllowFrameToCollapseOff ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->AllowFrameToCollapseOff();
                                return Done(interp);
                              } },
                            { "CollapseFrame",
                              2,
                              {},
                              "virtual void CollapseFrame ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->CollapseFrame();
                                return Done(interp);
                              } },
                            { "ExpandFrame",
                              2,
                              {},
                              "virtual void ExpandFrame ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->ExpandFrame();
                                return Done(interp);
                              } },
                            { "IsFrameCollapsed",
                              2,
                              {},
                              "int IsFrameCollapsed ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(interp, op->IsFrameCollapsed());
                                return TCL_OK;
                              } },
                            { "CollapseButtonCallback",
                              2,
                              {},
                              "void CollapseButtonCallback ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->CollapseButtonCallback();
                                return Done(interp);
                              } },
                            { "SetDefaultLabelFontWeight",
                              3,
                              { "int" },
                              "static void SetDefaultLabelFontWeight (int weight);",
                              [](Op *, Tcl_Interp *interp, int, char **argv) {
                                int value = 0;
                                if (!vtkTclGetIntArg(argv[2], value))
                                {
                                  return vtkTclPassOver;
                                }
                                vtkKWFrameWithLabel::SetDefaultLabelFontWeight(value);
                                return Done(interp);
                              } },
                            { "GetDefaultLabelFontWeight",
                              2,
                              {},
                              "static int GetDefaultLabelFontWeight ();",
                              [](Op *, Tcl_Interp *interp, int, char **) {
                                vtkTclSetIntResult(
                                  interp, vtkKWFrameWithLabel::GetDefaultLabelFontWeight());
                                return TCL_OK;
                              } },
                            { "SetDefaultLabelFontWeightToNormal",
                              2,
                              {},
                              "static void SetDefaultLabelFontWeightToNormal ();",
                              [](Op *, Tcl_Interp *interp, int, char **) {
                                vtkKWFrameWithLabel::SetDefaultLabelFontWeightToNormal();
                                return Done(interp);
                              } },
                            { "SetDefaultLabelFontWeightToBold",
                              2,
                              {},
                              "static void SetDefaultLabelFontWeightToBold ();",
                              [](Op *, Tcl_Interp *interp, int, char **) {
                                vtkKWFrameWithLabel::SetDefaultLabelFontWeightToBold();
                                return Done(interp);
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWFrameWithLabelCppCommand(vtkKWFrameWithLabel *op, Tcl_Interp *interp, int argc,
                                  char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWFrameWithLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWFrameWithLabelCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWFrameWithLabelNewCommand()
{
  return vtkTclNewObject<Op>();
}
