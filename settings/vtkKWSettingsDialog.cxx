// vtkKWSettingsDialog: the window that edits the user's or the study's settings file.
#include "vtkKWSettingsDialog.h"

#include "EngineError.h"
#include "SettingsDocument.h"
#include "SettingsFiles.h"
#include "SettingsTable.h"
#include "vtkKWApplication.h"
#include "vtkKWEntry.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWSettingsDialogTcl.h"
#include "vtkObjectFactory.h"

#include <tcl.h>

#include <exception>
#include <initializer_list>

vtkStandardNewMacro(vtkKWSettingsDialog);
vtkCxxRevisionMacro(vtkKWSettingsDialog, "$Revision: 1.0$");

namespace
{

// A setting that the dialog edits: its key, its name in the dialog and,
// for a choice, the names the engine takes (offered, not enforced: the
// engine's check judges every value).
struct Field
{
  const char *Key;
  const char *Name;
  // With no choices, CreateWidget gives the setting a plain entry. With choices, it gives a
  // combobox whose list also starts with an empty item, and saving that empty item takes the key's
  // line out of the file.
  std::vector<std::string> Choices;
};

const std::vector<Field> &Fields()
{
  // Built on the first call only. This order is the order of the rows in the grid, of the fields
  // Load fills and of the keys Save sets.
  static const std::vector<Field> fields = {
    { "method", "Label fusion", { "joint", "patch", "majority" } },
    { "registration", "Registration", { "affine", "affine+deformable", "none" } },
    { "threads", "Threads (0: every core)", {} },
    { "volume_table", "Volume table", { "tsv", "csv" } },
    { "scheduler", "Where targets run", { "local", "slurm" } },
    { "partition", "SLURM partition", {} },
    { "account", "SLURM account", {} },
    { "cpus_per_task", "CPUs per task", {} },
    { "memory_per_task", "Memory per task (such as 4G)", {} },
    { "time_limit", "Time limit per task", {} },
    { "sbatch_options", "Further sbatch options", {} },
    { "job_folder", "Job folder", {} },
  };
  return fields;
}

// Returns the folder part of path, with its slash; "" without one.
std::string FolderOf(const std::string &path)
{
  // For "/opt/engine/bin/run" this gives "/opt/engine/bin/". For a bare "run" it gives "", and
  // ShowInForce then looks for the installation's file by its bare name.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

} // namespace

vtkKWSettingsDialog::vtkKWSettingsDialog() = default;

vtkKWSettingsDialog::~vtkKWSettingsDialog()
{
  // A combobox row has no entry object, only its Tk path, hence the null checks. They also cover a
  // dialog whose CreateWidget never ran or stopped early.
  for (auto &[key, row] : this->Rows)
  {
    for (vtkKWWidget *w : std::initializer_list<vtkKWWidget *>{ row.Name, row.Entry, row.InForce })
    {
      if (w)
      {
        w->Delete();
      }
    }
  }
  for (vtkKWWidget *w : std::initializer_list<vtkKWWidget *>{
         this->PathLabel, this->ChoiceFrame, this->WarningLabel, this->MessageLabel,
         this->SaveButton, this->CloseButton, this->ButtonFrame, this->FieldFrame })
  {
    if (w)
    {
      w->Delete();
    }
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // The radio buttons' global variable is unset only while the interpreter still lives. When
  // DeleteWithInterp deletes the dialog, the interpreter is being torn down and is left alone.
  if (!this->TargetVariable.empty() && interp && !Tcl_InterpDeleted(interp))
  {
    Tcl_UnsetVar(interp, this->TargetVariable.c_str(), TCL_GLOBAL_ONLY);
  }
}

void vtkKWSettingsDialog::RegisterScriptClass(Tcl_Interp *interp)
{
  Tcl_CmdInfo info;
  // The class command is made only when no command of that name exists, so every CreateWidget can
  // call this without making it twice.
  if (interp && !Tcl_GetCommandInfo(interp, "vtkKWSettingsDialog", &info))
  {
    vtkTclCreateNew(interp, "vtkKWSettingsDialog", vtkKWSettingsDialogNewCommand,
                    vtkKWSettingsDialogCommand);
  }
}

/*
 * Open --
 *   Makes and shows a dialog that belongs to its window: closing the window
 *   deletes it, and so does the end of the interpreter.
 */
void vtkKWSettingsDialog::Open(vtkKWApplication *app, vtkKWWidget *master,
                               const std::string &enginePath, const std::string &idListPath)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!app || !interp)
  {
    return;
  }
  vtkKWSettingsDialog *dialog = vtkKWSettingsDialog::New();
  dialog->SetApplication(app);
  dialog->SetMasterWindow(master);
  dialog->SetDisplayPositionToMasterWindowCenterFirst();
  dialog->SetEnginePath(enginePath.c_str());
  dialog->SetIDListPath(idListPath.c_str());
  dialog->Create();
  // Only a dialog marked here deletes itself: CloseCallback queues its Delete when this is set,
  // and merely hides any other dialog.
  dialog->OwnedByWindow = 1;
  // Each way of ending undoes the other. DeleteWhenIdle removes this interpreter callback, and
  // DeleteWithInterp cancels a queued idle call, so Delete runs once whichever comes first.
  Tcl_CallWhenDeleted(interp, DeleteWithInterp, dialog);
  dialog->Display();
}

