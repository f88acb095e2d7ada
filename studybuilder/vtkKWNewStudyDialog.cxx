// The window of File > New study...

#include "vtkKWNewStudyDialog.h"

#include "EngineError.h"
#include "Trim.h"
#include "vtkKWApplication.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWNewStudyDialogTcl.h"
#include "vtkKWPushButton.h"
#include "vtkObjectFactory.h"

#include <tcl.h>

#include <sstream>

vtkStandardNewMacro(vtkKWNewStudyDialog);
vtkCxxRevisionMacro(vtkKWNewStudyDialog, "$Revision: 1.0$");

namespace
{

const char kImageTypes[] =
  "{{NIfTI and Analyze images} {.nii .nii.gz .hdr}} {{All files} *}";
const char kTableTypes[] =
  "{{Label tables} {.txt .tsv .label .lut .ctbl}} {{All files} *}";

} // namespace

// Every widget that CreateWidget made with New is in Parts and is deleted here once. The Tcl
// variable is unset only while the main interpreter still exists, since it may already have been
// deleted when the application shuts down.
vtkKWNewStudyDialog::~vtkKWNewStudyDialog()
{
  for (vtkKWWidget *part : this->Parts)
  {
    part->Delete();
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!this->AddVariable.empty() && interp && !Tcl_InterpDeleted(interp))
  {
    Tcl_UnsetVar(interp, this->AddVariable.c_str(), TCL_GLOBAL_ONLY);
  }
}

// Tcl_GetCommandInfo finding the command means the class is registered already, so the command is
// made only once per interpreter.
void vtkKWNewStudyDialog::RegisterScriptClass(Tcl_Interp *interp)
{
  Tcl_CmdInfo info;
  if (interp && !Tcl_GetCommandInfo(interp, "vtkKWNewStudyDialog", &info))
  {
    vtkTclCreateNew(interp, "vtkKWNewStudyDialog", vtkKWNewStudyDialogNewCommand,
                    vtkKWNewStudyDialogCommand);
  }
}

/*
 * CreateWidget --
 *   Makes the window: the message line, the study folder, the lists of
 *   atlases and targets with their buttons, the label table, the switch
 *   for adding to a study, and Build and Cancel.
 */
