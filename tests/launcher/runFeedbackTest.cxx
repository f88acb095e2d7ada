// Feedback while and after a run, on the real panel under Xvfb: the status
// bar's gauge and message follow the engine's progress lines, Stop ends a
// run, the panel is held busy, the log holds the last run's record, and the
// View actions call the panel's view callback. The engine is a stand-in
// script; while it runs, it looks at the launcher through Tk's send.

#include "LauncherRun.h"

#include "OutputToFiles.h"
#include "RunControls.h"
#include "TestFiles.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWProgressGauge.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"
#include "vtkKWWindowBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// A filter-start line as the engine prints it. Its comment text becomes the status message,
// followed by the elapsed time. The atlas and target numbers match nothing in the three-image
// study.
const char kProgressStart[] =
  "<filter-start><filter-name>Registration</filter-name><filter-comment>Registering atlas 3 of "
  "10 to target 11</filter-comment></filter-start>";

// Each test writes an engine script, presses Run, and inspects the panel, the log and the probes
// file. The probes file holds what the engine saw of the launcher while it ran.
class RunFeedback : public LauncherRun
{
protected:
  void SetUp() override
  {
    // The base SetUp comes first, because Root, Gui and the installation it sets up are used by
    // everything below.
    LauncherRun::SetUp();
    this->List = this->MakeStudy(this->Root + "/study", { "01", "02", "03" }, 2);
    this->Probes = this->Root + "/probes";
    this->Controls = this->Gui->GetRunControls();
    ASSERT_NE(this->Controls, nullptr);
    // Each test starts with no view callback, so no View actions are shown. The test of those
    // actions installs one itself.
    this->Controls->SetViewCallback(nullptr);
    const std::string probe = this->Root + "/probe.tcl";
    // The probe runs in a separate Tk shell started by the engine. It hides its own main window,
    // and sends its second argument to the launcher, addressed by the name tk appname gives now.
    // It then appends the answer, or "error: ..." if send fails, to the file named first, and
    // exits.
    std::ofstream(probe) << "wm withdraw .\n"
                            "set f [open [lindex $argv 0] a]\n"
                            "if {[catch {send -- {"
                         << Eval("tk appname")
                         << "} [lindex $argv 1]} r]} {set r \"error: $r\"}\n"
                            "puts $f $r\nclose $f\nexit\n";
    this->ProbeScript = probe;
  }

  void TearDown() override
  {
    if (this->Controls)
    {
      // The callback is cleared again because one test's lambda captures a local vector by
      // reference, and that vector is gone once the test ends.
      this->Controls->SetViewCallback(nullptr);
    }
    LauncherRun::TearDown();
  }

  // A line of the engine's body that sends 'script' to the launcher and
  // appends the result to the probes file. 'script' holds no single quote.
  std::string Probe(const std::string &script) const
  {
    // Every argument is wrapped in single quotes for sh, so a quote inside 'script' would end its
    // argument early. QUILOR_TEST_KWSH joins the literal next to it, so it must be a string
    // literal.
    return "'" QUILOR_TEST_KWSH "' '" + this->ProbeScript + "' '" + this->Probes + "' '" + script +
           "'\n";
  }

  // The script that reports the status bar as one line: gauge text, bar
  // width, message, busy state of the view, state of Stop.
  std::string StatusBarScript() const
  {
    // The answer has four fields joined by "|", for example "40%|Registering ...; 0:00
    // elapsed|1|normal". They are the gauge text, the message, tk busy status of the view (1 while
    // held busy), and Stop's state.
    vtkKWWindowBase *win = this->Gui->Window();
    const std::string gauge = win->GetProgressGauge()->GetWidgetName();
    const std::string label = win->GetStatusLabel()->GetWidgetName();
    return "join [list [" + gauge + " itemcget value -text] [" + label +
           " cget -text] [tk busy status " + win->GetViewFrame()->GetWidgetName() + "] [" +
           this->Controls->GetStopButtonName() + " cget -state]] |";
  }

  // Reads a whole Tk text widget. "end-1c" drops the newline Tk always keeps after the last
  // character.
  std::string Text(const std::string &path) { return Eval(path + " get 1.0 end-1c"); }

  std::string List, Probes, ProbeScript;
  quilor::RunControls *Controls = nullptr;
};

