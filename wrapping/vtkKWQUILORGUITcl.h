#ifndef vtkKWQUILORGUITcl_h
#define vtkKWQUILORGUITcl_h

// The launcher panel's script binding: the class command "vtkKWQUILORGUI"
// of the package "KW_QUILOR_GUI_Lib" 5.4, and the object command and method
// dispatcher behind every panel's script name.

#include "vtkKWQUILORGUI.h"

#include <tcl.h>

#define VTK_QUILOR_TCL_EXPORT __attribute__((visibility("default")))

extern "C" VTK_QUILOR_TCL_EXPORT int Kw_quilor_gui_lib_Init(Tcl_Interp *interp);

VTK_QUILOR_TCL_EXPORT int vtkKWQUILORGUICommand(ClientData cd, Tcl_Interp *interp, int argc,
                                                char *argv[]);
VTK_QUILOR_TCL_EXPORT int vtkKWQUILORGUICppCommand(vtkKWQUILORGUI *op, Tcl_Interp *interp, int argc,
                                                   char *argv[]);

#endif
