// The launcher panel's widget tree, as Tk reports it.

#include "TestPanel.h"

#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWMenu.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Reads one Tk option by evaluating "<path> cget <option>". Every check then compares against the
// string Tk returns, such as "600" for a width.
std::string Cget(vtkKWWidget *w, const char *option)
{
  return Eval(std::string(w->GetWidgetName()) + " cget " + option);
}

// Each test gets a fresh TestPanel tied to the shared application and window from
// PanelEnvironment, with /tmp as its current directory. SetUp never calls Run, so each test
// chooses whether and when the widgets are built.
class Panel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->Gui = TestPanel::New();
    this->Gui->SetApplication(PanelEnvironment::App);
    this->Gui->SetWin(PanelEnvironment::Win);
    this->Gui->SetCurrentDirectory("/tmp");
  }
  // Gui must always point at a live panel here. A test that deletes its panel early has to put a
  // new one in Gui so that this Delete still has an object to release.
  void TearDown() override { this->Gui->Delete(); }

  TestPanel *Gui = nullptr;
};

TEST_F(Panel, RunBuildsTheWidgetTree)
{
  // Run returns 1 once the tree is built. ASSERT ends the test here, because the accessors below
  // hand out widgets only after a successful run; an unrun panel's StatusLabel is null, as a later
  // test checks.
  ASSERT_EQ(this->Gui->Run(), 1);

  struct Frame
  {
    vtkKWFrameWithLabel *Widget;
    const char *Title;
  };
  // The three framed areas share one caption font, so one loop checks them all. The title is
  // streamed into each failure to show which frame differed.
  for (const Frame &f : { Frame{ this->Gui->SystemInfoFrame(), "System information" },
                          Frame{ this->Gui->ParametersFrame(), "Choose parameters" },
                          Frame{ this->Gui->ImageIdFileFrame(), "Choose image ID file (.txt)" } })
  {
    ASSERT_NE(f.Widget, nullptr) << f.Title;
    EXPECT_EQ(Cget(f.Widget->GetLabel(), "-text"), f.Title);
    EXPECT_EQ(Cget(f.Widget->GetLabel(), "-font"), "courier 10 normal") << f.Title;
  }

  vtkKWLabel *status = this->Gui->StatusLabel();
  EXPECT_EQ(Cget(status, "-text"), "Select image ID lists file (.txt)!");
  EXPECT_EQ(Cget(status, "-foreground"), "#000000");
  EXPECT_EQ(Cget(status, "-font"), "system 12 normal");
  EXPECT_EQ(Cget(status, "-width"), "600");

  EXPECT_EQ(Cget(this->Gui->AtlasCountLabel(), "-text"), "Set the number of atlases:");
  EXPECT_EQ(Cget(this->Gui->AtlasCountLabel(), "-font"), "courier 12 normal");

  vtkKWEntry *entry = this->Gui->AtlasCountEntry()->GetWidget();
  EXPECT_EQ(entry->GetValueAsInt(), 10);
  EXPECT_EQ(Cget(entry, "-width"), "5");
  EXPECT_EQ(Cget(this->Gui->AtlasCountEntry()->GetLabel(), "-text"), "Number of atlases: ");
  // Tk returns a font option as it was configured, so this caption's "Courier" with a capital
  // letter is compared exactly as spelled. It differs from the lower-case "courier" of the frame
  // captions.
  EXPECT_EQ(Cget(this->Gui->AtlasCountEntry()->GetLabel(), "-font"), "Courier 12 normal");

  vtkKWPushButton *button = this->Gui->StartButton()->GetWidget();
  EXPECT_EQ(Cget(button, "-text"), "Run");
  EXPECT_EQ(Cget(button, "-width"), "10");
  // The command is the panel's own Tcl name followed by a method name. Pressing the button
  // therefore calls QUILORRunCallback on this panel object.
  EXPECT_EQ(Cget(button, "-command"), std::string(this->Gui->GetTclName()) + " QUILORRunCallback");
  EXPECT_EQ(Cget(this->Gui->StartButton()->GetLabel(), "-text"), "Start QUILOR:   ");

  vtkKWMenu *help = PanelEnvironment::Win->GetHelpMenu();
  // "end" addresses the Help menu's last entry, whose command the panel has pointed at its own
  // ShowHelpAboutDialog.
  std::string last = Eval(std::string(help->GetWidgetName()) + " entrycget end -command");
  EXPECT_EQ(last, std::string(this->Gui->GetTclName()) + " ShowHelpAboutDialog");

  // pack info returns option and value pairs. Finding "-fill both" shows the browser grows with
  // its master in both directions.
  std::string packed = Eval(std::string("pack info ") + this->Gui->FileBrowser()->GetWidgetName());
  EXPECT_NE(packed.find("-fill both"), std::string::npos) << packed;
}