void vtkKWSettingsDialog::DeleteWhenIdle(void *clientData)
{
  // Runs from the idle queue after CloseCallback, so the dialog is not deleted while the script
  // that called CloseCallback is still running on it.
  auto *dialog = static_cast<vtkKWSettingsDialog *>(clientData);
  if (Tcl_Interp *interp = vtkKWApplication::GetMainInterp())
  {
    Tcl_DontCallWhenDeleted(interp, DeleteWithInterp, dialog);
  }
  dialog->Delete();
}

void vtkKWSettingsDialog::DeleteWithInterp(void *clientData, Tcl_Interp *)
{
  // The interpreter goes first here, so a Delete already queued by CloseCallback is cancelled and
  // cannot run on the deleted dialog.
  Tcl_CancelIdleCall(DeleteWhenIdle, clientData);
  static_cast<vtkKWSettingsDialog *>(clientData)->Delete();
}

/*
 * CreateWidget --
 *   Makes the toplevel with the choice of the file, its path, one row per
 *   setting, the warning and message lines and the buttons, and reads the
 *   file chosen.
 */
void vtkKWSettingsDialog::CreateWidget()
{
  // The scripts bound below call the dialog by its Tcl name, as in "<name> CloseCallback", and
  // reach its methods through the class command registered here.
  RegisterScriptClass(vtkKWApplication::GetMainInterp());
  if (this->Title.empty())
  {
    this->Title = "QUILOR settings";
  }
  if (!this->CreateTopLevel(""))
  {
    return;
  }
  const std::string self = this->GetTclName();
  // The window manager's close and Escape go through CloseCallback, just like the Close button, so
  // every way out hides the dialog and, for one made by Open, deletes it.
  this->EvaluateWords(
    { "wm", "protocol", this->WidgetName, "WM_DELETE_WINDOW", self + " CloseCallback" });
  this->EvaluateWords({ "bind", this->WidgetName, "<Escape>", self + " CloseCallback" });

  this->ChoiceFrame = vtkKWFrame::New();
  this->ChoiceFrame->SetParent(this);
  this->ChoiceFrame->Create();
  this->EvaluateWords({ "pack", this->ChoiceFrame->GetWidgetName(), "-side", "top", "-fill", "x",
                        "-padx", "8", "-pady", "6" });
  const std::string choices = this->ChoiceFrame->GetWidgetName();
  // The variable is named after the dialog's Tcl name, so two dialogs never share one. The radio
  // buttons write "0" or "1" into it, and TargetCallback reads it back.
  this->TargetVariable = "::" + self + "_Target";
  Tcl_SetVar(vtkKWApplication::GetMainInterp(), this->TargetVariable.c_str(),
             std::to_string(this->Target).c_str(), TCL_GLOBAL_ONLY);
  this->EvaluateWords({ "ttk::radiobutton", choices + ".user", "-text",
                        "Your settings (for every study)", "-variable", this->TargetVariable,
                        "-value", "0", "-command", self + " TargetCallback" });
  this->StudyButton = choices + ".study";
  this->EvaluateWords({ "ttk::radiobutton", this->StudyButton, "-text",
                        "This study's settings (the folder of the selected ID list)",
                        "-variable", this->TargetVariable, "-value", "1", "-command",
                        self + " TargetCallback" });
  // Without an ID list the study's choice cannot be clicked, and SetTarget also turns TargetStudy
  // into TargetUser.
  if (this->IDListPath.empty())
  {
    this->EvaluateWords({ this->StudyButton, "state", "disabled" });
  }
  this->EvaluateWords({ "pack", choices + ".user", this->StudyButton, "-side", "top", "-anchor",
                        "w" });
  this->PathLabel = vtkKWLabel::New();
  this->PathLabel->SetParent(this->ChoiceFrame);
  this->PathLabel->Create();
  this->PathLabel->SetJustificationToLeft();
  this->EvaluateWords({ "pack", this->PathLabel->GetWidgetName(), "-side", "top", "-anchor", "w",
                        "-pady", "2" });

  this->FieldFrame = vtkKWFrame::New();
  this->FieldFrame->SetParent(this);
  this->FieldFrame->Create();
  this->EvaluateWords({ "pack", this->FieldFrame->GetWidgetName(), "-side", "top", "-fill", "x",
                        "-padx", "8" });
  const std::string fields = this->FieldFrame->GetWidgetName();
  const char *headings[] = { "Setting", "In this file", "In force for a run" };
  for (int column = 0; column < 3; ++column)
  {
    const std::string heading = fields + ".heading" + std::to_string(column);
    this->EvaluateWords({ "ttk::label", heading, "-text", headings[column], "-font",
                          "TkHeadingFont" });
    this->EvaluateWords({ "grid", heading, "-row", "0", "-column", std::to_string(column),
                          "-sticky", "w", "-padx", "4", "-pady", "2" });
  }
  int rowNumber = 1;
  for (const Field &field : Fields())
  {
    // Rows is keyed by the setting's key. operator[] makes the Row here, and GetValue, SetValue
    // and GetInForceText later find it by that key.
    Row &row = this->Rows[field.Key];
    row.Name = vtkKWLabel::New();
    row.Name->SetParent(this->FieldFrame);
    row.Name->Create();
    row.Name->SetText(field.Name);
    row.Name->SetJustificationToLeft();
    row.Name->SetBalloonHelpString(field.Key);
    std::string widget;
    if (field.Choices.empty())
    {
      row.Entry = vtkKWEntry::New();
      row.Entry->SetParent(this->FieldFrame);
      row.Entry->Create();
      row.Entry->SetWidth(24);
      widget = row.Entry->GetWidgetName();
    }
    else
    {
      // A combobox is a plain ttk widget, not a VTK object. The Row keeps only its path, and
      // GetValue and SetValue run its "get" and "set" commands.
      row.Combobox = fields + ".choice_" + field.Key;
      Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
      Tcl_IncrRefCount(list);
      // A Tcl list quotes every choice as Tcl needs. For the fusion choices the string becomes "{}
      // joint patch majority", whose first, empty item lets the user clear the field.
      Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj("", 0));
      for (const std::string &choice : field.Choices)
      {
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(choice.c_str(), -1));
      }
      const std::string values = Tcl_GetString(list);
      Tcl_DecrRefCount(list);
      this->EvaluateWords({ "ttk::combobox", row.Combobox, "-width", "22", "-values", values });
      widget = row.Combobox;
    }
    this->EvaluateWords({ "bind", widget, "<Return>", self + " SaveCallback" });
    row.InForce = vtkKWLabel::New();
    row.InForce->SetParent(this->FieldFrame);
    row.InForce->Create();
    row.InForce->SetJustificationToLeft();
    // After the heading row 0, the twelve settings take grid rows 1 to 12 in the order of
    // Fields().
    const std::string number = std::to_string(rowNumber++);
    this->EvaluateWords({ "grid", row.Name->GetWidgetName(), "-row", number, "-column", "0",
                          "-sticky", "w", "-padx", "4", "-pady", "1" });
    this->EvaluateWords({ "grid", widget, "-row", number, "-column", "1", "-sticky", "we",
                          "-padx", "4", "-pady", "1" });
    this->EvaluateWords({ "grid", row.InForce->GetWidgetName(), "-row", number, "-column", "2",
                          "-sticky", "w", "-padx", "4", "-pady", "1" });
  }
  // Only the in-force column grows when the window is widened.
  this->EvaluateWords({ "grid", "columnconfigure", fields, "2", "-weight", "1" });

  this->WarningLabel = vtkKWLabel::New();
  this->WarningLabel->SetParent(this);
  this->WarningLabel->Create();
  this->WarningLabel->SetJustificationToLeft();
  this->WarningLabel->SetForegroundColor(0.7, 0.35, 0.0);
  this->WarningLabel->SetConfigurationOption("-wraplength", "640");
  this->MessageLabel = vtkKWLabel::New();
  this->MessageLabel->SetParent(this);
  this->MessageLabel->Create();
  this->MessageLabel->SetJustificationToLeft();
  this->MessageLabel->SetConfigurationOption("-wraplength", "640");
  this->EvaluateWords({ "pack", this->WarningLabel->GetWidgetName(), this->MessageLabel->GetWidgetName(),
                        "-side", "top", "-fill", "x", "-padx", "8", "-pady", "2" });

  this->ButtonFrame = vtkKWFrame::New();
  this->ButtonFrame->SetParent(this);
  this->ButtonFrame->Create();
  this->EvaluateWords({ "pack", this->ButtonFrame->GetWidgetName(), "-side", "bottom", "-fill",
                        "x", "-padx", "8", "-pady", "6" });
  this->CloseButton = vtkKWPushButton::New();
  this->CloseButton->SetParent(this->ButtonFrame);
  this->CloseButton->Create();
  this->CloseButton->SetText("Close");
  this->CloseButton->SetCommand(this, "CloseCallback");
  this->SaveButton = vtkKWPushButton::New();
  this->SaveButton->SetParent(this->ButtonFrame);
  this->SaveButton->Create();
  this->SaveButton->SetText("Save");
  this->SaveButton->SetCommand(this, "SaveCallback");
  // These are packed from the right in this order, so Close ends up rightmost with Save to its
  // left.
  this->EvaluateWords({ "pack", this->CloseButton->GetWidgetName(),
                        this->SaveButton->GetWidgetName(), "-side", "right", "-padx", "4" });

  this->SetTarget(this->Target);
}

