// The table of a result's labels with their volumes and Dice.

#include "vtkKWLabelTable.h"

#include "vtkKWApplication.h"
#include "vtkKWLabelTableTcl.h"
#include "vtkObjectFactory.h"

#include <tcl.h>

#include <algorithm>
#include <cstdio>

vtkStandardNewMacro(vtkKWLabelTable);
vtkCxxRevisionMacro(vtkKWLabelTable, "$Revision: 1.0$");

namespace
{

// Column ids of the treeview after its tree column, which holds the value
// with the colour's swatch.
const char *const kColumns[] = { "shown", "name", "voxels", "volume", "dice" };
// Headings in the order of the sortable list in CreateWidget, not of kColumns: index 0 is the tree
// column "#0" (Label), then name, voxels, volume and dice; the "shown" column has no entry here.
const char *const kHeadings[] = { "Label", "Name", "Voxels", "mm³", "Dice" };

// Formats value with the given number of decimals, so Fixed(1234.56, 1) gives "1234.6"; snprintf
// cuts off anything longer than the 64-byte buffer.
std::string Fixed(double value, int decimals)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Treeview item id of a label, so 7 gives "label7"; SelectedValues and RowMenuCallback read the
// value back by dropping the five-letter prefix.
std::string ItemId(std::int32_t value)
{
  return "label" + std::to_string(value);
}

} // namespace

void vtkKWLabelTable::RegisterScriptClass(Tcl_Interp *interp)
{
  Tcl_CmdInfo info;
  // Creates the class command only when the interpreter has none of that name, so calling this
  // again does nothing.
  if (interp && !Tcl_GetCommandInfo(interp, "vtkKWLabelTable", &info))
  {
    vtkTclCreateNew(interp, "vtkKWLabelTable", vtkKWLabelTableNewCommand, vtkKWLabelTableCommand);
  }
}

vtkKWLabelTable::~vtkKWLabelTable()
{
  // Frees the photo images made by Fill; EvaluateWords is used so that a failed delete is not
  // reported.
  for (const std::string &swatch : this->Swatches)
  {
    this->EvaluateWords({ "image", "delete", swatch });
  }
}

/*
 * CreateWidget --
 *   Makes the frame with the treeview, its scroll bar and the two buttons,
 *   and binds the heading clicks and the keys that toggle a label.
 */
void vtkKWLabelTable::CreateWidget()
{
  RegisterScriptClass(vtkKWApplication::GetMainInterp());
  if (!this->CreateTkWidget("frame"))
  {
    return;
  }
  const std::string w = this->GetWidgetName();
  this->TreeName = w + ".tree";
  const std::string scroll = w + ".scroll";
  this->EvaluateOrReport({ "ttk::treeview", this->TreeName, "-columns",
                           "shown name voxels volume dice", "-height", "12", "-selectmode",
                           "extended", "-yscrollcommand", scroll + " set" });
  this->EvaluateOrReport({ "ttk::scrollbar", scroll, "-orient", "vertical", "-command",
                           this->TreeName + " yview" });
  // Six widths: the tree column "#0", then the five kColumns in order; only c == 2 ("name")
  // stretches, and voxels, volume and dice (c >= 3) are right-aligned.
  const int widths[] = { 70, 20, 170, 60, 70, 50 };
  for (int c = 0; c < 6; ++c)
  {
    const std::string id = c == 0 ? "#0" : kColumns[c - 1];
    this->EvaluateOrReport({ this->TreeName, "column", id, "-width", std::to_string(widths[c]),
                             "-stretch", c == 2 ? "1" : "0", "-anchor", c >= 3 ? "e" : "w" });
  }
  // The "shown" column gets an empty heading and no command, so clicking it never sorts.
  this->EvaluateOrReport({ this->TreeName, "heading", "shown", "-text", "" });
  // Index c matches the column enum (ValueColumn to DiceColumn), so the c passed to
  // HeadingCallback is exactly the column SortBy takes.
  const char *const sortable[] = { "#0", "name", "voxels", "volume", "dice" };
  for (int c = 0; c < 5; ++c)
  {
    this->EvaluateOrReport(
      { this->TreeName, "heading", sortable[c], "-text", kHeadings[c], "-command",
        this->MakeObjectMethodCommand(this, "HeadingCallback", { std::to_string(c) }) });
  }
  // The same command is bound to double click and Space; it toggles every selected row, not only
  // the clicked one.
  const std::string toggle = EscapeForBinding(this->MakeObjectMethodCommand(this, "ToggleCallback"));
  this->EvaluateOrReport({ "bind", this->TreeName, "<Double-ButtonPress-1>", toggle });
  this->EvaluateOrReport({ "bind", this->TreeName, "<KeyPress-space>", toggle });
  this->MenuName = w + ".menu";
  this->EvaluateOrReport({ "menu", this->MenuName, "-tearoff", "0" });
  // %x %y are relative to the tree, for "identify item"; %X %Y are screen coordinates, for
  // tk_popup.
  this->EvaluateOrReport(
    { "bind", this->TreeName, "<ButtonPress-3>",
      EscapeForBinding(this->MakeObjectMethodCommand(this, "RowMenuCallback")) + " %x %y %X %Y" });
  const std::string buttons = w + ".buttons";
  this->EvaluateOrReport({ "frame", buttons });
  this->EvaluateOrReport({ "button", buttons + ".only", "-text", "Show only selected", "-command",
                           this->MakeObjectMethodCommand(this, "ShowOnlyCallback") });
  this->EvaluateOrReport({ "button", buttons + ".all", "-text", "Show all", "-command",
                           this->MakeObjectMethodCommand(this, "ShowAllCallback") });
  this->EvaluateOrReport({ "pack", buttons + ".only", buttons + ".all", "-side", "left" });
  this->EvaluateOrReport({ "grid", this->TreeName, scroll, "-sticky", "nsew" });
  // The "-" stretches the button frame across both grid columns, under the tree and the scroll
  // bar.
  this->EvaluateOrReport({ "grid", buttons, "-", "-sticky", "w" });
  // Weight on row 0 and column 0 lets the tree take the frame's extra space.
  this->EvaluateOrReport({ "grid", "rowconfigure", w, "0", "-weight", "1" });
  this->EvaluateOrReport({ "grid", "columnconfigure", w, "0", "-weight", "1" });
}

