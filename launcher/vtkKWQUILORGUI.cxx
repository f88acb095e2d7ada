// vtkKWQUILORGUI: the launcher panel, its widgets, About dialog and run workflow.

#include "vtkKWQUILORGUI.h"

#include "EngineRunner.h"
#include "ImageIDListReader.h"
#include "RegularFile.h"
#include "QUILORGlobals.h"
#include "QUILORVersion.h"
#include "RunControls.h"
#include "RunRecord.h"
#include "StudyProgress.h"
#include "StudyLayout.h"
#include "vtkKWApplication.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWMenu.h"
#include "vtkKWMessageDialog.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"
#include "vtkKWRepaintGuard.h"
#include "vtkKWWindowBase.h"
#include "vtkObjectFactory.h"

#include <tcl.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKWQUILORGUI);
vtkCxxRevisionMacro(vtkKWQUILORGUI, "$Revision: 1.0$");

namespace
{
const std::size_t kDirectoryBufferSize = 1024;

const char kAboutText[] = " QUILOR GUI " QUILOR_VERSION_STRING "\n"
                          " Author: the QUILOR developers, quilor-dev@example.org\n"
                          " Funding: a public grant for research in medical image analysis\n"
                          " Principal investigator: the head of the image analysis group\n"
                          " Years of the work: 2009-2026";

const char kRunStopped[] = "The run stopped on an error: ";
const char kPathTooLong[] = "A file path is too long (more than 1023 characters).";
const char kBadIDList[] = "The image ID file is invalid.";
const char kRefusedCharacters[] = "&^%!";
const char kRefusedCharactersMessage[] =
  "The data file path must not hold any of the characters & ^ % !";

// Holds a flag set for the life of one run.
class RunGuard
{
public:
  explicit RunGuard(bool &flag)
      : Flag(flag)
  {
    this->Flag = true;
  }
  ~RunGuard() { this->Flag = false; }
  RunGuard(const RunGuard &) = delete;
  RunGuard &operator=(const RunGuard &) = delete;

private:
  bool &Flag;
};

std::string ToString(const char *text)
{
  return text ? std::string(text) : std::string();
}

const char kSeeTheLog[] = "See the log for details.";

// Evaluates 'words' as one command in the main interpreter; returns the
// result ("" on an error).
std::string EvalWords(const std::vector<std::string> &words)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
  for (const std::string &w : words)
  {
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(w.data(), static_cast<int>(w.size())));
  }
  Tcl_IncrRefCount(list);
  const int status = Tcl_EvalObjEx(interp, list, TCL_EVAL_GLOBAL);
  Tcl_DecrRefCount(list);
  std::string result = status == TCL_OK ? Tcl_GetStringResult(interp) : "";
  Tcl_ResetResult(interp);
  return result;
}

// Holds the Tk window 'path' busy (Tk's busy window: the busy cursor, and
// pointer input to it and below goes nowhere) and the keyboard focus on
// 'focus' for its lifetime; gives the focus back afterwards.
class BusyHold
{
public:
  BusyHold(const std::string &path, const std::string &focus)
      : Path(path)
  {
    this->SavedFocus = EvalWords({ "focus" });
    EvalWords({ "tk", "busy", "hold", this->Path });
    EvalWords({ "focus", focus });
  }
  ~BusyHold()
  {
    EvalWords({ "tk", "busy", "forget", this->Path });
    if (!this->SavedFocus.empty() && EvalWords({ "winfo", "exists", this->SavedFocus }) == "1")
    {
      EvalWords({ "focus", this->SavedFocus });
    }
  }
  BusyHold(const BusyHold &) = delete;
  BusyHold &operator=(const BusyHold &) = delete;

private:
  std::string Path;
  std::string SavedFocus;
};

// The IDs after the first 'atlasCount' of the list 'idListPath', in order:
// the targets of the run.
std::vector<std::string> TargetIDs(const std::string &idListPath, int atlasCount)
{
  std::vector<std::string> targets;
  quilor::ImageIDListReader reader(idListPath);
  quilor::ImageID id;
  for (int i = 0; reader.Next(id); ++i)
  {
    if (i >= atlasCount)
    {
      targets.emplace_back(id.data());
    }
  }
  return targets;
}

std::string LocalTimeNow()
{
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
} // namespace

