#ifndef vtkKWMenu_h
#define vtkKWMenu_h

// A Tk menu. Items are counted from 0 in the order they were added,
// separators included; a tearoff entry, when the menu has one, is not an
// item. A command item runs "<object's script name> <method>" at global level.

#include "vtkKWWidget.h"

#include <string>

class vtkKWMenu : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWMenu, vtkKWWidget);

public:
  static vtkKWMenu *New();

  // Append an item; each returns the new item's index, or -1 when the menu
  // is not created. Labels are taken as text, never substituted.
  int AddCommand(const char *label, vtkObject *object = nullptr, const char *method = nullptr);
  int AddSeparator();
  int AddCascade(const char *label, vtkKWMenu *submenu);

  int GetNumberOfItems();

  // Set the command, accelerator text or underlined letter of one item. An
  // index out of range (-1 included) is ignored; a null object clears the
  // command.
  void SetItemCommand(int index, vtkObject *object, const char *method);
  void SetItemAccelerator(int index, const char *accelerator);
  void SetItemUnderline(int index, int position);

  // The item's label, command or accelerator text; "" out of range and for a
  // separator.
  const char *GetItemLabel(int index);
  const char *GetItemCommand(int index);
  const char *GetItemAccelerator(int index);

  // Returns 1 when the item is a separator.
  int GetItemIsSeparator(int index);

  // Runs the item's command as a click on it would.
  void InvokeItem(int index);

  void DeleteAllItems();

protected:
  vtkKWMenu() = default;
  ~vtkKWMenu() override = default;

  void CreateWidget() override;

  // The Tk index of item 'index', or -1 when there is no such item.
  int GetTkIndex(int index);

  // The value of 'option' of the item, or "".
  const char *GetItemOption(int index, const char *option);

  // Configures 'option' of the item to 'value'.
  void SetItemOption(int index, const char *option, const std::string &value);

  // Returns the index of the last item, -1 on failure.
  int LastItem();

  std::string ItemValue;
};

#endif
