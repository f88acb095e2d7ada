// The launcher runs the real engine on a small generated study.

#include "ScratchDirectory.h"
#include "TestFiles.h"
#include "TestPanel.h"

#include "AppMain.h"
#include "RunControls.h"

#include "EngineRunner.h"

#include "QUILORGlobals.h"
#include "vtkKWEntry.h"
#include "vtkKWMenu.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"
#include "vtkKWProgressGauge.h"
#include "vtkKWWindowBase.h"

#include <nifti1_io.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// A study is generated, the panel runs the engine through its Start button, and the test checks
// the status, the files written, the gauge, the record and the result viewers.
TEST(EndToEnd, LauncherSegmentsASmallStudy)
{
  const quilor::ScratchDirectory scratch;
  const std::string root = scratch.Folder();
  std::string study = std::string(root) + "/study";
  // The demo path is a string literal joined at compile time, and its output is discarded.
  std::string make = std::string("\"" QUILOR_TEST_DEMO "\" '") + study + "' --small >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  // %s with the buffer size bounds the copy of the engine folder into the global.
  std::snprintf(g_cInstallationDirectory, sizeof(g_cInstallationDirectory), "%s",
                QUILOR_TEST_ENGINE_DIR);

  TestPanel *gui = TestPanel::New();
  gui->SetApplication(PanelEnvironment::App);
  gui->SetWin(PanelEnvironment::Win);
  gui->SetCurrentDirectory(study.c_str());
  ASSERT_EQ(gui->Run(), 1);
  PanelEnvironment::Win->Display();

  std::string list = study + "/ids.txt";
  // Selecting the list in the browser is expected to fill in the atlas count: 10 for the small
  // study.
  ASSERT_EQ(gui->FileBrowser()->GetFileListTable()->SelectFileName(list.c_str()), 1);
  EXPECT_EQ(gui->AtlasCountEntry()->GetWidget()->GetValueAsInt(), 10);
  // The button is invoked through Tcl, as a click would be. The checks below expect the run to
  // have ended when invoke returns.
  Eval(std::string(gui->StartButton()->GetWidget()->GetWidgetName()) + " invoke");

  std::string label = gui->StatusLabel()->GetWidgetName();
  EXPECT_EQ(Eval(label + " cget -text"), "QUILOR is done successfully!");
  EXPECT_EQ(Eval(label + " cget -foreground"), "#000000");

  for (const char *id : { "11", "12" })
  {
    std::string target = study + "/" + id + "_cbq_000.hdr";
    std::string segmentation = study + "/" + id + "_seg_000.hdr";
    // The last argument 0 reads the header only; 1 also loads the voxels, which the count below
    // needs.
    nifti_image *image = nifti_image_read(target.c_str(), 0);
    nifti_image *labels = nifti_image_read(segmentation.c_str(), 1);
    ASSERT_NE(image, nullptr) << target;
    ASSERT_NE(labels, nullptr) << segmentation;
    EXPECT_EQ(labels->nx, image->nx);
    EXPECT_EQ(labels->ny, image->ny);
    EXPECT_EQ(labels->nz, image->nz);
    long nonZero = 0;
    // Only uint8 and int16 labels are counted, so a label file of any other type leaves nonZero at
    // 0 and fails the check.
    for (size_t i = 0; i < labels->nvox; ++i)
    {
      if (labels->datatype == DT_UINT8)
      {
        nonZero += static_cast<unsigned char *>(labels->data)[i] != 0;
      }
      else if (labels->datatype == DT_INT16)
      {
        nonZero += static_cast<short *>(labels->data)[i] != 0;
      }
    }
    EXPECT_GT(nonZero, 0) << "some voxels are labelled in " << segmentation;
    nifti_image_free(image);
    nifti_image_free(labels);
  }

  // The gauge followed the study to its end, and the record holds each
  // target's similarity per atlas as the engine reported it.
  quilor::RunControls *controls = gui->GetRunControls();
  const quilor::RunRecord &record = controls->GetRecord();
  EXPECT_DOUBLE_EQ(record.Progress.GetFraction(), 1.0);
  EXPECT_EQ(Eval(std::string(PanelEnvironment::Win->GetProgressGauge()->GetWidgetName()) +
                 " itemcget value -text"),
            "100%");
  for (const char *id : { "11", "12" })
  {
    // Only "0." of the first similarity is fixed, so any value below one matches.
    const std::string lines = std::string("  ") + id + ": written, " + study + "/" + id +
                              "_seg_000.hdr\n      similarity per atlas: 01 0.";
    EXPECT_NE(record.Format().find(lines), std::string::npos) << lines << "\nin\n" << record.Format();
  }

  // View results in the status bar opens the viewer on the first
  // segmentation, and View in the log on the one it stands beside.
  ConnectResultViewer(gui, PanelEnvironment::App, PanelEnvironment::Win);
  // The script lists the titles of mapped toplevel windows, sorted, each braced as a Tcl list
  // item.
  const std::string viewers = "set r {}; foreach w [winfo children .] {"
                              " if {[winfo class $w] eq {Toplevel} && [winfo ismapped $w]} {"
                              " lappend r [wm title $w] } }; lsort $r";
  // Pending events are processed so the buttons exist and are mapped before they are invoked.
  Eval("update");
  Eval(std::string(controls->GetViewResultsButtonName()) + " invoke");
  controls->ShowLog();
  Eval("update");
  // Log row 1 stands beside target 12, so the two viewers are expected to show 11 and 12.
  Eval(controls->GetLogViewButtonName(1) + " invoke");
  Eval("update");
  const std::string titles = Eval(viewers);
  EXPECT_NE(titles.find("{QUILOR result: 11_seg_000.hdr over 11_cbq_000.hdr}"), std::string::npos)
    << titles;
  EXPECT_NE(titles.find("{QUILOR result: 12_seg_000.hdr over 12_cbq_000.hdr}"), std::string::npos)
    << titles;

  // File > Open result... opens what the file dialog gives: an image stands
  // for its segmentation, and an image not segmented yet is shown alone.
  const std::string file = PanelEnvironment::Win->GetFileMenu()->GetWidgetName();
  EXPECT_EQ(Eval(file + " entrycget 0 -label"), "Open result\u2026");
  for (const auto &[chosen, title] :
       { std::pair<std::string, std::string>{ "11_cbq_000.hdr",
                                              "QUILOR result: 11_seg_000.hdr over 11_cbq_000.hdr" },
         std::pair<std::string, std::string>{ "12_cbq_000.hdr", "QUILOR image: 12_cbq_000.hdr" } })
  {
    // Removing both files of 12's segmentation leaves its image unsegmented for the second case.
    if (chosen == "12_cbq_000.hdr")
    {
      std::filesystem::remove(std::string(root) + "/study/12_seg_000.hdr");
      std::filesystem::remove(std::string(root) + "/study/12_seg_000.img");
    }
    // Viewers from earlier steps are hidden, so only the newly opened one counts as mapped.
    Eval("foreach w [winfo children .] { if {[winfo class $w] eq {Toplevel}} { wm withdraw $w } }");
    // The file dialog is replaced by a proc that returns the chosen path, so no dialog waits for a
    // user.
    Eval("proc ::tk_getOpenFile args { return {" + std::string(root) + "/study/" + chosen + "} }");
    Eval(file + " invoke 0; update");
    EXPECT_EQ(Eval(viewers), "{" + title + "}") << chosen;
  }
  // Renaming to an empty name deletes the proc defined above.
  Eval("rename ::tk_getOpenFile {}");

  gui->Delete();
}