vtkKWQUILORGUI::vtkKWQUILORGUI()
    : window(nullptr)
    , parametersFrame(nullptr)
    , imageIdFileFrame(nullptr)
    , systemInfoFrame(nullptr)
    , startButton(nullptr)
    , atlasCountEntry(nullptr)
    , statusLabel(nullptr)
    , fileBrowser(nullptr)
    , atlasCountLabel(nullptr)
    , m_cCurrentDirectory(new char[kDirectoryBufferSize]())
    , RunInProgress(false)
    , runControls(nullptr)
{}

vtkKWQUILORGUI::~vtkKWQUILORGUI()
{
  if (this->parametersFrame)
  {
    this->parametersFrame->Delete();
  }
  if (this->imageIdFileFrame)
  {
    this->imageIdFileFrame->Delete();
  }
  if (this->systemInfoFrame)
  {
    this->systemInfoFrame->Delete();
  }
  if (this->startButton)
  {
    this->startButton->Delete();
  }
  if (this->atlasCountEntry)
  {
    this->atlasCountEntry->Delete();
  }
  if (this->fileBrowser)
  {
    this->fileBrowser->Delete();
  }
  if (this->statusLabel)
  {
    this->statusLabel->Delete();
  }
  if (this->atlasCountLabel)
  {
    this->atlasCountLabel->Delete();
  }
  delete this->runControls;
  delete[] this->m_cCurrentDirectory;
}

void vtkKWQUILORGUI::SetCurrentDirectory(const char *dir)
{
  if (!dir)
  {
    dir = "";
  }
  std::size_t length = strnlen(dir, kDirectoryBufferSize - 1);
  std::memcpy(this->m_cCurrentDirectory, dir, length);
  this->m_cCurrentDirectory[length] = '\0';
}

int vtkKWQUILORGUI::Run()
{
  vtkKWApplication *app = this->GetApplication();
  if (!app || !this->window)
  {
    vtkErrorMacro("Run needs the application and the main window to be set first.");
    return 0;
  }
  vtkKWFrame *viewFrame = this->window->GetViewFrame();
  vtkKWMenu *helpMenu = this->window->GetHelpMenu();
  if (!this->window->IsCreated() || !viewFrame || !helpMenu)
  {
    vtkErrorMacro("Run needs the main window to be created first.");
    return 0;
  }

  helpMenu->SetItemCommand(helpMenu->GetNumberOfItems() - 1, this, "ShowHelpAboutDialog");

  if (!this->runControls)
  {
    this->runControls = new quilor::RunControls;
    this->runControls->Create(this->window);
  }

  this->CreateFrame(this->systemInfoFrame, viewFrame, "System information",
                    "Show system information about QUILOR.", 40, 800);
  this->CreateFrame(this->parametersFrame, viewFrame, "Choose parameters",
                    "Choose all parameters in QUILOR.", 200, 250);
  this->CreateFrame(this->imageIdFileFrame, viewFrame, "Choose image ID file (.txt)",
                    "Choose image ID file (.txt)", 200, 550);
  app->Script("pack %s -side top  -anchor nw -expand 0 -fill x -padx 2 -pady 2",
              this->systemInfoFrame->GetWidgetName());
  app->Script("pack %s -side left -anchor c  -expand 0 -fill y -padx 2 -pady 2",
              this->parametersFrame->GetWidgetName());
  app->Script("pack %s -side left -anchor c  -expand 1 -fill both -padx 2 -pady 2",
              this->imageIdFileFrame->GetWidgetName());

  this->CreateSystemInformation();
  this->CreateParameters();
  this->CreateImageIdFile();
  return 1;
}

/*
 * CreateFrame --
 *   Makes 'frame' when it is empty and gives it 'parent', the caption
 *   'label', the balloon help 'help' and the size; leaves it unpacked.
 */
void vtkKWQUILORGUI::CreateFrame(vtkKWFrameWithLabel *&frame, vtkKWFrame *parent,
                                 const char *label, const char *help, int height, int width)
{
  if (!frame)
  {
    frame = vtkKWFrameWithLabel::New();
  }
  frame->SetParent(parent);
  frame->Create();
  frame->SetLabelText(label);
  frame->GetLabel()->SetFont("courier 10 normal");
  frame->AllowFrameToCollapseOff();
  vtkKWFrameWithLabel::SetDefaultLabelFontWeightToNormal();
  frame->SetBalloonHelpString(help);
  frame->SetHeight(height);
  frame->SetWidth(width);
}

