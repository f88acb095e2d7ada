// Registers the script classes of the file browser.
#include "vtkKWToolkitTclInit.h"

#include "vtkKWDirectoryExplorerTcl.h"
#include "vtkKWFileBrowserWidgetTcl.h"
#include "vtkKWFileListTableTcl.h"

// Registers each file-browser class under its script name, pairing the maker of new objects with
// the command that handles their methods. The results of the calls are not checked, so this
// returns TCL_OK.
int vtkKWFileBrowser_TclInit(Tcl_Interp *interp)
{
  vtkTclCreateNew(interp, "vtkKWFileListTable", vtkKWFileListTableNewCommand,
                  vtkKWFileListTableCommand);
  vtkTclCreateNew(interp, "vtkKWDirectoryExplorer", vtkKWDirectoryExplorerNewCommand,
                  vtkKWDirectoryExplorerCommand);
  vtkTclCreateNew(interp, "vtkKWFileBrowserWidget", vtkKWFileBrowserWidgetNewCommand,
                  vtkKWFileBrowserWidgetCommand);
  return TCL_OK;
}