TEST_F(RunFeedback, GaugeAndMessageFollowTheProgressLines)
{
  this->WriteEngine(std::string("echo '") + kProgressStart + "'\n" +
                    "echo '<filter-progress>0.4000</filter-progress>'\n" +
                    this->Probe(this->StatusBarScript()) + "echo 'plain engine chatter'\n" +
                    "echo '<filter-progress>0.9000</filter-progress>'\n" +
                    this->Probe(this->StatusBarScript()) + "exit 0\n");
  // Press returns the command text when the engine was started. The missing-file test shows it
  // returns the check's message when the engine was not started.
  EXPECT_EQ(this->Press(this->List, "2"), this->CommandText(this->List, "2"));
  EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
  // The step names no target of the study; with one target its fraction is
  // the study's.
  const std::string running = "Registering atlas 3 of 10 to target 11; 0:00 elapsed|1|normal";
  // Both probes ran mid-run, so both see the panel busy and Stop enabled. The plain chatter line
  // between them leaves the message unchanged, and only the gauge moves from 40% to 90%.
  EXPECT_EQ(Lines(ReadText(this->Probes)),
            (std::vector<std::string>{ "40%|" + running, "90%|" + running }));
  // After the run: the panel takes input again, Stop is disabled.
  vtkKWWindowBase *win = this->Gui->Window();
  EXPECT_EQ(Eval("tk busy status " + std::string(win->GetViewFrame()->GetWidgetName())), "0");
  EXPECT_EQ(Eval(std::string(this->Controls->GetStopButtonName()) + " cget -state"), "disabled");
  // The engine wrote no segmentation file, so the summary counts 0 in the study folder.
  EXPECT_EQ(std::string(win->GetStatusText()),
            "0 segmentations written to " + this->Root + "/study/");
}

TEST_F(RunFeedback, GarbageAndFloodsOnBothStreamsLeaveTheProgressReadable)
{
  // A 3,000,000-byte random flood goes to each stream. The progress line is then printed after its
  // own newline, so it starts a fresh line however the flood ended.
  this->WriteEngine("head -c 3000000 /dev/urandom\n"
                    "head -c 3000000 /dev/urandom >&2\n"
                    "printf '\\n<filter-progress>0.5</filter-progress>\\n'\n" +
                    this->Probe(this->StatusBarScript()) + "exit 0\n");
  {
    // The floods go to files, where they arrive whole.
    OutputToFiles redirect(this->Root + "/stdout", this->Root + "/stderr");
    this->Press(this->List, "2");
  }
  // The 40 extra bytes are the printf: 1 newline, 17 for the opening tag, 3 for "0.5", 18 for the
  // closing tag, and 1 more newline. The engine's output reaches the redirected file byte for
  // byte.
  EXPECT_EQ(FileSize(this->Root + "/stdout"), 3000000 + 40);
  EXPECT_EQ(FileSize(this->Root + "/stderr"), 3000000);
  EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
  ASSERT_EQ(Lines(ReadText(this->Probes)).size(), 1u);
  // Only the gauge part is compared. "50%|" shows the progress line was still found after the
  // flood.
  EXPECT_EQ(Lines(ReadText(this->Probes))[0].substr(0, 4), "50%|");
}

