// vtkKWMenu: a Tk menu whose items call methods of objects.
#include "vtkKWMenu.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWMenu);
vtkCxxRevisionMacro(vtkKWMenu, "$Revision: 1.0$");

void vtkKWMenu::CreateWidget()
{
  // Menus made here start without a tearoff entry, so item and Tk indices match. GetTkIndex,
  // GetNumberOfItems and DeleteAllItems still read -tearoff each time, so they stay right if it is
  // switched on later.
  this->CreateTkWidget("menu", { "-tearoff", "0" });
}

/*
 * GetNumberOfItems --
 *   Returns the number of items: what "index end" counts, less the tearoff
 *   entry. 0 before Create and once the interpreter is gone.
 */
int vtkKWMenu::GetNumberOfItems()
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!this->Created || !interp)
  {
    return 0;
  }
  int last = -1;
  // Tk answers with the last entry's index, or "none" for an empty menu. "none" fails
  // Tcl_GetIntFromObj, which is given no interpreter and so leaves no error message, and it counts
  // as -1. If the evaluation itself fails, last also stays -1.
  if (this->EvaluateWords({ this->WidgetName, "index", "end" }) == TCL_OK &&
      Tcl_GetIntFromObj(nullptr, Tcl_GetObjResult(interp), &last) != TCL_OK)
  {
    last = -1; // "none": an empty menu
  }
  Tcl_ResetResult(interp);
  int tearoff = this->GetConfigurationOptionAsInt("-tearoff") ? 1 : 0;
  // Example: with a tearoff entry and two items, "index end" gives 2, so the count is 2 + 1 - 1 =
  // 2. An empty menu with a tearoff entry gives 0 + 1 - 1 = 0.
  return last < 0 ? 0 : last + 1 - tearoff;
}

int vtkKWMenu::GetTkIndex(int index)
{
  if (index < 0 || index >= this->GetNumberOfItems())
  {
    return -1;
  }
  // Skips the tearoff entry, which takes Tk index 0 when the menu has one: item 0 then becomes Tk
  // index 1.
  return index + (this->GetConfigurationOptionAsInt("-tearoff") ? 1 : 0);
}

int vtkKWMenu::LastItem()
{
  // Right after an add the new item is the last one, so this is its index; with no items it gives
  // -1.
  return this->GetNumberOfItems() - 1;
}

int vtkKWMenu::AddCommand(const char *label, vtkObject *object, const char *method)
{
  if (!this->CheckCreated("AddCommand"))
  {
    return -1;
  }
  std::string command = this->MakeObjectMethodCommand(object, method);
  // The label and the command are separate words to Tk, so their text is never substituted; a
  // failed add returns -1.
  if (!this->EvaluateOrReport(
        { this->WidgetName, "add", "command", "-label", label ? label : "", "-command", command }))
  {
    return -1;
  }
  return this->LastItem();
}

int vtkKWMenu::AddSeparator()
{
  if (!this->CheckCreated("AddSeparator") ||
      !this->EvaluateOrReport({ this->WidgetName, "add", "separator" }))
  {
    return -1;
  }
  return this->LastItem();
}

int vtkKWMenu::AddCascade(const char *label, vtkKWMenu *submenu)
{
  if (!this->CheckCreated("AddCascade"))
  {
    return -1;
  }
  std::vector<std::string> words = { this->WidgetName, "add", "cascade", "-label",
                                     label ? label : "" };
  // A submenu that is not created yet is left out, and the cascade is added with no -menu.
  if (submenu && submenu->IsCreated())
  {
    words.insert(words.end(), { "-menu", submenu->GetWidgetName() });
  }
  if (!this->EvaluateOrReport(words))
  {
    return -1;
  }
  return this->LastItem();
}

