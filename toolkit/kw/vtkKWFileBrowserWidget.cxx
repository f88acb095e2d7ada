// vtkKWFileBrowserWidget: the favourites pane, the folder tree and the file list side by side.
#include "vtkKWFileBrowserWidget.h"

#include "vtkCallbackCommand.h"
#include "vtkKWApplication.h"
#include "vtkKWDirectoryExplorer.h"
#include "vtkKWFileBrowserUtilities.h"
#include "vtkKWFileListTable.h"
#include "vtkObjectFactory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

vtkStandardNewMacro(vtkKWFileBrowserWidget);
vtkCxxRevisionMacro(vtkKWFileBrowserWidget, "$Revision: 1.0$");

namespace
{
using Utilities = vtkKWFileBrowserUtilities;

std::string Result()
{
  return Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
}
} // namespace

vtkKWFileBrowserWidget::vtkKWFileBrowserWidget()
{
  if (const char *home = std::getenv("HOME"); home && *home)
  {
    this->HomeDirectory = home;
  }
  else if (const struct passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
  {
    this->HomeDirectory = pw->pw_dir;
  }
  else
  {
    this->HomeDirectory = "/";
  }

  this->DirectoryChangedCommand = vtkCallbackCommand::New();
  this->DirectoryChangedCommand->SetCallback(&vtkKWFileBrowserWidget::DirectoryChanged);
  this->DirectoryChangedCommand->SetClientData(this);
  this->FolderOpenedCommand = vtkCallbackCommand::New();
  this->FolderOpenedCommand->SetCallback(&vtkKWFileBrowserWidget::FolderOpened);
  this->FolderOpenedCommand->SetClientData(this);
}

vtkKWFileBrowserWidget::~vtkKWFileBrowserWidget()
{
  if (this->DirectoryExplorer)
  {
    this->DirectoryExplorer->RemoveObserver(this->DirectoryChangedCommand);
    this->DirectoryExplorer->Delete();
  }
  if (this->FileListTable)
  {
    this->FileListTable->RemoveObserver(this->FolderOpenedCommand);
    this->FileListTable->Delete();
  }
  this->DirectoryChangedCommand->Delete();
  this->FolderOpenedCommand->Delete();
}

/*
 *----------------------------------------------------------------------
 *
 * CreateWidget --
 *
 *	Makes the frame and the paned window, then the favourites pane,
 *	the folder tree and the file list (in that order, so that they
 *	stack above the paned window that manages them), and ties the
 *	tree's folder changes to the list and the list's folder rows back
 *	to the tree.
 *
 *----------------------------------------------------------------------
 */

void vtkKWFileBrowserWidget::CreateWidget()
{
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  const std::string w = this->GetWidgetName();
  this->PaneName = w + ".pane";
  this->FavoritesName = w + ".fav";
  const std::string favTree = this->FavoritesName + ".tree";

  this->EvaluateOrReport({ "ttk::panedwindow", this->PaneName, "-orient", "horizontal" });
  this->EvaluateOrReport(
    { "grid", this->PaneName, "-row", "0", "-column", "0", "-sticky", "nsew" });
  this->EvaluateOrReport({ "grid", "rowconfigure", w, "0", "-weight", "1" });
  this->EvaluateOrReport({ "grid", "columnconfigure", w, "0", "-weight", "1" });

  this->EvaluateOrReport({ "ttk::frame", this->FavoritesName, "-width", "110", "-height", "150" });
  this->EvaluateOrReport({ "grid", "propagate", this->FavoritesName, "0" });
  this->EvaluateOrReport({ "ttk::treeview", favTree, "-show", "tree headings", "-selectmode",
                           "browse", "-height", "4" });
  this->EvaluateOrReport({ favTree, "heading", "#0", "-text", "Favorites", "-anchor", "w" });
  this->EvaluateOrReport({ favTree, "column", "#0", "-width", "110", "-minwidth", "60" });
  this->EvaluateOrReport({ favTree, "insert", "", "end", "-id", "home", "-text", "Home", "-image",
                           Utilities::GetIcon(this->GetApplication(), "folder") });
  this->EvaluateOrReport({ "tooltip::tooltip", favTree, "-item", "home",
                           Utilities::ToDisplayText(this->HomeDirectory) });
  this->EvaluateOrReport(
    { "bind", favTree, "<<TreeviewSelect>>",
      EscapeForBinding(this->MakeObjectMethodCommand(this, "FavoriteSelectedCallback")) });
  this->EvaluateOrReport({ "grid", favTree, "-row", "0", "-column", "0", "-sticky", "nsew" });
  this->EvaluateOrReport({ "grid", "rowconfigure", this->FavoritesName, "0", "-weight", "1" });
  this->EvaluateOrReport({ "grid", "columnconfigure", this->FavoritesName, "0", "-weight", "1" });

  this->DirectoryExplorer = vtkKWDirectoryExplorer::New();
  this->DirectoryExplorer->SetParent(this);
  this->DirectoryExplorer->Create();
  this->DirectoryExplorer->AddObserver(vtkKWDirectoryExplorer::DirectoryChangedEvent,
                                       this->DirectoryChangedCommand);

  this->FileListTable = vtkKWFileListTable::New();
  this->FileListTable->SetParent(this);
  this->FileListTable->Create();
  this->FileListTable->AddObserver(vtkKWFileListTable::FolderOpenedEvent,
                                   this->FolderOpenedCommand);

  this->PackPanes();
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFileBrowserWidget::PackPanes()
{
  if (this->EvaluateWords({ this->PaneName, "panes" }) == TCL_OK)
  {
    std::vector<std::string> panes;
    Utilities::SplitList(Result(), panes);
    for (const std::string &pane : panes)
    {
      this->EvaluateOrReport({ this->PaneName, "forget", pane });
    }
  }
  if (this->FavoritesVisible)
  {
    this->EvaluateOrReport({ this->PaneName, "add", this->FavoritesName, "-weight", "0" });
  }
  this->EvaluateOrReport(
    { this->PaneName, "add", this->DirectoryExplorer->GetWidgetName(), "-weight", "1" });
  if (this->FileListVisible)
  {
    this->EvaluateOrReport(
      { this->PaneName, "add", this->FileListTable->GetWidgetName(), "-weight", "2" });
  }
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFileBrowserWidget::SetFavoriteDirectoriesFrameVisibility(int visible)
{
  if (this->CheckCreated("SetFavoriteDirectoriesFrameVisibility"))
  {
    this->FavoritesVisible = visible ? 1 : 0;
    this->PackPanes();
  }
}

void vtkKWFileBrowserWidget::SetFileListTableVisibility(int visible)
{
  if (this->CheckCreated("SetFileListTableVisibility"))
  {
    this->FileListVisible = visible ? 1 : 0;
    this->PackPanes();
  }
}

void vtkKWFileBrowserWidget::FilterFilesByExtensions(const char *extensions)
{
  if (this->CheckCreated("FilterFilesByExtensions"))
  {
    this->FileListTable->FilterFilesByExtensions(extensions);
  }
}

void vtkKWFileBrowserWidget::SetMultipleSelection(int on)
{
  if (this->CheckCreated("SetMultipleSelection"))
  {
    this->FileListTable->SetMultipleSelection(on);
  }
}

int vtkKWFileBrowserWidget::GetMultipleSelection() const
{
  return this->FileListTable ? this->FileListTable->GetMultipleSelection() : 0;
}

int vtkKWFileBrowserWidget::OpenDirectory(const char *path)
{
  if (!this->CheckCreated("OpenDirectory"))
  {
    return 0;
  }
  return this->DirectoryExplorer->OpenDirectory(path);
}

void vtkKWFileBrowserWidget::SetFocusToDirectoryExplorer()
{
  if (this->CheckCreated("SetFocusToDirectoryExplorer"))
  {
    this->DirectoryExplorer->Focus();
  }
}

void vtkKWFileBrowserWidget::SetFocusToFileListTable()
{
  if (this->CheckCreated("SetFocusToFileListTable"))
  {
    this->FileListTable->Focus();
  }
}

void vtkKWFileBrowserWidget::SetWidth(int width)
{
  this->Superclass::SetWidth(width);
  this->FixSize();
}

void vtkKWFileBrowserWidget::SetHeight(int height)
{
  this->Superclass::SetHeight(height);
  this->FixSize();
}

/*
 *----------------------------------------------------------------------
 *
 * FixSize --
 *
 *	Turns off grid propagation on the frame, so that its -width and
 *	-height are what it asks for. The dimension that is still 0 takes
 *	the size the contents ask for, which needs the pending geometry
 *	work to be done first.
 *
 *----------------------------------------------------------------------
 */

void vtkKWFileBrowserWidget::FixSize()
{
  if (!this->Created)
  {
    return;
  }
  const std::string w = this->GetWidgetName();
  int width = this->GetConfigurationOptionAsInt("-width");
  int height = this->GetConfigurationOptionAsInt("-height");
  if (width <= 0 || height <= 0)
  {
    this->EvaluateOrReport({ "update", "idletasks" });
    if (width <= 0 && this->EvaluateWords({ "winfo", "reqwidth", w }) == TCL_OK)
    {
      this->SetConfigurationOption("-width", Result().c_str());
    }
    if (height <= 0 && this->EvaluateWords({ "winfo", "reqheight", w }) == TCL_OK)
    {
      this->SetConfigurationOption("-height", Result().c_str());
    }
  }
  this->EvaluateOrReport({ "grid", "propagate", w, "0" });
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFileBrowserWidget::FavoriteSelectedCallback()
{
  const std::string favTree = this->FavoritesName + ".tree";
  if (this->EvaluateWords({ favTree, "selection" }) != TCL_OK || Result() != "home")
  {
    return;
  }
  this->EvaluateOrReport({ favTree, "selection", "set", "" });
  this->OpenDirectory(this->HomeDirectory.c_str());
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void vtkKWFileBrowserWidget::DirectoryChanged(vtkObject *, unsigned long, void *clientData,
                                              void *callData)
{
  auto *self = static_cast<vtkKWFileBrowserWidget *>(clientData);
  if (self->FileListTable)
  {
    self->FileListTable->ShowDirectory(static_cast<const char *>(callData));
  }
}

void vtkKWFileBrowserWidget::FolderOpened(vtkObject *, unsigned long, void *clientData,
                                          void *callData)
{
  auto *self = static_cast<vtkKWFileBrowserWidget *>(clientData);
  if (!self->DirectoryExplorer->OpenDirectory(static_cast<const char *>(callData)))
  {
    // The folder is gone or no longer a folder: show the list as it is now.
    self->FileListTable->Refresh();
  }
}