TEST_F(RunFeedback, StopClickedDuringTheRunStopsTheEngine)
{
  // update gives Stop its geometry first. Its screen centre is then worked out in Tcl and handed
  // to xdotool inside the engine, which clicks Stop while the launcher waits on the run.
  Eval("update");
  const std::string stop = this->Controls->GetStopButtonName();
  const std::string x = Eval("expr {[winfo rootx " + stop + "] + [winfo width " + stop + "] / 2}");
  const std::string y = Eval("expr {[winfo rooty " + stop + "] + [winfo height " + stop + "] / 2}");
  // The TERM trap leaves a file behind and exits with 143, which is 128 + 15, the status sh gives
  // for SIGTERM. The loop lasts up to 600 × 0.05 = 30 s, so only a stop ends the run early.
  this->WriteEngine(
    "trap 'echo cleaned > \"" + this->Root + "/cleaned\"; exit 143' TERM\n" +
    std::string("echo '") + kProgressStart + "'\n" + this->Probe(this->StatusBarScript()) +
    "xdotool mousemove " + x + " " + y +
    " click 1\nn=0\nwhile [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\nexit 0\n");
  this->Press(this->List, "2");
  EXPECT_EQ(this->Status(), Look::Alert("QUILOR was stopped."));
  EXPECT_EQ(ReadText(this->Root + "/cleaned"), "cleaned\n") << "SIGTERM reached the engine";
  // The gauge text is empty because no progress line came before the probe.
  EXPECT_EQ(Lines(ReadText(this->Probes)),
            (std::vector<std::string>{
              "|Registering atlas 3 of 10 to target 11; 0:00 elapsed|1|normal" }))
    << "an empty gauge, the message, the panel busy and Stop enabled";
  const quilor::RunRecord &record = this->Controls->GetRecord();
  // The engine ended on SIGTERM through its own trap. The run counts as stopped, not killed, with
  // the trap's exit status.
  EXPECT_TRUE(record.Outcome.Stopped);
  EXPECT_FALSE(record.Outcome.Killed);
  EXPECT_EQ(record.Outcome.ExitStatus, 143);
  EXPECT_EQ(std::string(this->Gui->Window()->GetStatusText()), "See the log for details.");
  EXPECT_EQ(Eval(stop + " cget -state"), "disabled");
}

TEST_F(RunFeedback, TimersOfTheApplicationRunWhileTheEngineRuns)
{
  // A timer of the launcher looks every 50 ms whether the engine has
  // started and then writes the file that the engine waits for, up to 15 s.
  const std::string started = this->Root + "/engine-started";
  const std::string flag = this->Root + "/timer-fired";
  // The procedure reschedules itself with after every 50 ms until the started file exists. It then
  // records whether the view was busy and creates the flag file.
  Eval("proc ::watchEngine {started flag busy} {\n"
       "  if {![file exists $started]} {\n"
       "    after 50 [list ::watchEngine $started $flag $busy]; return\n"
       "  }\n"
       "  set ::busyWhenFired [tk busy status $busy]\n"
       "  close [open $flag w]\n"
       "}");
  Eval("::watchEngine {" + started + "} {" + flag + "} " +
       this->Gui->Window()->GetViewFrame()->GetWidgetName());
  // The engine marks that it has started, then polls for the flag for up to 300 × 0.05 = 15 s. It
  // exits 0 if the flag appears and 1 if it does not, so a successful run proves launcher timers
  // fired during the run.
  this->WriteEngine(": > '" + started + "'\nn=0\nwhile [ $n -lt 300 ]; do [ -e '" + flag +
                    "' ] && exit 0; sleep 0.05; n=$((n+1)); done\nexit 1\n");
  this->Press(this->List, "2");
  EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
  // A value of "1" shows the timer fired while the panel was held busy, that is, during the run.
  EXPECT_EQ(Eval("set ::busyWhenFired"), "1") << "the timer ran during the run";
}

TEST_F(RunFeedback, KeysAndClicksOnThePanelDuringARunAreDroppedNotReplayed)
{
  vtkKWEntry *entry = this->Gui->AtlasCountEntry()->GetWidget();
  const std::string table = this->Gui->FileBrowser()->GetFileListTable()->GetWidgetName();
  auto centre = [](const std::string &w) {
    return Eval("expr {[winfo rootx " + w + "] + [winfo width " + w + "] / 2}") + " " +
           Eval("expr {[winfo rooty " + w + "] + [winfo height " + w + "] / 2}");
  };
  const std::string field = entry->GetWidgetName();
  // After 0.3 s the engine clicks the atlas entry, presses End and types 77, then double-clicks
  // the file table. A probe then asks Tk which widget holds the focus.
  this->WriteEngine("sleep 0.3\nxdotool mousemove " + centre(field) +
                    " click 1\nxdotool key End type 77\nxdotool mousemove " + centre(table) +
                    " click --repeat 2 1\n" + this->Probe("focus") + "sleep 0.3\nexit 0\n");
  ASSERT_TRUE(this->Select(this->List));
  // A known value and a forced focus mean that any key reaching the entry would change "2". They
  // also give the focus a place to return to.
  entry->SetValue("2");
  Eval("focus -force " + std::string(entry->GetWidgetName()) + "; update");
  this->PressRun("2");
  // 20 rounds of 10 ms give any input held back during the run about 200 ms to be replayed. Input
  // that was dropped never shows up.
  for (int i = 0; i < 20; ++i)
  {
    PanelEnvironment::App->ProcessPendingEvents();
    usleep(10000);
  }
  EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
  EXPECT_EQ(Lines(ReadText(this->Probes)),
            (std::vector<std::string>{ this->Controls->GetStopButtonName() }))
    << "the keyboard focus is off the panel, on Stop, during the run";
  // The entry still reads "2", the focus is back on it, the selection still names the list, and
  // there was a single engine call. None of the input sent during the run had an effect
  // afterwards.
  EXPECT_EQ(std::string(entry->GetValue()), "2") << "no key reached the entry";
  EXPECT_EQ(Eval("focus"), entry->GetWidgetName()) << "the focus is back";
  vtkKWFileListTable *files = this->Gui->FileBrowser()->GetFileListTable();
  ASSERT_EQ(files->GetNumberOfSelectedFileNames(), 1);
  EXPECT_EQ(std::string(files->GetNthSelectedFileName(0)), this->List);
  EXPECT_EQ(this->EngineCalls().size(), 1u);
}

