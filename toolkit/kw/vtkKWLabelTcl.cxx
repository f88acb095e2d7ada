#include "vtkKWLabelTcl.h"

#include "vtkKWWidgetTcl.h"
#include "vtkTclBinding.h"

namespace
{
using Op = vtkKWLabel;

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
    "vtkKWLabel",
    "vtkKWWidget",
    Super,
    vtkKWLabelCommand,
    vtkTclJoinMethods<Op>(vtkTclTypeMethods<Op>("vtkKWLabel"),
                          {
                            { "SetText",
                              3,
                              { "string" },
                              "virtual void SetText (const char *text);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                op->SetText(argv[2]);
                                return Done(interp);
                              } },
                            { "GetText",
                              2,
                              {},
                              "const char *GetText ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetStringResult(interp, op->GetText());
                                return TCL_OK;
                              } },
                            { "SetForegroundColor",
                              5,
                              { "float", "float", "float" },
                              "virtual void SetForegroundColor (double r, double g, double b);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                double rgb[3];
                                for (int i = 0; i < 3; ++i)
                                {
                                  if (!vtkTclGetDoubleArg(argv[2 + i], rgb[i]))
                                  {
                                    return vtkTclPassOver;
                                  }
                                }
                                op->SetForegroundColor(rgb[0], rgb[1], rgb[2]);
                                return Done(interp);
                              } },
                            { "SetFont",
                              3,
                              { "string" },
                              "virtual void SetFont (const char *font);",
                              [](Op *op, Tcl_Interp *interp, int, char **argv) {
                                op->SetFont(argv[2]);
                                return Done(interp);
                              } },
                            { "GetFont",
                              2,
                              {},
                              "const char *GetFont ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                vtkTclSetStringResult(interp, op->GetFont());
                                return TCL_OK;
                              } },
                            { "SetJustificationToLeft",
                              2,
                              {},
                              "virtual void SetJustificationToLeft ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->SetJustificationToLeft();
                                return Done(interp);
                              } },
                            { "SetJustificationToRight",
                              2,
                              {},
                              "virtual void SetJustificationToRight ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->SetJustificationToRight();
                                return Done(interp);
                              } },
                            { "SetJustificationToCenter",
                              2,
                              {},
                              "virtual void SetJustificationToCenter ();",
                              [](Op *op, Tcl_Interp *interp, int, char **) {
                                op->SetJustificationToCenter();
                                return Done(interp);
                              } },
                          }),
  };
  return binding;
}
} // namespace

int vtkKWLabelCppCommand(vtkKWLabel *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclDispatch(Binding(), op, interp, argc, argv);
}

int vtkKWLabelCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<Op, vtkKWLabelCppCommand>(cd, interp, argc, argv);
}

ClientData vtkKWLabelNewCommand()
{
  return vtkTclNewObject<Op>();
}