void vtkKWNewStudyDialog::CreateWidget()
{
  RegisterScriptClass(vtkKWApplication::GetMainInterp());
  if (this->Title.empty())
  {
    this->Title = "New study";
  }
  // When the top level cannot be made, no widget is made either; AtlasList then stays empty, which
  // keeps ShowLists from touching any list.
  if (!this->CreateTopLevel(""))
  {
    return;
  }
  const std::string self = this->GetTclName();
  // Closing the window through the window manager runs CancelCallback, so the window is withdrawn,
  // not destroyed.
  this->EvaluateWords(
    { "wm", "protocol", this->WidgetName, "WM_DELETE_WINDOW", self + " CancelCallback" });

  // Each helper pushes what it makes into Parts for the destructor; entry does not, so each caller
  // pushes its entry itself.
  auto frame = [this](vtkKWWidget *parent) {
    vtkKWFrame *made = vtkKWFrame::New();
    made->SetParent(parent);
    made->Create();
    this->Parts.push_back(made);
    this->EvaluateWords({ "pack", made->GetWidgetName(), "-side", "top", "-fill", "x", "-padx",
                          "6", "-pady", "3" });
    return made;
  };
  auto button = [this](vtkKWWidget *parent, const char *text, const char *method,
                       const char *side) {
    vtkKWPushButton *made = vtkKWPushButton::New();
    made->SetParent(parent);
    made->Create();
    made->SetText(text);
    made->SetCommand(this, method);
    this->Parts.push_back(made);
    this->EvaluateWords({ "pack", made->GetWidgetName(), "-side", side, "-padx", "2" });
    return made;
  };
  auto entry = [this](vtkKWWidget *parent, const char *label) {
    vtkKWEntryWithLabel *made = vtkKWEntryWithLabel::New();
    made->SetParent(parent);
    made->Create();
    made->SetLabelText(label);
    made->GetWidget()->SetWidth(60);
    this->EvaluateWords({ "pack", made->GetWidgetName(), "-side", "left", "-fill", "x",
                          "-expand", "1" });
    return made;
  };
  auto list = [this](vtkKWWidget *parent, const char *title) {
    vtkKWLabel *heading = vtkKWLabel::New();
    heading->SetParent(parent);
    heading->Create();
    heading->SetText(title);
    heading->SetJustificationToLeft();
    this->Parts.push_back(heading);
    this->EvaluateWords({ "pack", heading->GetWidgetName(), "-side", "top", "-anchor", "w" });
    // The listboxes are plain Tk widgets, not VTK objects, so only their paths are kept (AtlasList
    // and TargetList) and they are not in Parts. -exportselection 0 keeps a selection while
    // another widget selects, and browse mode allows one row, which SelectedRow relies on.
    const std::string path = std::string(parent->GetWidgetName()) + ".list";
    this->EvaluateWords({ "listbox", path, "-height", "4", "-width", "80", "-exportselection",
                          "0", "-selectmode", "browse" });
    this->EvaluateWords({ "pack", path, "-side", "top", "-fill", "x" });
    return path;
  };

  this->MessageLabel = vtkKWLabel::New();
  this->MessageLabel->SetParent(this);
  this->MessageLabel->Create();
  this->MessageLabel->SetJustificationToLeft();
  this->MessageLabel->SetConfigurationOption("-wraplength", "640");
  this->Parts.push_back(this->MessageLabel);
  this->EvaluateWords({ "pack", this->MessageLabel->GetWidgetName(), "-side", "top", "-fill", "x",
                        "-padx", "6", "-pady", "4" });
  this->ShowMessage("Give a new folder for the study, its atlases and the images to segment.",
                    false);

  vtkKWFrame *folderRow = frame(this);
  this->FolderEntry = entry(folderRow, "Study folder: ");
  this->Parts.push_back(this->FolderEntry);
  // A folder set before the window was made is shown in the entry now.
  this->FolderEntry->GetWidget()->SetValue(this->Folder.c_str());
  button(folderRow, "Browse\u2026", "BrowseFolderCallback", "left");

  vtkKWFrame *atlasBox = frame(this);
  this->AtlasList = list(atlasBox, "Atlases (each an image and its label image):");
  vtkKWFrame *atlasButtons = frame(atlasBox);
  button(atlasButtons, "Add atlas\u2026", "AddAtlasCallback", "left");
  button(atlasButtons, "Remove", "RemoveAtlasCallback", "left");

  vtkKWFrame *targetBox = frame(this);
  this->TargetList = list(targetBox, "Images to segment (files, or DICOM series folders):");
  vtkKWFrame *targetButtons = frame(targetBox);
  button(targetButtons, "Add images\u2026", "AddTargetsCallback", "left");
  button(targetButtons, "Add DICOM folder\u2026", "AddDicomCallback", "left");
  button(targetButtons, "Remove", "RemoveTargetCallback", "left");

  vtkKWFrame *tableRow = frame(this);
  this->LabelTableEntry = entry(tableRow, "Label table (optional): ");
  this->Parts.push_back(this->LabelTableEntry);
  this->LabelTableEntry->GetWidget()->SetValue(this->LabelTable.c_str());
  button(tableRow, "Browse\u2026", "BrowseLabelTableCallback", "left");

  vtkKWFrame *addRow = frame(this);
  // The window's Tcl name makes the global variable's name unique per window; the checkbutton sets
  // it and BuildCallback reads it.
  this->AddVariable = "::" + self + "_AddToStudy";
  Tcl_SetVar(vtkKWApplication::GetMainInterp(), this->AddVariable.c_str(),
             this->AddToStudy ? "1" : "0", TCL_GLOBAL_ONLY);
  const std::string check = std::string(addRow->GetWidgetName()) + ".add";
  this->EvaluateWords({ "checkbutton", check, "-text",
                        "Add the images to the study that the folder holds", "-variable",
                        this->AddVariable });
  this->EvaluateWords({ "pack", check, "-side", "left" });

  vtkKWFrame *bottom = frame(this);
  button(bottom, "Cancel", "CancelCallback", "right");
  this->BuildButton = button(bottom, "Build", "BuildCallback", "right");
  // Atlases and targets added before the window was made are shown now.
  this->ShowLists();
}

void vtkKWNewStudyDialog::SetStudyFolder(const char *folder)
{
  this->Folder = folder ? folder : "";
  if (this->FolderEntry)
  {
    this->FolderEntry->GetWidget()->SetValue(this->Folder.c_str());
  }
}

const char *vtkKWNewStudyDialog::GetStudyFolder()
{
  if (this->FolderEntry)
  {
    // While the window exists, the entry is read and trimmed on each call; the pointer returned
    // stays valid until Folder changes again.
    this->Folder = quilor::Trim(this->FolderEntry->GetWidget()->GetValue());
  }
  return this->Folder.c_str();
}

void vtkKWNewStudyDialog::SetLabelTable(const char *table)
{
  this->LabelTable = table ? table : "";
  if (this->LabelTableEntry)
  {
    this->LabelTableEntry->GetWidget()->SetValue(this->LabelTable.c_str());
  }
}