/*
 * CreateSystemInformation --
 *   Fills "System information": the status line in its first look.
 */
void vtkKWQUILORGUI::CreateSystemInformation()
{
  vtkKWApplication *app = this->GetApplication();
  if (!this->statusLabel)
  {
    this->statusLabel = vtkKWLabel::New();
  }
  this->statusLabel->SetParent(this->systemInfoFrame->GetFrame());
  this->statusLabel->Create();
  this->statusLabel->SetText("Select image ID lists file (.txt)!");
  this->statusLabel->SetForegroundColor(0, 0, 0);
  this->statusLabel->SetFont("system 12 normal");
  this->statusLabel->SetWidth(600);
  app->Script("pack %s -side top -anchor c -expand y -padx 2 -pady 2 -in %s",
              this->statusLabel->GetWidgetName(),
              this->systemInfoFrame->GetFrame()->GetWidgetName());
}

/*
 * CreateParameters --
 *   Fills "Choose parameters": the caption, the atlas count entry and the
 *   start button, with Return and Enter bound to start the run.
 */
void vtkKWQUILORGUI::CreateParameters()
{
  vtkKWApplication *app = this->GetApplication();
  if (!this->atlasCountLabel)
  {
    this->atlasCountLabel = vtkKWLabel::New();
  }
  this->atlasCountLabel->SetParent(this->parametersFrame->GetFrame());
  this->atlasCountLabel->Create();
  this->atlasCountLabel->SetText("Set the number of atlases:");
  this->atlasCountLabel->SetFont("courier 12 normal");
  this->atlasCountLabel->SetJustificationToLeft();
  this->atlasCountLabel->SetBalloonHelpString("Set the number of atlases:");
  app->Script("pack %s -side top -anchor nw -expand 1 -padx 5 -pady 0 -in %s",
              this->atlasCountLabel->GetWidgetName(),
              this->parametersFrame->GetFrame()->GetWidgetName());

  if (!this->atlasCountEntry)
  {
    this->atlasCountEntry = vtkKWEntryWithLabel::New();
  }
  this->atlasCountEntry->SetParent(this->parametersFrame->GetFrame());
  this->atlasCountEntry->Create();
  this->atlasCountEntry->GetWidget()->SetRestrictValueToInteger();
  this->atlasCountEntry->GetWidget()->SetValueAsInt(10);
  this->atlasCountEntry->GetWidget()->SetWidth(5);
  this->atlasCountEntry->GetWidget()->SelectAllOnFocusInOn();
  this->atlasCountEntry->SetBalloonHelpString("Choose the number of atlases in all images. ");
  this->atlasCountEntry->SetLabelText("Number of atlases: ");
  this->atlasCountEntry->GetLabel()->SetFont("Courier 12 normal");
  app->Script("pack %s -side top -anchor nw -expand 1 -padx 5 -pady 5 -in %s",
              this->atlasCountEntry->GetWidgetName(),
              this->parametersFrame->GetFrame()->GetWidgetName());

  if (!this->startButton)
  {
    this->startButton = vtkKWPushButtonWithLabel::New();
  }
  this->startButton->SetParent(this->parametersFrame->GetFrame());
  this->startButton->Create();
  this->startButton->GetWidget()->SetText("Run");
  this->startButton->SetLabelText("Start QUILOR:   ");
  this->startButton->GetLabel()->SetFont("courier 12 normal");
  this->startButton->SetBalloonHelpString(
    "Choose the image list file and press this button to run QUILOR. ");
  this->startButton->GetWidget()->SetCommand(this, "QUILORRunCallback");
  this->startButton->GetWidget()->SetWidth(10);
  app->Script("pack %s -side top -anchor nw -expand 1 -padx 5 -pady 5 -in %s",
              this->startButton->GetWidgetName(),
              this->parametersFrame->GetFrame()->GetWidgetName());
  // Return in the atlas count or on the focused button starts the run as a
  // press does; while a run holds the panel busy no key reaches them.
  for (const char *key : { "<Return>", "<KP_Enter>" })
  {
    for (const char *target : { this->atlasCountEntry->GetWidget()->GetWidgetName(),
                                this->startButton->GetWidget()->GetWidgetName() })
    {
      app->Script("bind %s %s {%s invoke}", target, key,
                  this->startButton->GetWidget()->GetWidgetName());
    }
  }
}