void vtkKWSettingsDialog::SetTarget(int target)
{
  // Any other value is ignored, which leaves Target and the file as they were.
  if (target != TargetUser && target != TargetStudy)
  {
    return;
  }
  // When the study's file is asked for but there is no ID list, or StudyPath gives "" for it, the
  // user's file is edited instead.
  if (target == TargetStudy &&
      (this->IDListPath.empty() || quilor::SettingsFiles::StudyPath(this->IDListPath).empty()))
  {
    target = TargetUser;
  }
  this->Target = target;
  this->TargetPath = target == TargetStudy ? quilor::SettingsFiles::StudyPath(this->IDListPath)
                                           : quilor::SettingsFiles::UserPath();
  // Before Create only Target and TargetPath are stored, and CreateWidget's last call comes back
  // here to load.
  if (!this->IsCreated())
  {
    return;
  }
  // Keeps the radio buttons in step when the target is set from a script or changed by the
  // fallback above.
  Tcl_SetVar(vtkKWApplication::GetMainInterp(), this->TargetVariable.c_str(),
             std::to_string(this->Target).c_str(), TCL_GLOBAL_ONLY);
  this->Load();
}

void vtkKWSettingsDialog::TargetCallback()
{
  const char *value = Tcl_GetVar(vtkKWApplication::GetMainInterp(), this->TargetVariable.c_str(),
                                 TCL_GLOBAL_ONLY);
  // Any value but "1", including an unset variable, selects the user's file.
  this->SetTarget(value && std::string(value) == "1" ? TargetStudy : TargetUser);
}