void vtkKWMenu::SetItemOption(int index, const char *option, const std::string &value)
{
  int tkIndex = this->GetTkIndex(index);
  // An index out of range, -1 included, does nothing and reports nothing.
  if (tkIndex < 0)
  {
    return;
  }
  if (this->EvaluateWords(
        { this->WidgetName, "entryconfigure", std::to_string(tkIndex), option, value }) != TCL_OK)
  {
    // The message gives the caller's item index, not the Tk index.
    this->ReportScriptError(std::string("Could not set ") + option + " of item " +
                            std::to_string(index));
  }
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

const char *vtkKWMenu::GetItemOption(int index, const char *option)
{
  // Cleared first so that every failing path returns "". The returned pointer stays valid only
  // until the next call on this menu, because that call overwrites ItemValue.
  this->ItemValue.clear();
  int tkIndex = this->GetTkIndex(index);
  if (tkIndex >= 0 && !this->GetItemIsSeparator(index) &&
      this->EvaluateWords({ this->WidgetName, "entrycget", std::to_string(tkIndex), option }) ==
        TCL_OK)
  {
    // Copied out because the interpreter result is reset just below.
    this->ItemValue = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  }
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
  return this->ItemValue.c_str();
}

void vtkKWMenu::SetItemCommand(int index, vtkObject *object, const char *method)
{
  // The separator check means a separator never gets -command, -accelerator or -underline here.
  if (this->GetTkIndex(index) >= 0 && !this->GetItemIsSeparator(index))
  {
    this->SetItemOption(index, "-command", this->MakeObjectMethodCommand(object, method));
  }
}

void vtkKWMenu::SetItemAccelerator(int index, const char *accelerator)
{
  if (this->GetTkIndex(index) >= 0 && !this->GetItemIsSeparator(index))
  {
    this->SetItemOption(index, "-accelerator", accelerator ? accelerator : "");
  }
}

void vtkKWMenu::SetItemUnderline(int index, int position)
{
  if (this->GetTkIndex(index) >= 0 && !this->GetItemIsSeparator(index))
  {
    this->SetItemOption(index, "-underline", std::to_string(position));
  }
}

const char *vtkKWMenu::GetItemLabel(int index)
{
  return this->GetItemOption(index, "-label");
}

const char *vtkKWMenu::GetItemCommand(int index)
{
  return this->GetItemOption(index, "-command");
}

const char *vtkKWMenu::GetItemAccelerator(int index)
{
  return this->GetItemOption(index, "-accelerator");
}

int vtkKWMenu::GetItemIsSeparator(int index)
{
  int tkIndex = this->GetTkIndex(index);
  if (tkIndex < 0)
  {
    return 0;
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // The type name is compared only when "type" succeeded; any failure counts as not a separator.
  int separator = this->EvaluateWords({ this->WidgetName, "type", std::to_string(tkIndex) }) ==
                    TCL_OK &&
                  std::string(Tcl_GetStringResult(interp)) == "separator";
  Tcl_ResetResult(interp);
  return separator;
}

/*
 * InvokeItem --
 *   Runs the item's command through Tk's own "invoke", so that an error
 *   in it goes to the background error handler as a click's would.
 */
void vtkKWMenu::InvokeItem(int index)
{
  int tkIndex = this->GetTkIndex(index);
  if (tkIndex < 0)
  {
    return;
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (this->EvaluateWords({ this->WidgetName, "invoke", std::to_string(tkIndex) }) != TCL_OK)
  {
    // Tcl_BackgroundError takes the error from the interpreter result, so it must run before that
    // result is reset.
    Tcl_BackgroundError(interp);
  }
  Tcl_ResetResult(interp);
}

void vtkKWMenu::DeleteAllItems()
{
  if (this->Created && vtkKWApplication::GetMainInterp())
  {
    // Deletes from the first item through "end": Tk index 1 when there is a tearoff entry, so the
    // tearoff entry is kept.
    const char *first = this->GetConfigurationOptionAsInt("-tearoff") ? "1" : "0";
    this->EvaluateOrReport({ this->WidgetName, "delete", first, "end" });
    Tcl_ResetResult(vtkKWApplication::GetMainInterp());
  }
}