TEST_F(RunFeedback, LogShowsTheMissingFileUnderItsFullPath)
{
  const std::string missing = this->Root + "/study/02_cbq_000.img";
  // Removing one image of ID 02 makes the pre-run file check fail, so the engine is never started.
  ASSERT_EQ(unlink(missing.c_str()), 0);
  EXPECT_EQ(this->Press(this->List, "2"), "Please check if all .hdr and .img file exist!\n");
  EXPECT_EQ(this->Status(), Look::Alert("Please check all .hdr and .img files (ID_cbq_000)!"));
  EXPECT_EQ(std::string(this->Gui->Window()->GetStatusText()), "See the log for details.");
  // Invoking the log button fills the log text widget read below.
  Eval(std::string(this->Controls->GetLogButtonName()) + " invoke");
  const std::string text = this->Controls->GetLogTextName();
  const std::string log = this->Text(text);
  EXPECT_NE(log.find("Check failed: Please check all .hdr and .img files (ID_cbq_000)!\n" +
                     missing + ": the file does not exist.\n"),
            std::string::npos)
    << log;
  EXPECT_TRUE(this->EngineCalls().empty());
  // Read-only, but selectable and copyable.
  EXPECT_EQ(Eval(text + " cget -state"), "disabled");
  // All text is selected and <<Copy>> is sent. The clipboard then holds the log plus the final
  // newline that Text() strips, because the selection runs to "end".
  Eval(text + " tag add sel 1.0 end; clipboard clear; event generate " + text + " <<Copy>>");
  EXPECT_EQ(Eval("clipboard get"), log + "\n");
}

TEST_F(RunFeedback, LogOfAFailedEngineHoldsItsStandardErrorAndExitStatus)
{
  // The engine writes one line to standard error and exits with status 3.
  this->WriteEngine("echo 'QUILOR_command: /data/x_cbq_000.img: the image file is too short' >&2\n"
                    "exit 3\n");
  EXPECT_EQ(this->Press(this->List, "2"), this->CommandText(this->List, "2"));
  EXPECT_EQ(this->Status(), Look::Alert("QUILOR failed!"));
  EXPECT_EQ(std::string(this->Gui->Window()->GetStatusText()), "See the log for details.");
  Eval(std::string(this->Controls->GetLogButtonName()) + " invoke");
  const std::string log = this->Text(this->Controls->GetLogTextName());
  // The log must hold the quoted command line, the exit status, a time-taken line and the engine's
  // standard error.
  for (const std::string &part :
       { "Command: \"" + this->Install + "/QUILOR_command.exe\" " + this->List + " 2\n",
         std::string("Engine ended: exit status 3\n"), std::string("Time taken: "),
         std::string("QUILOR_command: /data/x_cbq_000.img: the image file is too short\n") })
  {
    EXPECT_NE(log.find(part), std::string::npos) << part << "\nin\n" << log;
  }
  // A failed run writes no segmentation section in the log.
  EXPECT_EQ(log.find("Segmentations written"), std::string::npos);
}

