#ifndef vtkKWFileListTable_h
#define vtkKWFileListTable_h

// The file list of a file browser: the names of one folder in a
// ttk::treeview with the columns Name, Size and Modified, folders first,
// sorted by the column whose heading was clicked last (again: the other
// way round). Double-click or Return on a folder asks for that folder to be
// opened (FolderOpenedEvent), BackSpace for the parent folder; the table
// itself only lists what it is told to.
//
// A row stands for the exact bytes of its name: a name that is not valid
// UTF-8, or that holds braces, blanks, newlines and the like, is shown as
// well as Tk can show it and given back unchanged. Paths are absolute and
// written with forward slashes.
//
// Tk windows: the treeview <name>.tree with scroll bars <name>.ys, <name>.xs.

#include "vtkCommand.h"
#include "vtkKWFileBrowserUtilities.h"
#include "vtkKWWidget.h"

#include <string>
#include <vector>

class vtkKWFileListTable : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWFileListTable, vtkKWWidget);

public:
  static vtkKWFileListTable *New();

  // Invoked when the user opens a folder row or asks for the parent
  // folder; the call data is the folder's full path (const char *).
  enum
  {
    FolderOpenedEvent = vtkCommand::UserEvent + 4101
  };

  // The column numbers of SortByColumn.
  enum
  {
    NameColumn = 0,
    SizeColumn = 1,
    ModifiedColumn = 2
  };

  // Lists the folder 'dir' (an absolute path), with the selection cleared.
  // A folder that cannot be read lists nothing.
  void ShowDirectory(const char *dir);
  // The folder listed, "" before the first ShowDirectory.
  const char *GetParentDirectory() const { return this->ParentDirectory.c_str(); }

  // Reads the folder listed again; the rows that are still there keep
  // their selection.
  void Refresh();

  // Lists only the folders and the regular files whose name ends in one of
  // the blank-separated extensions, e.g. ".txt .csv"; an empty text lists
  // every name. Matching is exact, case included.
  void FilterFilesByExtensions(const char *extensions);
  const char *GetFileExtensions() const { return this->ExtensionsText.c_str(); }

  // With multiple selection off (the default), at most one row is
  // selected, whatever a script does to the treeview's selection.
  void SetMultipleSelection(int on);
  int GetMultipleSelection() const { return this->MultipleSelection; }
  void MultipleSelectionOn() { this->SetMultipleSelection(1); }
  void MultipleSelectionOff() { this->SetMultipleSelection(0); }

  // The selected rows, folders included, in row order. The path that
  // GetNthSelectedFileName returns is the full path of the i-th selected
  // row; it points into the table and stays valid until the next call of
  // GetNthSelectedFileName or GetNthFileName, or until the rows change.
  // Null for an index out of range.
  int GetNumberOfSelectedFileNames();
  const char *GetNthSelectedFileName(int i);

  // Selects the row of the full path 'path' (added to the selection when
  // multiple selection is on), brings it into view and gives it the
  // keyboard focus. Returns 1 when such a row is listed, else 0 (the
  // selection is then unchanged).
  int SelectFileName(const char *path);
  void ClearSelection();

  // All rows, in row order; the path is kept like GetNthSelectedFileName's.
  int GetNumberOfFileNames() const { return static_cast<int>(this->Order.size()); }
  const char *GetNthFileName(int i);

  // Sorts by NameColumn, SizeColumn or ModifiedColumn; folders stay first.
  void SortByColumn(int column, int ascending);
  int GetSortColumn() const { return this->SortColumn; }
  int GetSortAscending() const { return this->SortAscending; }

  // The Tk path of the treeview.
  const char *GetTreeviewName() const { return this->TreeName.c_str(); }

  // Gives the keyboard focus to the treeview.
  void Focus() override;

  // Callbacks of the Tk bindings.
  void HeadingCallback(int column);
  void DoubleClickCallback(int x, int y);
  void ReturnCallback();
  void BackSpaceCallback();
  void SelectionChangedCallback();

protected:
  vtkKWFileListTable() = default;
  ~vtkKWFileListTable() override = default;

  void CreateWidget() override;

  // Reads ParentDirectory into Entries (filtered) and fills the treeview;
  // the rows whose paths are in 'keep' stay selected.
  void Populate(const std::vector<std::string> &keep);
  bool Accepts(const vtkKWFileBrowserUtilities::Entry &e) const;
  void ApplyOrder();
  void UpdateHeadings();
  // The width in pixels of 'text' in the treeview's font.
  int MeasureText(const char *text);

  // The entry indices of the selected rows in row order; with multiple
  // selection off, trims the treeview's selection to one row first.
  std::vector<int> GetSelectedIndices();

  // The entry index of the row id "f<i>", or -1.
  int IndexOfRow(const char *id) const;
  std::string RowId(int index) const { return "f" + std::to_string(index); }
  std::string PathOf(int index) const;

  // Opens the folder row 'id' through FolderOpenedEvent; a file row does
  // nothing.
  void OpenRow(const char *id);

  std::string TreeName;
  std::string ParentDirectory;
  std::string ExtensionsText;
  std::vector<std::string> Extensions;
  std::vector<vtkKWFileBrowserUtilities::Entry> Entries;
  std::vector<int> Order; // entry indices in row order
  std::string ReturnedPath;
  int MultipleSelection = 0;
  int SortColumn = NameColumn;
  int SortAscending = 1;
};

#endif