void vtkKWNewStudyDialog::AddAtlas(const char *image, const char *labels)
{
  // An atlas whose image or labels are null or empty is dropped, e.g. when the label dialog of
  // AddAtlasCallback is cancelled.
  if (image && labels && *image && *labels)
  {
    this->Atlases.push_back({ image, labels });
    this->ShowLists();
  }
}

void vtkKWNewStudyDialog::AddTarget(const char *image)
{
  if (image && *image)
  {
    this->Targets.push_back(image);
    this->ShowLists();
  }
}

void vtkKWNewStudyDialog::SetAddToStudy(int add)
{
  // Any non-zero value is stored as 1, the value the checkbutton writes for checked.
  this->AddToStudy = add ? 1 : 0;
  if (!this->AddVariable.empty())
  {
    Tcl_SetVar(vtkKWApplication::GetMainInterp(), this->AddVariable.c_str(),
               this->AddToStudy ? "1" : "0", TCL_GLOBAL_ONLY);
  }
}

std::string vtkKWNewStudyDialog::Ask(const std::vector<std::string> &options, bool folder)
{
  std::vector<std::string> words = { folder ? "tk_chooseDirectory" : "tk_getOpenFile", "-parent",
                                     this->WidgetName };
  words.insert(words.end(), options.begin(), options.end());
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // A cancelled dialog gives an empty result, and a failing command gives "" too. The result is
  // reset so that the chosen name does not stay as the interpreter's result.
  const std::string chosen =
    this->EvaluateWords(words) == TCL_OK ? Tcl_GetStringResult(interp) : "";
  Tcl_ResetResult(interp);
  return chosen;
}

void vtkKWNewStudyDialog::BrowseFolderCallback()
{
  const std::string parent = this->Ask({ "-title", "Folder to make the study in", "-mustexist", "1" },
                                       true);
  if (!parent.empty())
  {
    // The study folder is proposed as "study" inside the folder chosen: /data gives /data/study.
    this->SetStudyFolder((parent + "/study").c_str());
  }
}

void vtkKWNewStudyDialog::BrowseLabelTableCallback()
{
  const std::string table = this->Ask({ "-title", "Label table", "-filetypes", kTableTypes });
  if (!table.empty())
  {
    this->SetLabelTable(table.c_str());
  }
}

void vtkKWNewStudyDialog::AddAtlasCallback()
{
  const std::string image = this->Ask({ "-title", "Atlas image", "-filetypes", kImageTypes });
  if (image.empty())
  {
    return;
  }
  const std::string labels =
    this->Ask({ "-title", "Label image of the atlas", "-filetypes", kImageTypes });
  this->AddAtlas(image.c_str(), labels.c_str());
}

void vtkKWNewStudyDialog::AddTargetsCallback()
{
  const std::string chosen = this->Ask(
    { "-title", "Images to segment", "-multiple", "1", "-filetypes", kImageTypes });
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // With -multiple the dialog returns a Tcl list, so it is split as one and names holding blanks
  // stay whole; a cancel gives an empty list and adds nothing. The reference count is held so that
  // the object is freed by the decrement.
  Tcl_Obj *list = Tcl_NewStringObj(chosen.c_str(), -1);
  Tcl_IncrRefCount(list);
  int count = 0;
  Tcl_Obj **items = nullptr;
  if (Tcl_ListObjGetElements(interp, list, &count, &items) == TCL_OK)
  {
    for (int i = 0; i < count; ++i)
    {
      this->Targets.push_back(Tcl_GetString(items[i]));
    }
  }
  Tcl_DecrRefCount(list);
  Tcl_ResetResult(interp);
  this->ShowLists();
}

void vtkKWNewStudyDialog::AddDicomCallback()
{
  const std::string folder =
    this->Ask({ "-title", "Folder of one DICOM series", "-mustexist", "1" }, true);
  // A cancelled dialog gives "", which AddTarget ignores.
  this->AddTarget(folder.c_str());
}

int vtkKWNewStudyDialog::SelectedRow(const std::string &list)
{
  if (this->EvaluateWords({ list, "curselection" }) != TCL_OK)
  {
    return -1;
  }
  const std::string selected = Tcl_GetStringResult(vtkKWApplication::GetMainInterp());
  // curselection gives the selected indices; in browse mode that is at most one, and an empty
  // result means that no row is selected.
  return selected.empty() ? -1 : std::atoi(selected.c_str());
}