void vtkKWLabelTable::SetRows(const std::vector<Row> &rows)
{
  // Visible is reset on every row whatever the caller passed, and no visibility command is called
  // for it.
  this->Rows = rows;
  for (Row &row : this->Rows)
  {
    row.Visible = true;
  }
  this->Fill();
}

std::vector<std::int32_t> vtkKWLabelTable::GetShownOrder() const
{
  // Pointers into Rows, which stay valid because nothing here changes Rows.
  std::vector<const Row *> order;
  for (const Row &row : this->Rows)
  {
    order.push_back(&row);
  }
  const int column = this->SortColumn;
  // stable_sort keeps rows with equal keys in Rows order; an unknown column falls back to sorting
  // by label value.
  std::stable_sort(order.begin(), order.end(), [column](const Row *a, const Row *b) {
    switch (column)
    {
      case NameColumn:
        return a->Name < b->Name;
      case VoxelsColumn:
        return a->Voxels < b->Voxels;
      case VolumeColumn:
        return a->CubicMillimetres < b->CubicMillimetres;
      case DiceColumn:
        return a->Dice < b->Dice;
      default:
        return a->Value < b->Value;
    }
  });
  // Descending order reverses the whole list, ties included: rows 3, 1, 2 with equal Dice give 3,
  // 1, 2 ascending and 2, 1, 3 descending.
  if (!this->SortAscending)
  {
    std::reverse(order.begin(), order.end());
  }
  std::vector<std::int32_t> values;
  for (const Row *row : order)
  {
    values.push_back(row->Value);
  }
  return values;
}

void vtkKWLabelTable::SortBy(int column)
{
  // Out-of-range columns are clamped, so 9 sorts by Dice and -1 by value.
  column = std::clamp(column, static_cast<int>(ValueColumn), static_cast<int>(DiceColumn));
  // Clicking the column already sorted by flips its direction; any other column starts ascending.
  this->SortAscending = column == this->SortColumn ? !this->SortAscending : 1;
  this->SortColumn = column;
  if (this->IsCreated())
  {
    // Moves the existing items to index n under the root rather than refilling, so swatches and
    // values stay as they are.
    const std::vector<std::int32_t> order = this->GetShownOrder();
    for (std::size_t n = 0; n < order.size(); ++n)
    {
      this->EvaluateOrReport(
        { this->TreeName, "move", ItemId(order[n]), "", std::to_string(n) });
    }
  }
}

void vtkKWLabelTable::HeadingCallback(int column)
{
  this->SortBy(column);
}