/*
 * CreateImageIdFile --
 *   Fills "Choose image ID file (.txt)": the file browser, showing .txt
 *   files of m_cCurrentDirectory, one selectable at a time.
 */
void vtkKWQUILORGUI::CreateImageIdFile()
{
  vtkKWApplication *app = this->GetApplication();
  if (!this->fileBrowser)
  {
    this->fileBrowser = vtkKWFileBrowserWidget::New();
  }
  this->fileBrowser->SetParent(this->imageIdFileFrame->GetFrame());
  this->fileBrowser->Create();
  this->fileBrowser->SetBorderWidth(2);
  this->fileBrowser->SetReliefToGroove();
  this->fileBrowser->SetPadX(2);
  this->fileBrowser->SetPadY(2);
  this->fileBrowser->SetWidth(540);
  this->fileBrowser->SetHeight(170);
  this->fileBrowser->SetFavoriteDirectoriesFrameVisibility(0);
  this->fileBrowser->SetFileListTableVisibility(1);
  this->fileBrowser->SetFocusToDirectoryExplorer();
  this->fileBrowser->MultipleSelectionOff();
  this->fileBrowser->FilterFilesByExtensions(".txt");
  this->fileBrowser->OpenDirectory(this->m_cCurrentDirectory);
  app->Script("pack %s -side top -anchor nw -expand 1 -fill both -padx 2 -pady 2 -in %s",
              this->fileBrowser->GetWidgetName(),
              this->imageIdFileFrame->GetFrame()->GetWidgetName());
}

void vtkKWQUILORGUI::ShowHelpAboutDialog()
{
  if (!this->GetApplication() || !this->window)
  {
    vtkErrorMacro("The About dialog needs the application and the main window.");
    return;
  }
  vtkKWMessageDialog *dialog = vtkKWMessageDialog::New();
  dialog->SetParent(this->window);
  dialog->SetApplication(this->GetApplication());
  dialog->Create();
  dialog->SetText(kAboutText);
  dialog->Invoke();
  dialog->Delete();
}

void vtkKWQUILORGUI::ShowAlert(const char *text)
{
  this->statusLabel->SetText(text);
  this->statusLabel->SetForegroundColor(1, 0, 0);
  this->statusLabel->SetFont("system 12 bold");
}

void vtkKWQUILORGUI::ShowPlain(const char *text)
{
  this->statusLabel->SetText(text);
  this->statusLabel->SetForegroundColor(0, 0, 0);
  this->statusLabel->SetFont("system 12 normal");
}

void vtkKWQUILORGUI::QUILORRunCallback()
{
  if (this->RunInProgress || !this->statusLabel || !this->fileBrowser || !this->atlasCountEntry ||
      !this->GetApplication())
  {
    return;
  }
  RunGuard guard(this->RunInProgress);

  // The run is a Tk callback: whatever it raises ends it here, with a
  // message in the status line, and never reaches Tk's error dialog.
  std::string error;
  try
  {
    this->CheckAndRunEngine();
    return;
  }
  catch (const std::exception &e)
  {
    error = e.what();
  }
  catch (...)
  {
    error = "unknown exception";
  }
  try
  {
    if (this->startButton && this->startButton->GetWidget())
    {
      this->startButton->GetWidget()->SetConfigurationOption("-state", "normal");
    }
    this->ShowAlert((std::string(kRunStopped) + error).c_str());
  }
  catch (...)
  {}
}

// What one run has chosen and found so far, and its record for the log.
struct vtkKWQUILORGUI::RunChoice
{
  int AtlasCount = 0;
  std::string EnginePath;
  bool EngineFits = false;
  std::string IdListPath;
  std::string DataDirectory;
  timespec EngineStarted{ 0, 0 }; // the wall clock when the engine was started
  quilor::RunRecord Record;
};

/*
 * CheckAndRunEngine --
 *   The steps of one run in their order; the first check that fails ends
 *   the run with its message.
 */