// With an atlas count one too low, the last atlas's labels are kept, and the
// Log shows the engine's reason.
TEST(EndToEnd, AtlasCountTooLowKeepsTheAtlasLabelsAndTheLogSaysWhy)
{
  const quilor::ScratchDirectory scratch;
  const std::string root = scratch.Folder();
  const std::string study = std::string(root) + "/study";
  const std::string make =
    std::string("\"" QUILOR_TEST_DEMO "\" '") + study + "' --small >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::snprintf(g_cInstallationDirectory, sizeof(g_cInstallationDirectory), "%s",
                QUILOR_TEST_ENGINE_DIR);
  // The bytes of atlas 10's labels are saved to prove later that the run left them untouched.
  const std::string atlasLabels = study + "/10_seg_000.img";
  const std::string before = ReadText(atlasLabels);
  ASSERT_FALSE(before.empty());

  TestPanel *gui = TestPanel::New();
  gui->SetApplication(PanelEnvironment::App);
  gui->SetWin(PanelEnvironment::Win);
  gui->SetCurrentDirectory(study.c_str());
  ASSERT_EQ(gui->Run(), 1);
  PanelEnvironment::Win->Display();
  ASSERT_EQ(gui->FileBrowser()->GetFileListTable()->SelectFileName((study + "/ids.txt").c_str()),
            1);
  // With 9 atlases, the tenth study image is taken as a target, and its existing labels must be
  // refused.
  gui->AtlasCountEntry()->GetWidget()->SetValueAsInt(9);
  Eval(std::string(gui->StartButton()->GetWidget()->GetWidgetName()) + " invoke");
  EXPECT_EQ(Eval(std::string(gui->StatusLabel()->GetWidgetName()) + " cget -text"),
            "QUILOR failed!");

  quilor::RunControls *controls = gui->GetRunControls();
  controls->ShowLog();
  // Reads the whole text of the log widget, from its first character to the end.
  const std::string log = Eval(controls->GetLogTextName() + " get 1.0 end");
  EXPECT_NE(log.find("QUILOR_command: " + study +
                     "/10_seg_000.hdr: this segmentation was not written by the engine, or was "
                     "changed since; it looks like an atlas's labels and is not replaced"),
            std::string::npos)
    << log;
  EXPECT_TRUE(ReadText(atlasLabels) == before) << "the atlas's labels were changed";

  // The other two targets were written: View results offers them, the Log
  // names the refused one, and the atlas's labels are not among the results.
  EXPECT_NE(log.find("Targets: 2 of 3 written, 1 failed\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  10: FAILED: " + study + "/10_seg_000.hdr: this segmentation was not "
                     "written by the engine"),
            std::string::npos)
    << log;
  EXPECT_NE(log.find("  11: written, " + study + "/11_seg_000.hdr\n"), std::string::npos) << log;
  EXPECT_EQ(std::string(PanelEnvironment::Win->GetStatusText()),
            "2 of 3 segmentations written to " + study + "/. See the log for details.");
  std::vector<std::string> viewed;
  // Paths are collected instead of opening viewers, so the assertion can name exactly what would
  // be shown.
  controls->SetViewCallback([&](const std::string &h) { viewed.push_back(h); });
  Eval("update");
  EXPECT_EQ(Eval("winfo ismapped " + std::string(controls->GetViewResultsButtonName())), "1");
  Eval(std::string(controls->GetViewResultsButtonName()) + " invoke");
  Eval(controls->GetLogViewButtonName(1) + " invoke");
  EXPECT_EQ(viewed,
            (std::vector<std::string>{ study + "/11_seg_000.hdr", study + "/12_seg_000.hdr" }));
  // Only two targets were written, so no third View button exists.
  EXPECT_EQ(Eval("winfo exists " + controls->GetLogViewButtonName(2)), "0");
  // The callback captures the local vector and must not outlive it.
  controls->SetViewCallback(nullptr);

  gui->Delete();
}

