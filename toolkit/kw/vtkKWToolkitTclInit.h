// vtkKWToolkitTclInit: registers every script class of the toolkit.
#ifndef vtkKWToolkitTclInit_h
#define vtkKWToolkitTclInit_h

#include <tcl.h>

// Registers the class commands of every script class of the toolkit.
// Returns TCL_OK.
int vtkKWToolkit_TclInit(Tcl_Interp *interp);

// The same for one group of classes each.
int vtkKWApplicationClasses_TclInit(Tcl_Interp *interp); // application, windows, menus, dialogs
int vtkKWBasicWidgets_TclInit(Tcl_Interp *interp); // frames, labels, entries, buttons, slice views
int vtkKWFileBrowser_TclInit(Tcl_Interp *interp); // file browser and file list table

#endif