void vtkKWQUILORGUI::CheckAndRunEngine()
{
  RunChoice run;
  run.AtlasCount = this->atlasCountEntry->GetWidget()->GetValueAsInt();
  run.Record.Started = LocalTimeNow();
  run.EngineFits = quilor::MakeEnginePath(g_cInstallationDirectory, run.EnginePath);
  if (this->CheckSelection(run) && this->CheckPaths(run) && this->CheckStudy(run))
  {
    this->RunEngine(run);
  }
}

/*
 * Fail --
 *   Ends a run on a failed check: shows 'message' in the alert look and
 *   gives the log the record with 'detail'.
 */
void vtkKWQUILORGUI::Fail(RunChoice &run, const char *message, const std::string &detail)
{
  this->ShowAlert(message);
  run.Record.FailedCheck = message;
  run.Record.FailedDetail = detail;
  if (this->runControls)
  {
    this->runControls->SetRecord(run.Record, kSeeTheLog);
  }
}

/*
 * CheckSelection --
 *   Returns true when exactly one file is selected, after clearing the
 *   status line and setting run's ID list path; else fails the run.
 */
bool vtkKWQUILORGUI::CheckSelection(RunChoice &run)
{
  int selectedCount = this->fileBrowser->GetFileListTable()->GetNumberOfSelectedFileNames();
  if (selectedCount != 1)
  {
    this->Fail(run, "Please select one file with image IDs.",
               std::to_string(selectedCount) + " files are selected in the file browser.");
    return false;
  }

  this->ShowPlain("Select image ID lists file (.txt)!");
  this->GetApplication()->ProcessPendingEvents();

  std::vector<std::string> selectedFileNames;
  for (int i = 0; i < selectedCount; ++i)
  {
    selectedFileNames.push_back(
      ToString(this->fileBrowser->GetFileListTable()->GetNthSelectedFileName(i)));
  }
  run.IdListPath = selectedFileNames[0];
  return true;
}

/*
 * CheckPaths --
 *   Returns true when the paths fit, the engine is present, the ID list
 *   path holds no refused character and the list is present, after
 *   setting run's data directory; else fails the run.
 */
bool vtkKWQUILORGUI::CheckPaths(RunChoice &run)
{
  const std::string &idListPath = run.IdListPath;
  if (!quilor::GetDataDirectory(idListPath, run.DataDirectory) || !run.EngineFits)
  {
    this->Fail(run, kPathTooLong,
               "ID list: " + idListPath + "\nEngine folder: " + g_cInstallationDirectory);
    return false;
  }

  if (!quilor::IsReadableFile(run.EnginePath))
  {
    this->Fail(run, "Missing executable file QUILOR_command.exe.", "Missing file: " + run.EnginePath);
    return false;
  }

  if (idListPath.find(' ') != std::string::npos)
  {
    this->Fail(run, "Spaces found in the data file path!", "ID list: " + idListPath);
    return false;
  }

  if (idListPath.find_first_of(kRefusedCharacters) != std::string::npos)
  {
    this->Fail(run, kRefusedCharactersMessage, "ID list: " + idListPath);
    return false;
  }

  if (!quilor::IsReadableFile(idListPath))
  {
    const std::string problem = quilor::RegularFile::Describe(idListPath);
    const bool folder = problem == "this is a directory, not a file";
    this->Fail(run, "Missing image ID file.",
               idListPath + ": " + (problem.empty() ? "the file cannot be read" : problem) +
                 (folder ? "; select the ID list file inside the folder." : "."));
    return false;
  }
  return true;
}

/*
 * CheckStudy --
 *   Returns true when the ID list reads well, the atlas count fits it and
 *   every data file pair is present; else fails the run.
 */
bool vtkKWQUILORGUI::CheckStudy(RunChoice &run)
{
  // The IDs are read as the checks ask for them, so that a list of any
  // size is checked in constant memory; the window is repainted meanwhile.
  // A list that the count rule would misread is refused as soon as that
  // shows.
  quilor::ImageIDListReader images(run.IdListPath);
  const std::uint64_t count = images.Count();
  if (this->ListIsBad(run, images))
  {
    return false;
  }

  const int atlasCount = run.AtlasCount;
  if (atlasCount < 1 || static_cast<std::uint64_t>(atlasCount) + 1 > count)
  {
    this->Fail(run, "The number of Atlases is invalid.",
               "Atlases: " + std::to_string(atlasCount) + "; IDs in " + run.IdListPath + ": " +
                 std::to_string(count) + " (1 to " + std::to_string(count > 0 ? count - 1 : 0) +
                 " atlases fit)");
    return false;
  }
  return this->CheckDataFiles(run, images);
}

