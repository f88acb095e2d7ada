/*
 * Declares the Tcl entry points for the segmentation viewer: the pointer-taking C++ command, the
 * object command and the creator.
 */
#ifndef vtkKWSegmentationViewerTcl_h
#define vtkKWSegmentationViewerTcl_h

#include "vtkKWSegmentationViewer.h"
#include "vtkTclUtil.h"

int vtkKWSegmentationViewerCppCommand(vtkKWSegmentationViewer *op, Tcl_Interp *interp, int argc,
                                      char *argv[]);
int vtkKWSegmentationViewerCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[]);
ClientData vtkKWSegmentationViewerNewCommand();

#endif