void vtkKWNewStudyDialog::RemoveAtlasCallback()
{
  const int row = this->SelectedRow(this->AtlasList);
  // The listbox rows follow the order of Atlases, because ShowLists inserts them in that order, so
  // the row index is also the vector index.
  if (row >= 0 && row < static_cast<int>(this->Atlases.size()))
  {
    this->Atlases.erase(this->Atlases.begin() + row);
    this->ShowLists();
  }
}

void vtkKWNewStudyDialog::RemoveTargetCallback()
{
  const int row = this->SelectedRow(this->TargetList);
  if (row >= 0 && row < static_cast<int>(this->Targets.size()))
  {
    this->Targets.erase(this->Targets.begin() + row);
    this->ShowLists();
  }
}

void vtkKWNewStudyDialog::ShowLists()
{
  // AtlasList stays empty until CreateWidget has made the lists, so calls before then only change
  // the vectors.
  if (this->AtlasList.empty())
  {
    return;
  }
  this->EvaluateWords({ this->AtlasList, "delete", "0", "end" });
  for (const auto &atlas : this->Atlases)
  {
    this->EvaluateWords({ this->AtlasList, "insert", "end", atlas.Image + "   with labels   " +
                                                              atlas.Labels });
  }
  this->EvaluateWords({ this->TargetList, "delete", "0", "end" });
  for (const std::string &target : this->Targets)
  {
    this->EvaluateWords({ this->TargetList, "insert", "end", target });
  }
}

void vtkKWNewStudyDialog::ShowMessage(const std::string &text, bool problem)
{
  this->MessageText = text;
  this->MessageIsProblem = problem ? 1 : 0;
  if (this->MessageLabel)
  {
    this->MessageLabel->SetText(text.c_str());
    // Problems are shown in red and bold, other messages in black.
    this->MessageLabel->SetForegroundColor(problem ? 1.0 : 0.0, 0.0, 0.0);
    this->MessageLabel->SetFont(problem ? "system 12 bold" : "system 12 normal");
  }
}

/*
 * BuildCallback --
 *   Builds the study of the window's request, the window busy meanwhile.
 *   A problem is shown in red and the window stays; on success the lists
 *   are emptied, the window is hidden and the built callback called.
 */
void vtkKWNewStudyDialog::BuildCallback()
{
  quilor::StudyBuilder::Request request;
  request.Folder = this->GetStudyFolder();
  request.Atlases = this->Atlases;
  request.Targets = this->Targets;
  request.LabelTable =
    this->LabelTableEntry ? quilor::Trim(this->LabelTableEntry->GetWidget()->GetValue()) : "";
  const char *add = this->AddVariable.empty()
                      ? nullptr
                      : Tcl_GetVar(vtkKWApplication::GetMainInterp(), this->AddVariable.c_str(),
                                   TCL_GLOBAL_ONLY);
  // Add is read from the Tcl variable, because clicking the checkbutton changes that variable and
  // not AddToStudy.
  request.Add = add && std::string(add) == "1";
  if (request.Folder.empty())
  {
    this->ShowMessage("Give the folder of the new study.", true);
    return;
  }
  this->ShowMessage("Building the study\u2026", false);
  // busy records whether tk busy hold worked, so that forget is called only then. update idletasks
  // draws the message before Build, which blocks the event loop.
  const bool busy = this->EvaluateWords({ "tk", "busy", "hold", this->WidgetName }) == TCL_OK;
  this->EvaluateWords({ "update", "idletasks" });
  quilor::StudyBuilder::Result result;
  std::string problem;
  try
  {
    // Build's per-image lines go into log, which is discarded afterwards.
    std::ostringstream log;
    result = quilor::StudyBuilder::Build(request, log);
  }
  catch (const std::exception &error)
  {
    problem = error.what();
  }
  if (busy)
  {
    this->EvaluateWords({ "tk", "busy", "forget", this->WidgetName });
  }
  if (!problem.empty())
  {
    this->ShowMessage(problem, true);
    return;
  }
  this->ShowMessage("Built " + result.IDListPath + " with " + std::to_string(result.AtlasCount) +
                      (result.AtlasCount == 1 ? " atlas." : " atlases."),
                    false);
  // On success only the lists are emptied; the folder and the label table entries keep their text.
  this->Atlases.clear();
  this->Targets.clear();
  this->ShowLists();
  this->Withdraw();
  // Built may be unset, in which case the window only hides.
  if (this->Built)
  {
    this->Built(result.IDListPath, result.AtlasCount);
  }
}

void vtkKWNewStudyDialog::CancelCallback()
{
  // Cancel only hides the window, so its lists and entries are still there when it is shown again.
  this->Withdraw();
}
