#ifndef vtkKWDirectoryExplorer_h
#define vtkKWDirectoryExplorer_h

// The folder tree of a file browser: a ttk::treeview rooted at "/", whose
// folders are read when they are first opened, under a tool bar with back,
// forward, up and new-folder buttons. One folder is the selected one; the
// explorer keeps the folders visited before (back) and after (forward) it.
// Whenever the selected folder changes, by the user or by a call, the
// explorer invokes DirectoryChangedEvent.
//
// Folders are kept as the exact bytes of their paths; the tree shows their
// display text. A folder that cannot be read shows no sub-folders.
//
// Tk windows: the tool bar <name>.bar with the buttons back, forward, up
// and newfolder; the treeview <name>.tree with its scroll bars <name>.ys
// and <name>.xs.

#include "vtkCommand.h"
#include "vtkKWWidget.h"

#include <map>
#include <string>
#include <vector>

class vtkKWDirectoryExplorer : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWDirectoryExplorer, vtkKWWidget);

public:
  static vtkKWDirectoryExplorer *New();

  // Invoked after the selected folder changed; the call data is its full
  // path (const char *).
  enum
  {
    DirectoryChangedEvent = vtkCommand::UserEvent + 4102
  };

  // Resolves 'path' (symbolic links, "." and ".."; relative to the working
  // directory when not absolute), opens the tree down to that folder,
  // selects it and records the folder left in the back history. Returns 1
  // when 'path' names a folder, else 0 with nothing changed. A folder that
  // exists but cannot be read is selected and shows empty.
  int OpenDirectory(const char *path);

  // The selected folder's full path, "" before the first one.
  const char *GetSelectedDirectory() const { return this->SelectedDirectory.c_str(); }

  // Moves through the history, or to the parent folder (recorded like
  // OpenDirectory). Each does nothing where there is nowhere to go.
  void GoBack();
  void GoForward();
  void GoUp();
  int CanGoBack() const { return !this->BackHistory.empty(); }
  int CanGoForward() const { return !this->ForwardHistory.empty(); }

  // Makes a folder "New Folder" (or "New Folder 2", ...) in the selected
  // folder and shows it. Returns 1 on success; on failure rings the bell
  // and returns 0.
  int CreateNewFolder();

  // Reads the selected folder's sub-folders again.
  void Refresh();

  // Gives the keyboard focus to the tree, on the selected folder.
  void Focus() override;

  // The Tk path of the treeview.
  const char *GetTreeviewName() const { return this->TreeName.c_str(); }

  // Callbacks of the Tk bindings.
  void SelectionChangedCallback();
  void OpenNodeCallback();

protected:
  vtkKWDirectoryExplorer() = default;
  ~vtkKWDirectoryExplorer() override = default;

  void CreateWidget() override;

  struct Node
  {
    std::string Path;
    std::string Placeholder; // the child that shows the indicator until read
    bool Read = false;
  };

  // Makes 'path' the selected folder: records the history as asked,
  // selects its node and invokes DirectoryChangedEvent.
  void Navigate(const std::string &path, bool record);

  // Returns the node id of the folder 'path', making the nodes down to it
  // (reading each parent on the way) when they do not exist yet.
  std::string EnsureNode(const std::string &path);
  // Inserts a node for 'path' under 'parent'; returns its id.
  std::string InsertNode(const std::string &parent, const std::string &path, int depth);
  // Reads the sub-folders of node 'id' and brings its children in line:
  // new folders are added, vanished ones removed (unless they lead to the
  // selected folder), the rest keep their own children.
  void ReadNode(const std::string &id);
  // Forgets node 'id' and every node below it.
  void RemoveNode(const std::string &id);
  // Widens the tree column so that a node at 'depth' showing 'text' fits.
  void FitColumn(const std::string &text, int depth);
  void UpdateButtons();

  std::string TreeName;
  std::string RootId;
  std::map<std::string, Node> Nodes; // node id -> node
  std::map<std::string, std::string> Ids; // path -> node id
  std::string SelectedDirectory;
  std::vector<std::string> BackHistory;
  std::vector<std::string> ForwardHistory;
  int NodeCounter = 0;
  int ColumnWidth = 0;
};

#endif
