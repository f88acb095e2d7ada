// File > New study... on the real panel under Xvfb: the window builds a
// study from nibabel's files when its Build button is pressed, closes,
// and the panel then has the study's ID list selected and its atlas count
// entered, so that Run hands both to the engine; a refused study keeps the
// window open with the reason in red.

#include "CommandRun.h"
#include "LauncherRun.h"
#include "NewStudyMenu.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

class NewStudyDialog : public LauncherRun
{
protected:
  void SetUp() override
  {
    LauncherRun::SetUp();
    const quilor::CommandRun made = quilor::CommandRun::Run(
      QUILOR_PYTHON3, { QUILOR_SOURCES_SCRIPT, "make", this->Root + "/sources" });
    ASSERT_EQ(made.Status, 0) << made.Err;
    ConnectNewStudyDialog(this->Gui, PanelEnvironment::App, PanelEnvironment::Win);
  }

  // Chooses File > New study... and returns the window's script name.
  std::string OpenDialog()
  {
    const std::string menu = PanelEnvironment::Win->GetFileMenu()->GetWidgetName();
    EXPECT_EQ(Eval(menu + " entrycget 0 -label"), "New study\u2026");
    int status = TCL_ERROR;
    Eval(menu + " invoke 0", &status);
    EXPECT_EQ(status, TCL_OK);
    PanelEnvironment::App->ProcessPendingEvents();
    const std::string dialog = Eval("lindex [vtkKWNewStudyDialog ListInstances] 0");
    EXPECT_FALSE(dialog.empty());
    return dialog;
  }

  // Presses the window's Build button through Tk.
  void PressBuild(const std::string &dialog)
  {
    const std::string find =
      "proc ::findBuild {w} {"
      "  if {[winfo class $w] eq {Button} && [$w cget -text] eq {Build}} {return $w};"
      "  foreach c [winfo children $w] {set b [::findBuild $c]; if {$b ne {}} {return $b}};"
      "  return {}};"
      "::findBuild [" + dialog + " GetWidgetName]";
    const std::string button = Eval(find);
    ASSERT_FALSE(button.empty());
    int status = TCL_ERROR;
    Eval(button + " invoke", &status);
    EXPECT_EQ(status, TCL_OK);
    PanelEnvironment::App->ProcessPendingEvents();
  }
};

} // namespace

TEST_F(NewStudyDialog, BuildSelectsTheNewStudyForRun)
{
  const std::string dialog = this->OpenDialog();
  EXPECT_EQ(Eval("winfo ismapped [" + dialog + " GetWidgetName]"), "1");
  const std::string s = this->Root + "/sources/";
  const std::string study = this->Root + "/study";
  Eval(dialog + " SetStudyFolder {" + study + "}");
  Eval(dialog + " AddAtlas {" + s + "atlas-oblique.nii.gz} {" + s + "atlas-oblique_dseg.nii.gz}");
  Eval(dialog + " AddAtlas {" + s + "atlas-flipped.nii.gz} {" + s + "atlas-flipped_dseg.nii.gz}");
  Eval(dialog + " AddTarget {" + s + "sub-oblique_T1w.nii.gz}");
  this->PressBuild(dialog);

  EXPECT_EQ(Eval(dialog + " GetMessageIsProblem"), "0") << Eval(dialog + " GetMessageText");
  EXPECT_EQ(Eval("winfo ismapped [" + dialog + " GetWidgetName]"), "0");
  const std::string idList = std::filesystem::canonical(study + "/ids.txt").string();
  vtkKWFileListTable *table = this->Gui->FileBrowser()->GetFileListTable();
  ASSERT_EQ(table->GetNumberOfSelectedFileNames(), 1);
  EXPECT_EQ(std::string(table->GetNthSelectedFileName(0)), idList);
  const std::string count = this->Gui->AtlasCountEntry()->GetWidget()->GetValue();
  EXPECT_EQ(count, "2");

  this->PressRun(count);
  const auto calls = this->EngineCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{ idList, "2" }));
}

TEST_F(NewStudyDialog, RefusedStudyKeepsTheWindowWithTheReason)
{
  const std::string dialog = this->OpenDialog();
  const std::string s = this->Root + "/sources/";
  std::filesystem::create_directories(this->Root + "/taken");
  Eval(dialog + " SetStudyFolder {" + this->Root + "/taken}");
  Eval(dialog + " AddAtlas {" + s + "atlas-oblique.nii.gz} {" + s + "atlas-oblique_dseg.nii.gz}");
  Eval(dialog + " AddTarget {" + s + "sub-oblique_T1w.nii.gz}");
  this->PressBuild(dialog);
  EXPECT_EQ(Eval(dialog + " GetMessageIsProblem"), "1");
  EXPECT_NE(Eval(dialog + " GetMessageText").find("taken: the folder exists already"),
            std::string::npos)
    << Eval(dialog + " GetMessageText");
  EXPECT_EQ(Eval("winfo ismapped [" + dialog + " GetWidgetName]"), "1");
  EXPECT_TRUE(std::filesystem::is_empty(this->Root + "/taken"));

  // Asked to add instead, the folder without an ID list is still refused.
  Eval(dialog + " SetAddToStudy 1");
  this->PressBuild(dialog);
  EXPECT_NE(Eval(dialog + " GetMessageText").find("ids.txt"), std::string::npos)
    << Eval(dialog + " GetMessageText");
  Eval(dialog + " CancelCallback");
  EXPECT_EQ(Eval("winfo ismapped [" + dialog + " GetWidgetName]"), "0");
  EXPECT_TRUE(this->EngineCalls().empty());
}

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