/*
 * Load --
 *   Reads the file edited; a file that cannot be read as a settings file
 *   leaves the fields empty and Save refused, with the reader's message.
 */
void vtkKWSettingsDialog::Load()
{
  // The document is dropped first, so a failed read leaves none. Save then returns 0, and its
  // button is disabled below.
  this->Document.reset();
  this->ShowMessage("", false);
  // TargetPath is "" only when UserPath gives "", since SetTarget never keeps an empty study path.
  if (this->TargetPath.empty())
  {
    this->ShowMessage("Your settings have no folder: neither XDG_CONFIG_HOME nor HOME is an "
                      "absolute path.",
                      true);
  }
  else
  {
    try
    {
      this->Document = std::make_unique<quilor::SettingsDocument>(this->TargetPath);
    }
    catch (const std::exception &error)
    {
      this->ShowMessage(std::string("This file cannot be edited here: ") + error.what() +
                          " Mend it in a text editor, then open Settings again.",
                        true);
    }
  }
  // A file that is not there reads as an empty document, so a missing file and an empty one get
  // the same note.
  this->PathLabel->SetText(
    ("File: " + this->TargetPath +
     (this->Document && this->Document->Text().empty() ? " (empty or not there yet)"
        : ""))
      .c_str());
  for (const Field &field : Fields())
  {
    // Every field is filled, with "" when there is no document, so values from the file shown
    // before do not linger.
    this->SetValue(field.Key, this->Document ? this->Document->Value(field.Key).c_str() : "");
  }
  this->SaveButton->SetConfigurationOption("-state", this->Document ? "normal" : "disabled");
  this->ShowInForce();
}