// Lists only the names directly in dir, without descending into subfolders.
std::set<std::string> Names(const std::string &dir)
{
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
  {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(EndToEnd, StoppedEngineLeavesNoPartialSegmentation)
{
  const quilor::ScratchDirectory scratch;
  const std::string root = scratch.Folder();
  const std::string study = std::string(root) + "/study";
  const std::string make =
    std::string("\"" QUILOR_TEST_DEMO "\" '") + study + "' --small >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  // The names present before the run, to tell which files the stopped engine added.
  const std::set<std::string> before = Names(study);

  // Stopped as the first target's label fusion starts, right before its
  // segmentation is written, as the Stop button stops it.
  quilor::EngineRunner runner;
  std::string stoppedIn;
  // The first step that is neither reading atlases nor aligning is the fusion. stoppedIn makes
  // Stop happen only once.
  runner.SetProgressCallback([&](const quilor::EngineOutputParser &parser) {
    if (stoppedIn.empty() && parser.GetProgress().Name != "ReadAtlases" &&
        parser.GetProgress().Name != "Registration")
    {
      stoppedIn = parser.GetProgress().Name;
      runner.Stop();
    }
  });
  const quilor::EngineRunner::Outcome outcome =
    runner.Execute(QUILOR_TEST_ENGINE_DIR "/QUILOR_command.exe", { study + "/ids.txt", "10" });
  EXPECT_FALSE(stoppedIn.empty());
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_FALSE(outcome.Succeeded());

  // Nothing new but whole segmentation pairs of the first target.
  std::set<std::string> added;
  for (const std::string &name : Names(study))
  {
    if (!before.count(name))
    {
      added.insert(name);
    }
  }
  // Every new file must be one of target 11's segmentation pair.
  for (const std::string &name : added)
  {
    EXPECT_TRUE(name == "11_seg_000.hdr" || name == "11_seg_000.img") << name;
  }
  if (!added.empty())
  {
    // A segmentation with only one of its two files would be partial.
    ASSERT_EQ(added.size(), 2u);
    nifti_image *image = nifti_image_read((study + "/11_cbq_000.hdr").c_str(), 0);
    nifti_image *labels = nifti_image_read((study + "/11_seg_000.hdr").c_str(), 1);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(labels, nullptr) << "a segmentation that exists is whole";
    // Reading the voxels succeeded and their count matches the image, so the written file is
    // whole.
    EXPECT_EQ(labels->nvox, image->nvox);
    nifti_image_free(image);
    nifti_image_free(labels);
  }
}

} // namespace

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