// The border of a framed area: the labelframe that holds its inner frame.
std::string BorderOf(vtkKWFrameWithLabel *frame)
{
  // The inner frame's pack info begins with "-in <master>", so element 1 is the master: the
  // labelframe that draws the visible border.
  return Eval("lindex [pack info " + std::string(frame->GetFrame()->GetWidgetName()) + "] 1");
}

// 'what' is a winfo subcommand such as "width", "x" or "rootx". Its textual answer is turned into
// an int.
int Geometry(vtkKWWidget *w, const char *what)
{
  return std::stoi(Eval(std::string("winfo ") + what + " " + w->GetWidgetName()));
}

// The three framed areas in the view of the 800 by 300 window: the status
// strip across the top, the parameters at the left below it and the file
// area taking the rest, with every row of the parameters on show.
TEST_F(Panel, LayoutFillsTheView)
{
  // Display maps the window and ProcessPendingEvents lets Tk compute the geometry. Before that, Tk
  // reports a width of 1 for unmapped widgets, and every size check below would fail.
  ASSERT_EQ(this->Gui->Run(), 1);
  PanelEnvironment::Win->Display();
  PanelEnvironment::App->ProcessPendingEvents();
  vtkKWFrame *view = PanelEnvironment::Win->GetViewFrame();
  const int width = Geometry(view, "width");
  const int height = Geometry(view, "height");
  EXPECT_EQ(width, 800);
  vtkKWFrameWithLabel *strip = this->Gui->SystemInfoFrame();
  vtkKWFrameWithLabel *parameters = this->Gui->ParametersFrame();
  vtkKWFrameWithLabel *files = this->Gui->ImageIdFileFrame();

  // The strip spans the view; the status line is centred in it.
  EXPECT_EQ(Geometry(strip, "width"), width - 4);
  // The strip is checked against a band rather than an exact height, since its height follows from
  // the caption and status fonts.
  EXPECT_GE(Geometry(strip, "height"), 40);
  EXPECT_LT(Geometry(strip, "height"), 80);
  vtkKWLabel *status = this->Gui->StatusLabel();
  // Both centres are in screen coordinates. Each width is halved with integer division, which may
  // shift a centre by a pixel, hence the tolerance of 4.
  const int statusCentre = Geometry(status, "rootx") + Geometry(status, "width") / 2;
  const int stripCentre = Geometry(strip, "rootx") + Geometry(strip, "width") / 2;
  EXPECT_LE(std::abs(statusCentre - stripCentre), 4);
  // Below it: the parameters at least as wide as asked (wider when their
  // captions need it), the file area taking the rest, both as high as the
  // room below the strip; every border lies inside the view.
  const int below = height - Geometry(strip, "height") - 4;
  const int parametersWidth = Geometry(parameters, "width");
  EXPECT_GE(parametersWidth, 250);
  EXPECT_LT(parametersWidth, 400);
  // With a 300-pixel view and a 60-pixel strip, 'below' is 236 and both lower frames must be 232
  // high. The 4 pixels taken off at each step are treated as fixed gaps.
  EXPECT_EQ(Geometry(parameters, "height"), below - 4);
  // The file area takes what is left of the width. For example, with parameters 300 wide it must
  // be 800 - 300 - 8 = 492.
  EXPECT_EQ(Geometry(files, "width"), width - parametersWidth - 8);
  EXPECT_EQ(Geometry(files, "height"), below - 4);
  // An equal y places the parameters and the file area side by side in one row.
  EXPECT_EQ(Geometry(parameters, "y"), Geometry(files, "y"));
  for (vtkKWFrameWithLabel *f : { strip, parameters, files })
  {
    // The border's x is relative to its frame. Adding the frame's x gives the border's left edge
    // in the view, and adding its width gives the right edge, which must not pass the view width.
    const std::string border = BorderOf(f);
    EXPECT_LE(Geometry(f, "x") + std::stoi(Eval("winfo x " + border)) +
                std::stoi(Eval("winfo width " + border)),
              width)
      << Cget(f->GetLabel(), "-text");
    EXPECT_EQ(Eval("winfo width " + border), std::to_string(Geometry(f, "width")));
  }
  // The caption, the entry row and the button row are all on show.
  for (vtkKWWidget *w : { static_cast<vtkKWWidget *>(this->Gui->AtlasCountLabel()),
                          static_cast<vtkKWWidget *>(this->Gui->AtlasCountEntry()),
                          static_cast<vtkKWWidget *>(this->Gui->StartButton()) })
  {
    // winfo viewable is 1 only when the widget and all its ancestors are mapped. The next check
    // adds that the widget's bottom edge is not below the parameters frame, where it would be
    // clipped.
    EXPECT_EQ(Eval(std::string("winfo viewable ") + w->GetWidgetName()), "1") << w->GetClassName();
    EXPECT_LE(Geometry(w, "rooty") + Geometry(w, "height"),
              Geometry(parameters, "rooty") + Geometry(parameters, "height"))
      << w->GetClassName();
  }
  // The file browser as the panel sets it up.
  vtkKWFileBrowserWidget *browser = this->Gui->FileBrowser();
  // reqwidth and reqheight are what the browser asks for, not what it is given. They stay at 540
  // by 170 whatever the window size.
  EXPECT_EQ(Eval(std::string("winfo reqwidth ") + browser->GetWidgetName()), "540");
  EXPECT_EQ(Eval(std::string("winfo reqheight ") + browser->GetWidgetName()), "170");
  EXPECT_EQ(Cget(browser, "-relief"), "groove");
  EXPECT_EQ(Cget(browser, "-borderwidth"), "2");
  EXPECT_EQ(Cget(browser, "-padx"), "2");
  EXPECT_EQ(Cget(browser, "-pady"), "2");
  // 0 means only one file at a time can be selected in the browser.
  EXPECT_EQ(browser->GetMultipleSelection(), 0);
}