TEST_F(RunFeedback, ViewActionsCallTheCallbackWithTheWrittenSegmentation)
{
  const std::string header = this->Root + "/study/03_seg_000.hdr";
  const std::string study = this->Root + "/study/";
  // The engine writes a 1-byte header and a 5-byte image for ID 03, a volumes table and a
  // quality-control page. The log lists these with their sizes.
  this->WriteEngine("printf 'h' > '" + header + "'\nprintf 'image' > '" + study +
                    "03_seg_000.img'\nprintf 't' > '" + study + "volumes.tsv'\nmkdir '" + study +
                    "qc'\nprintf 'p' > '" + study + "qc/index.html'\nexit 0\n");
  const std::string results = this->Controls->GetViewResultsButtonName();

  // Without a callback there is nothing to view.
  this->Press(this->List, "2");
  EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
  Eval("update");
  // ismapped 0 shows the results button is hidden while no callback is set.
  EXPECT_EQ(Eval("winfo ismapped " + std::string(results)), "0");
  Eval(std::string(this->Controls->GetLogButtonName()) + " invoke");
  const std::string log = this->Text(this->Controls->GetLogTextName());
  EXPECT_NE(log.find("Segmentations written: 1\n  " + header + " (1 bytes)\n  " + this->Root +
                     "/study/03_seg_000.img (5 bytes)\nLabel volumes: " + study +
                     "volumes.tsv\nQuality-control page: " + study + "qc/index.html\n"),
            std::string::npos)
    << log;
  // With no callback, the log has no view button for the first segmentation.
  EXPECT_EQ(Eval("winfo exists " + this->Controls->GetLogViewButtonName(0)), "0");

  std::vector<std::string> viewed;
  // Setting the callback alone, without another run, makes the View actions appear.
  this->Controls->SetViewCallback([&](const std::string &h) { viewed.push_back(h); });
  Eval("update");
  EXPECT_EQ(Eval("winfo ismapped " + std::string(results)), "1");
  Eval(std::string(results) + " invoke");
  Eval(this->Controls->GetLogViewButtonName(0) + " invoke");
  // Both the results button and the log's first view button pass the header path to the callback.
  EXPECT_EQ(viewed, (std::vector<std::string>{ header, header }));

  // A failed run takes the results away again.
  this->WriteEngine("exit 1\n");
  this->Press(this->List, "2");
  Eval("update");
  EXPECT_EQ(Eval("winfo ismapped " + std::string(results)), "0");
  EXPECT_EQ(Eval("winfo exists " + this->Controls->GetLogViewButtonName(0)), "0");
}

TEST_F(RunFeedback, ClosingTheWindowDuringARunAsksAndNoKeepsTheEngineRunning)
{
  // wm frame gives the window manager's wrapper window. The close request goes to it, as it would
  // from a title-bar click.
  const std::string win = this->Gui->Window()->GetWidgetName();
  const std::string wrapper = Eval("wm frame " + win);
  const std::string box = win + ".__tk__messagebox";
  // After 0.5 s the engine probes the message box's title, then invokes its "no" button. It runs
  // on for another 0.2 s so the run is seen to continue.
  this->WriteEngine("'" QUILOR_TEST_WM_CLOSE "' " + wrapper + "\nsleep 0.5\n" +
                    this->Probe("wm title " + box) + this->Probe(box + ".no invoke") +
                    "sleep 0.2\nexit 0\n");
  this->Press(this->List, "2");
  const std::vector<std::string> probes = Lines(ReadText(this->Probes));
  ASSERT_EQ(probes.size(), 2u);
  // The first probe holds the box's title. The second holds only the invoke result, which is not
  // checked.
  EXPECT_EQ(probes[0], "QUILOR") << "the question was on screen";
  EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
  // Answering no left the window open and let the engine finish its run.
  EXPECT_EQ(Eval("wm state " + win), "normal");
}