/*
 * ListIsBad --
 *   Returns true, after failing the run with the reason, when 'images'
 *   has found the list to be one that the count rule misreads.
 */
bool vtkKWQUILORGUI::ListIsBad(RunChoice &run, const quilor::ImageIDListReader &images)
{
  if (images.Problem().empty())
  {
    return false;
  }
  this->Fail(run, kBadIDList, run.IdListPath + ": " + images.Problem());
  return true;
}

/*
 * CheckDataFiles --
 *   Returns true when every data file is a regular file: the image pair of
 *   every ID read from 'images', then the segmentation pair of each atlas;
 *   else fails the run, naming the first file missing.
 */
bool vtkKWQUILORGUI::CheckDataFiles(RunChoice &run, quilor::ImageIDListReader &images)
{
  // The data files, one name at a time. The window is repainted during
  // these checks only: the pending-event pass before the engine handles
  // input too.
  bool present = true;
  bool fits = true;
  std::string missing; // the first file found missing
  {
    vtkKWRepaintGuard repaint;
    auto test = [&](const quilor::ImageID &id, const char *suffix) {
      repaint.ServiceWhenDue();
      std::string headerFileName;
      if (!quilor::MakeDataFileName(run.DataDirectory, id, suffix, headerFileName))
      {
        fits = false;
        return false;
      }
      const std::string imageFileName = quilor::MakeImageFileName(headerFileName);
      // A named pipe or a device would pass the presence test and then
      // hold the engine for ever: only regular files count.
      for (const std::string &name : { headerFileName, imageFileName })
      {
        const std::string problem = quilor::RegularFile::Describe(name);
        if (!problem.empty())
        {
          missing = name + ": " + problem + ".";
          break;
        }
      }
      present = missing.empty();
      return present;
    };
    quilor::ImageID id;
    while (images.Next(id) && images.Problem().empty() && test(id, quilor::kImageSuffix))
    {}
    if (present && fits && !images.Finish().empty())
    {
      this->ListIsBad(run, images);
      return false;
    }
    if (present && fits)
    {
      quilor::ImageIDListReader atlases(run.IdListPath);
      for (int i = 0;
           i < run.AtlasCount && atlases.Next(id) && test(id, quilor::kSegmentationSuffix); ++i)
      {}
    }
  }
  if (!fits)
  {
    this->Fail(run, kPathTooLong, "A data file name in " + run.DataDirectory + " is too long.");
    return false;
  }
  if (!present)
  {
    // A write that failed earlier (a full disk, say) leaves the stream
    // failed; every run writes its lines again.
    std::cerr.clear();
    std::cerr << "Please check if all .hdr and .img file exist!" << std::endl;
    this->Fail(run, "Please check all .hdr and .img files (ID_cbq_000)!", missing);
    return false;
  }
  return true;
}

/*
 * RunEngine --
 *   Shows that the engine runs, writes its command line to the standard
 *   error stream, runs it with the panel held busy and shows the outcome;
 *   closes the window afterwards when the user asked to stop and exit.
 */
void vtkKWQUILORGUI::RunEngine(RunChoice &run)
{
  this->ShowAlert("QUILOR is running ...");
  this->GetApplication()->ProcessPendingEvents();

  std::string commandLine =
    quilor::MakeEngineCommandLine(run.EnginePath, run.IdListPath, run.AtlasCount);
  std::cerr.clear();
  std::cerr << commandLine << std::flush;

  run.Record.Command = commandLine.substr(0, commandLine.find_last_not_of("\t\n") + 1);
  run.Record.EngineRan = true;

  bool exitAfterRun = false;
  vtkKWPushButton *button = this->startButton->GetWidget();
  button->SetConfigurationOption("-state", "disabled");
  run.Record.Outcome = this->ExecuteHeld(run, exitAfterRun);
  button->SetConfigurationOption("-state", "normal");

  this->ShowOutcome(run);
  if (exitAfterRun)
  {
    this->GetApplication()->PromptBeforeExitOff();
    this->window->Close();
  }
}

