// The Settings dialog on real Tk, with the real engine checking: it shows
// each setting's value in force and the file it comes from, a value the
// engine refuses shows the engine's message and leaves the file as it was,
// and a saved file keeps its comments and the keys the dialog does not show.

#include "RootFrameEnvironment.h"
#include "ScratchDirectory.h"
#include "TkSession.h"
#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWSettingsDialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

vtkKWApplication *App = nullptr;
vtkKWFrame *Root = nullptr;

// Background errors are collected instead of shown in a dialog.
const ::testing::Environment *const Environment = ::testing::AddGlobalTestEnvironment(
  new RootFrameEnvironment("SettingsDialogTest", App, Root,
                           "proc bgerror {message} {lappend ::bgerrors $message}"));

std::string Tk(const std::vector<std::string> &words)
{
  return EvalWords(App, words);
}

using quilor::ScratchDirectory;

const char kUserText[] = "# my settings\n"
                         "method = majority   # quick\n"
                         "\n"
                         "threads = 2\n"
                         "patch_radius = 1\n"
                         "sbatch_options =\n";

// An installation (the engine linked into a folder with its settings
// file), a user's configuration folder and a study, each with a settings
// file.
class SettingsDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::create_directories(this->Folder.Path() + "lib");
    std::filesystem::create_directories(this->Folder.Path() + "config/quilor");
    std::filesystem::create_directories(this->Folder.Path() + "study");
    ASSERT_EQ(symlink(QUILOR_ENGINE_PATH, this->Engine.c_str()), 0);
    ScratchDirectory::WriteFile(this->Folder.Path() + "lib/QUILOR_command.conf",
                                "registration = none\nthreads = 4\n");
    ScratchDirectory::WriteFile(this->User, kUserText);
    ScratchDirectory::WriteFile(this->IDList, "01\n02\n");
    ScratchDirectory::WriteFile(this->Study, "scheduler = slurm\naccount = lab7\n");
    const char *config = std::getenv("XDG_CONFIG_HOME");
    this->HadConfig = config != nullptr;
    this->OldConfig = config ? config : "";
    setenv("XDG_CONFIG_HOME", (this->Folder.Path() + "config").c_str(), 1);
    Tk({ "set", "::bgerrors", "" });
  }

  void TearDown() override
  {
    if (this->Dialog)
    {
      this->Dialog->Delete();
    }
    Tk({ "update" });
    EXPECT_EQ(Tk({ "set", "::bgerrors" }), "");
    this->HadConfig ? setenv("XDG_CONFIG_HOME", this->OldConfig.c_str(), 1)
                    : unsetenv("XDG_CONFIG_HOME");
  }

  // Makes and shows a dialog for the study of idList ("" for none).
  vtkKWSettingsDialog *Show(const std::string &idList)
  {
    this->Dialog = vtkKWSettingsDialog::New();
    this->Dialog->SetApplication(App);
    this->Dialog->SetEnginePath(this->Engine.c_str());
    this->Dialog->SetIDListPath(idList.c_str());
    this->Dialog->Create();
    this->Dialog->Display();
    Tk({ "update" });
    return this->Dialog;
  }

  ScratchDirectory Folder;
  const std::string Engine = Folder.Path() + "lib/QUILOR_command.exe";
  const std::string User = Folder.Path() + "config/quilor/QUILOR_command.conf";
  const std::string IDList = Folder.Path() + "study/ids.txt";
  const std::string Study = Folder.Path() + "study/QUILOR_command.conf";
  bool HadConfig = false;
  std::string OldConfig;
  vtkKWSettingsDialog *Dialog = nullptr;
};

TEST_F(SettingsDialogTest, ShowsTheFileEditedAndEachValueInForceWithItsSource)
{
  vtkKWSettingsDialog *dialog = this->Show(this->IDList);
  EXPECT_EQ(dialog->GetTarget(), vtkKWSettingsDialog::TargetUser);
  EXPECT_EQ(dialog->GetTargetPath(), this->User);
  EXPECT_EQ(Tk({ "winfo", "ismapped", dialog->GetWidgetName() }), "1");
  const struct
  {
    const char *Key;
    const char *Value; // in the user's file
    const char *InForce;
  } rows[] = {
    { "method", "majority", "majority, from your file" },
    { "threads", "2", "2, from your file" },
    { "registration", "", "none, from the installation's file" },
    { "scheduler", "", "slurm, from the study's file" },
    { "account", "", "lab7, from the study's file" },
    { "volume_table", "", "the engine's default" },
    { "job_folder", "", "the engine's default" },
  };
  for (const auto &row : rows)
  {
    EXPECT_EQ(std::string(dialog->GetValue(row.Key)), row.Value) << row.Key;
    EXPECT_EQ(std::string(dialog->GetInForceText(row.Key)), row.InForce) << row.Key;
  }
  // Someone else's study would submit jobs under the user's name.
  EXPECT_NE(std::string(dialog->GetWarningText()).find("SLURM cluster (account lab7)"),
            std::string::npos)
    << dialog->GetWarningText();
  EXPECT_EQ(std::string(dialog->GetMessageText()), "");

  // The study's own file.
  dialog->SetTarget(vtkKWSettingsDialog::TargetStudy);
  EXPECT_EQ(dialog->GetTargetPath(), this->Study);
  EXPECT_EQ(std::string(dialog->GetValue("scheduler")), "slurm");
  EXPECT_EQ(std::string(dialog->GetValue("method")), "");
}

