#ifndef vtkKWFileBrowserWidget_h
#define vtkKWFileBrowserWidget_h

// A file browser: side by side, a favourites pane (the home folder), a
// folder tree (vtkKWDirectoryExplorer) and the list of the selected
// folder's names (vtkKWFileListTable), in a paned window inside a frame.
// Selecting a folder in the tree lists it; opening a folder row in the list
// selects it in the tree.
//
// SetWidth and SetHeight give the frame's size in pixels: once either is
// set, the frame keeps that size whatever its contents ask for.
//
// Tk windows: the paned window <name>.pane, the favourites pane <name>.fav
// with its treeview <name>.fav.tree (one row, "home").

#include "vtkKWWidget.h"

#include <string>

class vtkCallbackCommand;
class vtkKWDirectoryExplorer;
class vtkKWFileListTable;

class vtkKWFileBrowserWidget : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWFileBrowserWidget, vtkKWWidget);

public:
  static vtkKWFileBrowserWidget *New();

  // Shows (1, the default) or hides (0) the favourites pane.
  void SetFavoriteDirectoriesFrameVisibility(int visible);
  int GetFavoriteDirectoriesFrameVisibility() const { return this->FavoritesVisible; }

  // Shows (1, the default) or hides (0) the file list.
  void SetFileListTableVisibility(int visible);
  int GetFileListTableVisibility() const { return this->FileListVisible; }

  // Passed on to the file list table.
  void FilterFilesByExtensions(const char *extensions);
  void SetMultipleSelection(int on);
  int GetMultipleSelection() const;
  void MultipleSelectionOn() { this->SetMultipleSelection(1); }
  void MultipleSelectionOff() { this->SetMultipleSelection(0); }

  // Opens the folder in the tree and lists it. Returns 0 when 'path' is no
  // folder (nothing changes), else 1.
  int OpenDirectory(const char *path);

  void SetFocusToDirectoryExplorer();
  void SetFocusToFileListTable();

  // The parts, made by Create; null before.
  vtkKWFileListTable *GetFileListTable() const { return this->FileListTable; }
  vtkKWDirectoryExplorer *GetDirectoryExplorer() const { return this->DirectoryExplorer; }

  // The frame's size in pixels; see above.
  void SetWidth(int width) override;
  void SetHeight(int height) override;

  // The home folder that the favourites pane offers.
  const char *GetHomeDirectory() const { return this->HomeDirectory.c_str(); }

  // Callback of the favourites pane's selection.
  void FavoriteSelectedCallback();

protected:
  // Takes the home folder from HOME, else the password database, else "/",
  // and makes the commands that tie the tree and the list together.
  vtkKWFileBrowserWidget();
  // Stops observing the tree and the list and deletes them.
  ~vtkKWFileBrowserWidget() override;

  void CreateWidget() override;

  // Puts the visible panes into the paned window, in their fixed order.
  void PackPanes();

  // Stops the frame from taking its contents' size; a dimension still 0
  // gets what the contents ask for now.
  void FixSize();

  // Observers of the tree and the list, clientData being the widget and
  // callData the folder. DirectoryChanged shows the folder chosen in the
  // tree in the list; FolderOpened opens the folder opened in the list in
  // the tree, or, when it is gone, shows the list as it is now.
  static void DirectoryChanged(vtkObject *caller, unsigned long event, void *clientData,
                               void *callData);
  static void FolderOpened(vtkObject *caller, unsigned long event, void *clientData,
                           void *callData);

  vtkKWDirectoryExplorer *DirectoryExplorer = nullptr;
  vtkKWFileListTable *FileListTable = nullptr;
  vtkCallbackCommand *DirectoryChangedCommand = nullptr;
  vtkCallbackCommand *FolderOpenedCommand = nullptr;
  std::string PaneName;
  std::string FavoritesName;
  std::string HomeDirectory;
  int FavoritesVisible = 1;
  int FileListVisible = 1;
};

#endif