/*
 * Fill --
 *   Deletes every row and swatch and makes them again from Rows, in the
 *   sort order.
 */
void vtkKWLabelTable::Fill()
{
  if (!this->IsCreated())
  {
    return;
  }
  if (this->EvaluateWords({ this->TreeName, "children", "" }) == TCL_OK)
  {
    const std::string children = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
    this->EvaluateOrReport({ this->TreeName, "delete", children });
  }
  // Old photo images are deleted and forgotten before the new ones are made.
  for (const std::string &swatch : this->Swatches)
  {
    this->EvaluateWords({ "image", "delete", swatch });
  }
  this->Swatches.clear();
  for (const std::int32_t value : this->GetShownOrder())
  {
    // Never null, since every value in the order comes from Rows.
    const Row &row = *this->Find(value);
    std::string swatch;
    // If the photo cannot be made, swatch stays empty and the row is inserted with no image.
    if (this->EvaluateWords({ "image", "create", "photo", "-width", "12", "-height", "12" }) ==
        TCL_OK)
    {
      swatch = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
      // Paints all 12×12 pixels in the row's colour.
      this->EvaluateOrReport({ swatch, "put", row.Color, "-to", "0", "0", "12", "12" });
      this->Swatches.push_back(swatch);
    }
    this->EvaluateOrReport({ this->TreeName, "insert", "", "end", "-id", ItemId(row.Value),
                             "-text", std::to_string(row.Value), "-image", swatch });
    this->UpdateRow(row);
  }
}

void vtkKWLabelTable::UpdateRow(const Row &row)
{
  if (!this->IsCreated())
  {
    return;
  }
  // Values in kColumns order: a check mark when visible, volume with one decimal, and Dice with
  // three (0.91234 becomes "0.912") or blank when negative.
  const std::string values[] = { row.Visible ? "\u2713" : "", row.Name,
                                 std::to_string(row.Voxels), Fixed(row.CubicMillimetres, 1),
                                 row.Dice < 0 ? "" : Fixed(row.Dice, 3) };
  const char *words[5];
  for (int n = 0; n < 5; ++n)
  {
    words[n] = values[n].c_str();
  }
  // Tcl_Merge quotes each value, so a name with spaces or braces stays a single element.
  char *list = Tcl_Merge(5, words);
  this->EvaluateOrReport({ this->TreeName, "item", ItemId(row.Value), "-values", list });
  Tcl_Free(list);
}

vtkKWLabelTable::Row *vtkKWLabelTable::Find(std::int32_t value)
{
  for (Row &row : this->Rows)
  {
    if (row.Value == value)
    {
      return &row;
    }
  }
  return nullptr;
}

// A value without a row counts as visible.
int vtkKWLabelTable::GetLabelVisibility(std::int32_t value) const
{
  for (const Row &row : this->Rows)
  {
    if (row.Value == value)
    {
      return row.Visible ? 1 : 0;
    }
  }
  return 1;
}

void vtkKWLabelTable::SetLabelVisibility(std::int32_t value, int visible)
{
  Row *row = this->Find(value);
  // Unknown labels and unchanged states return early, so the visibility command runs only on a
  // real change.
  if (!row || row->Visible == (visible != 0))
  {
    return;
  }
  row->Visible = visible != 0;
  this->UpdateRow(*row);
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!this->VisibilityCommand.empty() && interp)
  {
    // Runs "<command> <value> <0|1>" at global level; a failure is printed to stderr and the
    // result is cleared either way.
    const std::string script = this->VisibilityCommand + " " + std::to_string(value) + " " +
                               (row->Visible ? "1" : "0");
    if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
    {
      std::fprintf(stderr, "%s: %s\n", this->GetClassName(), Tcl_GetStringResult(interp));
    }
    Tcl_ResetResult(interp);
  }
}

namespace
{

// Returns the label values of the selected rows of table.
std::vector<std::int32_t> SelectedValues(vtkKWLabelTable *table)
{
  std::vector<std::int32_t> values;
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  const std::string script = std::string(table->GetTreeName()) + " selection";
  if (!interp || Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    return values;
  }
  int count = 0;
  const char **items = nullptr;
  if (Tcl_SplitList(interp, Tcl_GetStringResult(interp), &count, &items) == TCL_OK)
  {
    for (int n = 0; n < count; ++n)
    {
      const std::string id = items[n];
      // Only ids with the "label" prefix are kept; the rest of the id is parsed as the value.
      if (id.rfind("label", 0) == 0)
      {
        values.push_back(static_cast<std::int32_t>(std::stol(id.substr(5))));
      }
    }
    Tcl_Free(reinterpret_cast<char *>(items));
  }
  Tcl_ResetResult(interp);
  return values;
}

} // namespace