TEST_F(SettingsDialogTest, RefusedValueShowsTheEnginesMessageAndLeavesTheFile)
{
  vtkKWSettingsDialog *dialog = this->Show(this->IDList);
  dialog->SetValue("threads", "many");
  dialog->SetValue("method", "patch");
  EXPECT_EQ(dialog->Save(), 0);
  EXPECT_EQ(std::string(dialog->GetMessageText()),
            "Not saved; the engine refuses the settings: QUILOR_command: " + this->User +
              " line 4: the threads \"many\" is not allowed; it must be a whole number from 0 "
              "to 1024.");
  EXPECT_EQ(ScratchDirectory::ReadFile(this->User), kUserText);
  EXPECT_EQ(std::string(dialog->GetInForceText("method")), "majority, from your file");

  // Out of the engine's range, from the Save button as a user presses it.
  dialog->SetValue("threads", "2");
  dialog->SetValue("cpus_per_task", "0");
  dialog->SaveCallback();
  EXPECT_NE(std::string(dialog->GetMessageText()).find("the cpus_per_task \"0\" is not allowed"),
            std::string::npos)
    << dialog->GetMessageText();
  EXPECT_EQ(ScratchDirectory::ReadFile(this->User), kUserText);
}

TEST_F(SettingsDialogTest, SavedFileKeepsItsCommentsAndOtherKeys)
{
  vtkKWSettingsDialog *dialog = this->Show(this->IDList);
  dialog->SetValue("threads", "8");
  dialog->SetValue("method", "");
  dialog->SetValue("registration", "affine+deformable");
  dialog->SetValue("volume_table", "csv");
  EXPECT_EQ(dialog->Save(), 1) << dialog->GetMessageText();
  EXPECT_EQ(ScratchDirectory::ReadFile(this->User), "# my settings\n"
                                                    "\n"
                                                    "threads = 8\n"
                                                    "patch_radius = 1\n"
                                                    "sbatch_options =\n"
                                                    "registration = affine+deformable\n"
                                                    "volume_table = csv\n");
  EXPECT_EQ(std::string(dialog->GetMessageText()),
            "Saved " + this->User + "; the next run uses these settings.");
  EXPECT_EQ(std::string(dialog->GetInForceText("threads")), "8, from your file");
  EXPECT_EQ(std::string(dialog->GetInForceText("method")), "the engine's default");
  EXPECT_EQ(std::string(dialog->GetInForceText("registration")),
            "affine+deformable, from your file");
  // Nothing hidden is left beside it.
  std::vector<std::string> names;
  for (const auto &entry :
       std::filesystem::directory_iterator(this->Folder.Path() + "config/quilor"))
  {
    names.push_back(entry.path().filename());
  }
  EXPECT_EQ(names, std::vector<std::string>{ "QUILOR_command.conf" });
}

TEST_F(SettingsDialogTest, WithoutAStudyOnlyTheUsersFileIsEdited)
{
  std::filesystem::remove_all(this->Folder.Path() + "config");
  vtkKWSettingsDialog *dialog = this->Show("");
  dialog->SetTarget(vtkKWSettingsDialog::TargetStudy);
  EXPECT_EQ(dialog->GetTarget(), vtkKWSettingsDialog::TargetUser);
  EXPECT_EQ(std::string(dialog->GetInForceText("threads")), "4, from the installation's file");
  EXPECT_EQ(std::string(dialog->GetWarningText()), "");
  // The user's folder is made by the first save.
  dialog->SetValue("scheduler", "slurm");
  EXPECT_EQ(dialog->Save(), 1) << dialog->GetMessageText();
  EXPECT_EQ(ScratchDirectory::ReadFile(this->User), "scheduler = slurm\n");
  EXPECT_EQ(std::string(dialog->GetInForceText("scheduler")), "slurm, from your file");
}

TEST_F(SettingsDialogTest, FileTheEngineCannotReadIsNotEdited)
{
  ScratchDirectory::WriteFile(this->User, "threads = 2\nthreads = 3\n");
  vtkKWSettingsDialog *dialog = this->Show(this->IDList);
  EXPECT_NE(std::string(dialog->GetMessageText()).find(this->User + " line 2"),
            std::string::npos)
    << dialog->GetMessageText();
  EXPECT_EQ(dialog->Save(), 0);
  EXPECT_EQ(ScratchDirectory::ReadFile(this->User), "threads = 2\nthreads = 3\n");
}

} // namespace