TEST_F(Panel, SecondRunMakesNoNewWidgets)
{
  ASSERT_EQ(this->Gui->Run(), 1);
  // Widget pointers are recorded by identity, so the second run can be shown to reuse every member
  // rather than rebuild it.
  const void *before[] = { this->Gui->ParametersFrame(), this->Gui->ImageIdFileFrame(),
                           this->Gui->SystemInfoFrame(), this->Gui->StartButton(),
                           this->Gui->AtlasCountEntry(), this->Gui->StatusLabel(),
                           this->Gui->FileBrowser(),     this->Gui->AtlasCountLabel() };
  std::string view = PanelEnvironment::Win->GetViewFrame()->GetWidgetName();
  // Tk's own list of the view's children also catches widgets created without being stored in a
  // member.
  std::string childrenBefore = Eval("winfo children " + view);

  // The text is changed so that the second run's re-applied settings become visible in the check
  // at the end.
  this->Gui->StatusLabel()->SetText("changed");
  ASSERT_EQ(this->Gui->Run(), 1);
  const void *after[] = { this->Gui->ParametersFrame(), this->Gui->ImageIdFileFrame(),
                          this->Gui->SystemInfoFrame(), this->Gui->StartButton(),
                          this->Gui->AtlasCountEntry(), this->Gui->StatusLabel(),
                          this->Gui->FileBrowser(),     this->Gui->AtlasCountLabel() };
  // The loop bound matches the eight entries of both arrays. The index in the message names the
  // member that changed.
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_EQ(before[i], after[i]) << "member " << i;
  }
  EXPECT_EQ(Eval("winfo children " + view), childrenBefore);
  EXPECT_EQ(Cget(this->Gui->StatusLabel(), "-text"), "Select image ID lists file (.txt)!")
    << "the settings are applied again";
}