/*
 * ShowInForce --
 *   Reads the files of a run on the study in their order, as the engine
 *   does, and shows for every key the last value given and its file. A file
 *   that the reader refuses is named in the message line and passed over.
 */
void vtkKWSettingsDialog::ShowInForce()
{
  const std::string installed = FolderOf(this->EnginePath) + quilor::SettingsFiles::kFileName;
  const std::string user = quilor::SettingsFiles::UserPath();
  const std::string study =
    this->IDListPath.empty() ? "" : quilor::SettingsFiles::StudyPath(this->IDListPath);
  quilor::SettingsTable table;
  std::string problems;
  // One refused file does not stop the others: its message is collected and the loop goes on.
  // Without an ID list the study's path is "" and is skipped.
  for (const std::string &path : { installed, user, study })
  {
    try
    {
      if (!path.empty())
      {
        table.Read(path);
      }
    }
    catch (const std::exception &error)
    {
      problems += std::string(problems.empty() ? "" : "\n") + error.what();
    }
  }
  auto source = [&](const std::string &file) -> std::string {
    // The study's path is tested first, so a path that matches more than one of these is named as
    // the study's. Any other path is shown as it is.
    return file == study       ? "the study's file"
           : file == user      ? "your file"
           : file == installed ? "the installation's file"
                               : file;
  };
  std::string account;
  bool slurmFromStudy = false;
  for (const Field &field : Fields())
  {
    Row &row = this->Rows[field.Key];
    const std::vector<quilor::SettingsTable::Entry> lines = table.Lines(field.Key);
    if (lines.empty())
    {
      row.InForceText = "the engine's default";
    }
    else
    {
      // The value in force is the last of the key's lines across the files, in the order they were
      // read.
      const quilor::SettingsTable::Entry &last = lines.back();
      row.InForceText = (last.Value.empty() ? std::string("(empty)") : last.Value) + ", from " +
                        source(last.File);
      // Only what the study's own file gives counts toward the warning. A study file with
      // scheduler = slurm and account = lab gives "…sends its targets to the SLURM cluster
      // (account lab)…", while the same lines in the user's file give no warning.
      if (!study.empty() && last.File == study)
      {
        slurmFromStudy |= field.Key == std::string("scheduler") && last.Value == "slurm";
        if (field.Key == std::string("account"))
        {
          account = last.Value;
        }
      }
    }
    row.InForce->SetText(row.InForceText.c_str());
    // The tooltip over the in-force text gives the full path of the file the value comes from.
    row.InForce->SetBalloonHelpString(lines.empty() ? "" : lines.back().File.c_str());
  }
  this->WarningText.clear();
  if (slurmFromStudy || !account.empty())
  {
    this->WarningText =
      std::string("This study's own settings file ") +
      (slurmFromStudy ? "sends its targets to the SLURM cluster" : "chooses a SLURM account") +
      (account.empty() ? "" : " (account " + account + ")") +
      ": a run submits jobs under your name. Check the file before you run a study that is "
      "not your own.";
  }
  this->WarningLabel->SetText(this->WarningText.c_str());
  // This is shown only when the message line is empty, so a message from Load or Save is never
  // overwritten by it.
  if (!problems.empty() && this->MessageText.empty())
  {
    this->ShowMessage("A settings file is refused, and a run would stop with: " + problems, true);
  }
}

