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
  vtkKWFileBrowserWidget();
  ~vtkKWFileBrowserWidget() override;

  void CreateWidget() override;

  // Puts the visible panes into the paned window, in their fixed order.
  void PackPanes();

  // Stops the frame from taking its contents' size; a dimension still 0
  // gets what the contents ask for now.
  void FixSize();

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
