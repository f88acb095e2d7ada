// The labels of a result in a table: colour, value, name, voxel count,
// volume in mm³ and, where the truth is known, the Dice of each label, sorted
// by any column with a click on its heading. Each label's overlay can be
// hidden and shown again (double click or Space on its row), shown alone
// (from the menu of its row, on the third button), the selected rows can be
// shown alone, and every label shown again.
#ifndef vtkKWLabelTable_h
#define vtkKWLabelTable_h

#include "vtkKWWidget.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Tcl_Interp;

class vtkKWLabelTable : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWLabelTable, vtkKWWidget);

public:
  static vtkKWLabelTable *New();

  struct Row
  {
    std::int32_t Value = 0;
    std::string Name;
    std::string Color; // "#rrggbb"
    std::size_t Voxels = 0;
    double CubicMillimetres = 0.0;
    double Dice = -1.0; // below 0: no truth to compare with
    bool Visible = true;
  };

  // The columns, as SortBy takes them.
  enum
  {
    ValueColumn,
    NameColumn,
    VoxelsColumn,
    VolumeColumn,
    DiceColumn
  };

  // Replaces the rows, shown in the current sort order, every label visible.
  virtual void SetRows(const std::vector<Row> &rows);
  const std::vector<Row> &GetRows() const { return this->Rows; }

  // Sorts by column; the column sorted by already turns its order round.
  virtual void SortBy(int column);
  int GetSortColumn() const { return this->SortColumn; }
  int GetSortAscending() const { return this->SortAscending; }
  // Returns the label values in the order the table shows them.
  std::vector<std::int32_t> GetShownOrder() const;

  // Changes whether value's overlay is shown and calls the visibility
  // command for it.
  virtual void SetLabelVisibility(std::int32_t value, int visible);
  int GetLabelVisibility(std::int32_t value) const;
  // Shows only the labels of the selected rows; with none selected, nothing
  // changes.
  virtual void ShowOnlySelected();
  // Shows the label value alone; a value without a row changes nothing.
  virtual void ShowOnlyLabel(std::int32_t value);
  virtual void ShowAll();
  // Selects the row of value; returns 0 when the table has none.
  virtual int SelectLabel(std::int32_t value);

  // The command called as "<object> <method> value visible" whenever a
  // label's visibility changes.
  virtual void SetVisibilityCommand(vtkObject *object, const char *method);

  // Bound to the table's events and buttons.
  void HeadingCallback(int column);
  void ToggleCallback();
  void ShowOnlyCallback() { this->ShowOnlySelected(); }
  void ShowAllCallback() { this->ShowAll(); }
  // Selects the row at pixel (x, y) of the tree and posts its menu at the
  // screen point (rootX, rootY); outside a row nothing happens.
  void RowMenuCallback(int x, int y, int rootX, int rootY);
  void ShowOnlyLabelCallback(int value) { this->ShowOnlyLabel(value); }
  void ToggleLabelCallback(int value);

  // The menu of a row; "" before Create.
  const char *GetRowMenuName() const { return this->MenuName.c_str(); }

  // The treeview's Tk path name; "" before Create.
  const char *GetTreeName() const { return this->TreeName.c_str(); }

  // Registers the class command in interp once.
  static void RegisterScriptClass(Tcl_Interp *interp);

protected:
  vtkKWLabelTable() = default;
  ~vtkKWLabelTable() override;

  void CreateWidget() override;
  // Rewrites the treeview's rows from Rows in the sort order.
  void Fill();
  void UpdateRow(const Row &row);
  Row *Find(std::int32_t value);

  std::vector<Row> Rows;
  std::vector<std::string> Swatches;
  int SortColumn = ValueColumn;
  int SortAscending = 1;
  std::string TreeName;
  std::string MenuName;
  std::string VisibilityCommand;
};

#endif