TEST_F(Panel, EmptyHelpMenuIsLeftAlone)
{
  // This window is created without help support. Its Help menu exists but holds no entries, unlike
  // the one in PanelEnvironment.
  vtkKWWindowBase *bare = vtkKWWindowBase::New();
  bare->SetApplication(PanelEnvironment::App);
  bare->Create();
  vtkKWMenu *help = bare->GetHelpMenu();
  ASSERT_NE(help, nullptr);
  ASSERT_EQ(help->GetNumberOfItems(), 0) << "a window without help support has an empty Help menu";
  this->Gui->SetWin(bare);
  EXPECT_EQ(this->Gui->Run(), 1);
  EXPECT_EQ(help->GetNumberOfItems(), 0);
  // "index end" answers "none" for a menu with no entries. Run therefore added no item of its own.
  EXPECT_EQ(Eval(std::string(help->GetWidgetName()) + " index end"), "none");
  // The panel is deleted before the window it refers to. Gui is refilled with an unrun panel so
  // TearDown's Delete still has an object.
  this->Gui->Delete();
  this->Gui = TestPanel::New();
  bare->Close();
  bare->Delete();
}

TEST_F(Panel, HelpMenuKeepsItsItems)
{
  // Run is called twice below, so the test can show the panel takes over the last item instead of
  // appending one each time.
  vtkKWMenu *help = PanelEnvironment::Win->GetHelpMenu();
  const std::string menu = help->GetWidgetName();
  const int items = help->GetNumberOfItems();
  ASSERT_GT(items, 0) << "a window with help support has an About item";
  const std::string label = Eval(menu + " entrycget end -label");
  ASSERT_EQ(this->Gui->Run(), 1);
  ASSERT_EQ(this->Gui->Run(), 1);
  EXPECT_EQ(help->GetNumberOfItems(), items) << "the panel takes over the last item, adds none";
  EXPECT_EQ(Eval(menu + " entrycget end -label"), label);
  EXPECT_EQ(Eval(menu + " entrycget end -command"),
            std::string(this->Gui->GetTclName()) + " ShowHelpAboutDialog");
}

// A panel that never ran has built no widgets. Deleting it after only setting a directory must not
// touch widgets that do not exist.
TEST_F(Panel, PanelNeverRunReleasesOnlyItsBuffer)
{
  TestPanel *idle = TestPanel::New();
  idle->SetCurrentDirectory("/somewhere");
  EXPECT_EQ(idle->StatusLabel(), nullptr);
  idle->Delete();
}

TEST_F(Panel, RunNeedsWindowAndApplication)
{
  TestPanel *lonely = TestPanel::New();
  // Without an application and a window, Run fails with 0.
  EXPECT_EQ(lonely->Run(), 0);
  lonely->Delete();

  // A window that has not been created yet has no view frame nor Help menu.
  vtkKWWindowBase *unbuilt = vtkKWWindowBase::New();
  // Help support is switched on but Create is never called. Run must fail, and build no status
  // label, even though a Help menu is expected.
  unbuilt->SupportHelpOn();
  TestPanel *early = TestPanel::New();
  early->SetApplication(PanelEnvironment::App);
  early->SetWin(unbuilt);
  EXPECT_EQ(early->Run(), 0);
  EXPECT_EQ(early->StatusLabel(), nullptr);
  // The panel goes before the window it was given.
  early->Delete();
  unbuilt->Delete();
}

} // namespace

// gtest takes ownership of the registered environment and sets it up before any test. That is
// where the App and Win used by the fixtures come from.
int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