void vtkKWLabelTable::ToggleCallback()
{
  for (const std::int32_t value : SelectedValues(this))
  {
    // Each selected label flips on its own, so a mixed selection swaps its shown and hidden rows.
    this->SetLabelVisibility(value, !this->GetLabelVisibility(value));
  }
}

void vtkKWLabelTable::ShowOnlySelected()
{
  const std::vector<std::int32_t> selected = SelectedValues(this);
  if (selected.empty())
  {
    return;
  }
  // Loops over a copy of Rows, so the loop stays valid if the visibility command replaces Rows
  // through SetRows.
  for (const Row &row : std::vector<Row>(this->Rows))
  {
    const bool wanted = std::find(selected.begin(), selected.end(), row.Value) != selected.end();
    this->SetLabelVisibility(row.Value, wanted ? 1 : 0);
  }
}

void vtkKWLabelTable::ShowOnlyLabel(std::int32_t value)
{
  if (!this->Find(value))
  {
    return;
  }
  for (const Row &row : std::vector<Row>(this->Rows))
  {
    this->SetLabelVisibility(row.Value, row.Value == value ? 1 : 0);
  }
}

void vtkKWLabelTable::ToggleLabelCallback(int value)
{
  this->SetLabelVisibility(value, !this->GetLabelVisibility(value));
}

/*
 * RowMenuCallback --
 *   Fills the menu for the row under the pointer: show it alone, hide or
 *   show it, show every label.
 */
void vtkKWLabelTable::RowMenuCallback(int x, int y, int rootX, int rootY)
{
  // Outside any row, identify returns an empty id, which the prefix check below rejects.
  if (this->EvaluateWords({ this->TreeName, "identify", "item", std::to_string(x),
                            std::to_string(y) }) != TCL_OK)
  {
    return;
  }
  const std::string id = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  if (id.rfind("label", 0) != 0)
  {
    return;
  }
  const std::int32_t value = static_cast<std::int32_t>(std::stol(id.substr(5)));
  const Row *row = this->Find(value);
  if (!row)
  {
    return;
  }
  // Selects the row first, so the menu's target is visibly marked.
  this->SelectLabel(value);
  const std::string number = std::to_string(value);
  // The menu is emptied and rebuilt on each click, since its entries depend on the row.
  this->EvaluateOrReport({ this->MenuName, "delete", "0", "end" });
  this->EvaluateOrReport(
    { this->MenuName, "add", "command", "-label", "Show only this label", "-command",
      this->MakeObjectMethodCommand(this, "ShowOnlyLabelCallback", { number }) });
  this->EvaluateOrReport(
    { this->MenuName, "add", "command", "-label",
      row->Visible ? "Hide this label" : "Show this label", "-command",
      this->MakeObjectMethodCommand(this, "ToggleLabelCallback", { number }) });
  this->EvaluateOrReport({ this->MenuName, "add", "separator" });
  this->EvaluateOrReport({ this->MenuName, "add", "command", "-label", "Show all", "-command",
                           this->MakeObjectMethodCommand(this, "ShowAllCallback") });
  this->EvaluateOrReport(
    { "tk_popup", this->MenuName, std::to_string(rootX), std::to_string(rootY) });
}

void vtkKWLabelTable::ShowAll()
{
  for (const Row &row : std::vector<Row>(this->Rows))
  {
    this->SetLabelVisibility(row.Value, 1);
  }
}

int vtkKWLabelTable::SelectLabel(std::int32_t value)
{
  // Returns 0 before the widget is created as well.
  if (!this->Find(value) || !this->IsCreated())
  {
    return 0;
  }
  this->EvaluateOrReport({ this->TreeName, "selection", "set", ItemId(value) });
  // Scrolls the tree until the selected row is in view.
  this->EvaluateOrReport({ this->TreeName, "see", ItemId(value) });
  return 1;
}

void vtkKWLabelTable::SetVisibilityCommand(vtkObject *object, const char *method)
{
  // Stores only the command prefix; SetLabelVisibility appends the value and 0 or 1 to it.
  this->VisibilityCommand = this->MakeObjectMethodCommand(object, method);
}