/*
 * ExecuteHeld --
 *   Runs the engine on run's study and returns how it ended. While it runs
 *   the panel is held busy: input aimed at it goes nowhere. The status
 *   bar's Stop and Log, and other windows, take input; a request to close
 *   the window asks whether to stop the engine, and sets 'exitAfterRun'
 *   on yes.
 */
quilor::EngineRunner::Outcome vtkKWQUILORGUI::ExecuteHeld(RunChoice &run, bool &exitAfterRun)
{
  quilor::EngineRunner runner;
  std::vector<std::string> inputPaths;
  if (this->window->GetStatusFrame())
  {
    inputPaths.push_back(this->window->GetStatusFrame()->GetWidgetName());
  }
  runner.SetInputPaths(inputPaths);
  runner.SetProgressCallback([this](const quilor::EngineOutputParser &parser) {
    if (this->runControls)
    {
      this->runControls->ShowProgress(parser);
    }
  });
  runner.SetMessageCallback([this](const std::string &line) {
    if (this->runControls)
    {
      this->runControls->TakeMessage(line);
    }
  });
  runner.SetCloseCallback([this, &runner, &exitAfterRun]() {
    const std::string answer =
      EvalWords({ "tk_messageBox", "-parent", this->window->GetWidgetName(), "-type", "yesno",
                  "-icon", "question", "-default", "no", "-title", "QUILOR", "-message",
                  "QUILOR is running. Stop it and exit?" });
    if (answer == "yes")
    {
      exitAfterRun = true;
      runner.Stop();
    }
  });
  BusyHold busy(this->window->GetViewFrame()->GetWidgetName(),
                inputPaths.empty() ? std::string(this->window->GetWidgetName())
                                   : inputPaths.front());
  // Stop reaches the runner for as long as it runs, whatever ends the run.
  struct ControlsHold
  {
    quilor::RunControls *Controls;
    ~ControlsHold()
    {
      if (this->Controls)
      {
        this->Controls->RunEnded();
      }
    }
  } controls{ this->runControls };
  run.Record.EngineRunning = true;
  run.Record.Progress.Start(TargetIDs(run.IdListPath, run.AtlasCount), run.DataDirectory,
                            quilor::StudyProgress::Clock::now());
  // The clock that stamps the files' times, so that a file written right
  // after the start is not taken for an older one.
  clock_gettime(CLOCK_REALTIME_COARSE, &run.EngineStarted);
  if (this->runControls)
  {
    this->runControls->RunStarted(&runner, &run.Record);
  }
  quilor::EngineRunner::Outcome outcome =
    runner.Execute(run.EnginePath, { run.IdListPath, std::to_string(run.AtlasCount) });
  run.Record.EngineRunning = false;
  return outcome;
}

/*
 * ShowOutcome --
 *   Shows how the engine ended in the status line and gives the log the
 *   record with the segmentations: after a success every target's, after
 *   a failure or a stop those that the engine wrote since it was started.
 */
void vtkKWQUILORGUI::ShowOutcome(RunChoice &run)
{
  const quilor::EngineRunner::Outcome &outcome = run.Record.Outcome;
  std::string message = kSeeTheLog;
  if (outcome.Succeeded())
  {
    this->ShowPlain("QUILOR is done successfully!");
    run.Record.FindSegmentations(run.IdListPath, run.AtlasCount);
    const std::size_t n = run.Record.Segmentations.size();
    message = std::to_string(n) + (n == 1 ? " segmentation" : " segmentations") + " written to " +
              run.DataDirectory;
  }
  else
  {
    this->ShowAlert(outcome.Stopped ? "QUILOR was stopped." : "QUILOR failed!");
    if (outcome.Started)
    {
      run.Record.FindSegmentations(run.IdListPath, run.AtlasCount, 1000, run.EngineStarted);
    }
    const std::size_t n = run.Record.Segmentations.size();
    if (n > 0)
    {
      message = std::to_string(n) + " of " + std::to_string(run.Record.Progress.GetNumberOfTargets()) +
                (n == 1 ? " segmentation" : " segmentations") + " written to " + run.DataDirectory +
                ". " + kSeeTheLog;
    }
  }
  if (this->runControls)
  {
    this->runControls->SetRecord(run.Record, message);
  }
}