void vtkKWSettingsDialog::ShowMessage(const std::string &text, bool problem)
{
  // The text is kept even before the label exists, so GetMessageText answers for a dialog not yet
  // created.
  this->MessageText = text;
  if (this->MessageLabel)
  {
    this->MessageLabel->SetText(text.c_str());
    if (problem)
    {
      this->MessageLabel->SetForegroundColor(0.8, 0.0, 0.0);
    }
    else
    {
      this->MessageLabel->SetForegroundColor(0.0, 0.0, 0.0);
    }
  }
}

const char *vtkKWSettingsDialog::GetValue(const char *key)
{
  // The returned pointer points into ValueText and holds until the next GetValue. A null or
  // unknown key gives "".
  this->ValueText.clear();
  auto found = this->Rows.find(key ? key : "");
  if (found == this->Rows.end())
  {
    return "";
  }
  const Row &row = found->second;
  if (row.Entry)
  {
    this->ValueText = row.Entry->GetValue();
  }
  else if (this->EvaluateWords({ row.Combobox, "get" }) == TCL_OK)
  {
    // A combobox's value is the interpreter's result of its "get" command. If that command fails,
    // the value stays "".
    this->ValueText = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  }
  return this->ValueText.c_str();
}

void vtkKWSettingsDialog::SetValue(const char *key, const char *value)
{
  // A null key matches no row. A null value is set as "", which Save takes as removing the key's
  // line.
  auto found = this->Rows.find(key ? key : "");
  if (found == this->Rows.end())
  {
    return;
  }
  const Row &row = found->second;
  if (row.Entry)
  {
    row.Entry->SetValue(value ? value : "");
  }
  else
  {
    this->EvaluateWords({ row.Combobox, "set", value ? value : "" });
  }
}

const char *vtkKWSettingsDialog::GetInForceText(const char *key) const
{
  auto found = this->Rows.find(key ? key : "");
  return found == this->Rows.end() ? "" : found->second.InForceText.c_str();
}

int vtkKWSettingsDialog::Save()
{
  // With no document (an unreadable file, or no folder for the user's file), nothing is saved and
  // the message from Load stays.
  if (!this->Document)
  {
    return 0;
  }
  try
  {
    // A field left as the file gives it leaves its line alone, also a line
    // whose value is empty.
    for (const Field &field : Fields())
    {
      const std::string value = this->GetValue(field.Key);
      if (value != this->Document->Value(field.Key))
      {
        // A value that Set refuses ends the loop through the catch below, with the refusal shown
        // as the message.
        this->Document->Set(field.Key, value);
      }
    }
  }
  catch (const std::exception &error)
  {
    this->ShowMessage(std::string("Not saved: ") + error.what(), true);
    return 0;
  }
  // Compares the whole text with the file as read. When the fields already match it, the engine is
  // not run and the call counts as a save.
  if (!this->Document->IsChanged())
  {
    this->ShowMessage("Nothing to save: the file already holds these settings.", false);
    return 1;
  }
  this->ShowMessage("The engine checks the settings\u2026", false);
  // The message is drawn now because Check waits for the engine before the event loop runs again.
  this->EvaluateWords({ "update", "idletasks" });
  const std::string refusal = this->Document->Check(this->EnginePath);
  // The file on disk is untouched by a refusal, since nothing is written before the check passes.
  if (!refusal.empty())
  {
    this->ShowMessage("Not saved; the engine refuses the settings: " + refusal, true);
    return 0;
  }
  try
  {
    this->Document->Save();
  }
  catch (const std::exception &error)
  {
    this->ShowMessage(std::string("Not saved: ") + error.what(), true);
    return 0;
  }
  // The file now exists, so the path is shown without the "empty or not there yet" note.
  this->PathLabel->SetText(("File: " + this->TargetPath).c_str());
  this->ShowMessage("Saved " + this->TargetPath + "; the next run uses these settings.", false);
  // Reads every file again, so the in-force column shows the values just saved.
  this->ShowInForce();
  return 1;
}

void vtkKWSettingsDialog::SaveCallback()
{
  this->Save();
}

void vtkKWSettingsDialog::CloseCallback()
{
  this->Withdraw();
  if (this->OwnedByWindow)
  {
    // Cleared before queuing, so a second close before the idle call (Escape pressed twice, say)
    // does not queue a second Delete.
    this->OwnedByWindow = 0;
    Tcl_DoWhenIdle(DeleteWhenIdle, this);
  }
}