TEST_F(RunFeedback, StatusBarFitsBelowThePanelInTheWindow)
{
  vtkKWWindowBase *win = this->Gui->Window();
  Eval("update");
  EXPECT_EQ(Eval("winfo width " + std::string(win->GetWidgetName())), "800");
  EXPECT_EQ(Eval("winfo height " + std::string(win->GetWidgetName())), "300");
  const std::string bar = win->GetStatusFrame()->GetWidgetName();
  const int barTop = std::stoi(Eval("winfo y " + bar));
  // The status bar's bottom edge lies on the bottom of the 300-pixel window.
  EXPECT_EQ(barTop + std::stoi(Eval("winfo height " + bar)), 300);
  // Each framed area has at least the room it asks for, above the bar.
  for (vtkKWFrameWithLabel *f : { this->Gui->SystemInfoFrame(), this->Gui->ParametersFrame(),
                                  this->Gui->ImageIdFileFrame() })
  {
    const std::string path = f->GetWidgetName();
    // Each framed area gets at least its requested height and ends above the status bar.
    EXPECT_GE(std::stoi(Eval("winfo height " + path)), std::stoi(Eval("winfo reqheight " + path)))
      << Eval(std::string(f->GetLabel()->GetWidgetName()) + " cget -text");
    EXPECT_LE(std::stoi(Eval("winfo rooty " + path)) + std::stoi(Eval("winfo height " + path)),
              std::stoi(Eval("winfo rooty " + bar)));
  }
  // Stop and Log must both be on screen, not clipped away by the window's fixed size.
  for (const char *button :
       { this->Controls->GetStopButtonName(), this->Controls->GetLogButtonName() })
  {
    EXPECT_EQ(Eval(std::string("winfo viewable ") + button), "1") << button;
  }

  // The screenshot, kept beside the test for a person to look at: the bar
  // at the bottom edge, with the gauge half filled in its colour.
  win->GetProgressGauge()->SetValue(50);
  win->SetStatusText("Registering atlas 3 of 10 to target 11");
  Eval("update");
  const std::string shot = std::string(QUILOR_TEST_BINARY_DIR) + "/status-bar.png";
  const std::string id = Eval("winfo id " + std::string(win->GetWidgetName()));
  // The PNG is written to the test binary directory, so the picture is kept for a person to look
  // at.
  ASSERT_EQ(std::system(("import -window " + id + " '" + shot + "'").c_str()), 0);
  const std::string gauge = win->GetProgressGauge()->GetWidgetName();
  // The gauge offset is taken relative to the window, because the capture holds only the window.
  const int gx = std::stoi(Eval("winfo rootx " + gauge)) -
                 std::stoi(Eval("winfo rootx " + std::string(win->GetWidgetName())));
  const int gy = std::stoi(Eval("winfo rooty " + gauge)) -
                 std::stoi(Eval("winfo rooty " + std::string(win->GetWidgetName())));
  const std::string ppm = this->Root + "/status-bar.ppm";
  // A second capture in PPM form gives raw pixels that can be read directly.
  ASSERT_EQ(std::system(("import -window " + id + " '" + ppm + "'").c_str()), 0);
  const std::string image = ReadText(ppm);
  std::istringstream header(image);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  // A P6 header holds magic, width, height and maxval, followed by one whitespace byte, hence the
  // +1 after tellg.
  header >> magic >> width >> height >> maximum;
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(width, 800);
  ASSERT_EQ(height, 300);
  const std::size_t data = static_cast<std::size_t>(header.tellg()) + 1;
  // Samples of one or two bytes, the high byte first.
  const std::size_t sample = maximum > 255 ? 2 : 1;
  auto pixel = [&](int x, int y) {
    // For example, with 1-byte samples the pixel (10, 4) starts at data + 3 × (4 × 800 + 10) =
    // data + 9630.
    const std::size_t at = data + 3 * sample * (static_cast<std::size_t>(y) * width + x);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", static_cast<unsigned char>(image[at]),
                  static_cast<unsigned char>(image[at + sample]),
                  static_cast<unsigned char>(image[at + 2 * sample]));
    return std::string(hex);
  };
  const int gw = std::stoi(Eval("winfo width " + gauge));
  // Samples taken 4 pixels inside the left and right ends of the gauge. At 50% the left end shows
  // the fill colour and the right end does not.
  EXPECT_EQ(pixel(gx + 4, gy + 4), "3a6ea5") << "the left half of the gauge is filled";
  EXPECT_NE(pixel(gx + gw - 4, gy + 4), "3a6ea5") << "the right half is not";
  // The gauge and the message are cleared so they are not left set after the test.
  win->GetProgressGauge()->SetValue(0);
  win->SetStatusText("");
}

} // namespace

// gtest owns the environment and sets up the shared application and window before any test runs.
int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
