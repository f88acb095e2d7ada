// The main window on real Tk: what Create builds, size and centring on
// first display, the menus' commands, and the ways Close ends Start.

#include "AppTestSupport.h"

#include "ScratchDirectory.h"
#include "TkSession.h"

#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWProgressGauge.h"
#include "vtkKWMenu.h"
#include "vtkKWTextWindow.h"
#include "vtkKWWindowBase.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class WindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->App = vtkKWApplication::New();
    this->App->SetName("AppTest");
    this->App->SetHelpDialogStartingPage("https://example.org/help?a=1&b=2");
    this->App->PromptBeforeExitOff();
    this->Win = MakeMainWindow(this->App);
    this->Top = this->Win->GetWidgetName();
  }

  void TearDown() override
  {
    this->App->PromptBeforeExitOff();
    this->Win->Close();
    this->Win->Delete();
    this->App->Delete();
  }

  // Runs the application's event loop; fails when it does not end.
  void RunUntilClosed()
  {
    Watchdog watchdog;
    this->App->Start();
  }

  vtkKWApplication *App = nullptr;
  vtkKWWindowBase *Win = nullptr;
  std::string Top;
};

TEST_F(WindowTest, CreateMakesAHiddenToplevelNamedAfterTheApplication)
{
  EXPECT_EQ(Eval("winfo class " + Top), "AppTest");
  EXPECT_EQ(Eval("wm title " + Top), "AppTest");
  EXPECT_EQ(Eval("wm iconname " + Top), "AppTest");
  EXPECT_EQ(Eval("wm state " + Top), "withdrawn");
  EXPECT_EQ(Eval(Top + " cget -menu"), this->Win->GetMenuBar()->GetWidgetName());

  vtkKWMenu *bar = this->Win->GetMenuBar();
  ASSERT_EQ(bar->GetNumberOfItems(), 2);
  EXPECT_STREQ(bar->GetItemLabel(0), "File");
  EXPECT_STREQ(bar->GetItemLabel(1), "Help");
  EXPECT_EQ(Eval(std::string(bar->GetWidgetName()) + " entrycget 0 -menu"),
            this->Win->GetFileMenu()->GetWidgetName());
  EXPECT_EQ(Eval(std::string(bar->GetWidgetName()) + " entrycget 1 -menu"),
            this->Win->GetHelpMenu()->GetWidgetName());

  vtkKWMenu *file = this->Win->GetFileMenu();
  ASSERT_EQ(file->GetNumberOfItems(), 2);
  EXPECT_STREQ(file->GetItemLabel(0), "Close");
  EXPECT_EQ(file->GetItemCommand(0), std::string(this->Win->GetTclName()) + " Close");
  EXPECT_STREQ(file->GetItemLabel(1), "Exit");
  EXPECT_EQ(file->GetItemCommand(1), std::string(this->App->GetTclName()) + " Exit");

  vtkKWMenu *help = this->Win->GetHelpMenu();
  ASSERT_EQ(help->GetNumberOfItems(), 3);
  EXPECT_STREQ(help->GetItemLabel(0), "Help Topics");
  EXPECT_STREQ(help->GetItemAccelerator(0), "F1");
  EXPECT_TRUE(help->GetItemIsSeparator(1));
  EXPECT_STREQ(help->GetItemLabel(2), "About AppTest 1.0");
  EXPECT_EQ(help->GetItemCommand(2), std::string(this->Win->GetTclName()) + " DisplayAboutDialog");

  EXPECT_EQ(Eval("wm protocol " + Top + " WM_DELETE_WINDOW"),
            std::string(this->Win->GetTclName()) + " Close");
}

TEST_F(WindowTest, WithoutHelpSupportTheHelpMenuIsEmpty)
{
  vtkKWWindowBase *plain = vtkKWWindowBase::New();
  plain->SetApplication(this->App);
  plain->Create();
  EXPECT_EQ(plain->GetHelpMenu()->GetNumberOfItems(), 0);
  // The index a caller derives from an empty menu is -1: ignored.
  plain->GetHelpMenu()->SetItemCommand(-1, this->App, "Exit");
  EXPECT_EQ(plain->GetHelpMenu()->GetNumberOfItems(), 0);
  plain->Delete();
}

TEST_F(WindowTest, FirstDisplayCentresTheRequestedSizeOnTheScreen)
{
  this->Win->Display();
  this->App->ProcessPendingEvents();

  EXPECT_EQ(Eval("wm state " + Top), "normal");
  EXPECT_EQ(Eval("winfo width " + Top), "800");
  EXPECT_EQ(Eval("winfo height " + Top), "300");
  int sw = std::stoi(Eval("winfo screenwidth " + Top));
  int sh = std::stoi(Eval("winfo screenheight " + Top));
  std::ostringstream centred;
  centred << "800x300+" << (sw - 800) / 2 << "+" << (sh - 300) / 2;
  EXPECT_EQ(Eval("wm geometry " + Top), centred.str());
  EXPECT_EQ(Eval("winfo rootx " + Top), std::to_string((sw - 800) / 2));

  // The view frame fills the window above the status bar, which runs
  // along the bottom edge.
  std::string view = this->Win->GetViewFrame()->GetWidgetName();
  std::string status = this->Win->GetStatusFrame()->GetWidgetName();
  const int statusHeight = std::stoi(Eval("winfo height " + status));
  EXPECT_GT(statusHeight, 10);
  EXPECT_LT(statusHeight, 40);
  EXPECT_EQ(Eval("winfo width " + view), "800");
  EXPECT_EQ(Eval("winfo height " + view), std::to_string(300 - statusHeight));
  EXPECT_EQ(Eval("winfo width " + status), "800");
  EXPECT_EQ(Eval("winfo y " + status), std::to_string(300 - statusHeight));

  int w = 0, h = 0;
  this->Win->GetSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 300);
}

TEST_F(WindowTest, StatusBarHoldsMessageGaugeAndButtonFrame)
{
  vtkKWFrame *bar = this->Win->GetStatusFrame();
  ASSERT_NE(bar, nullptr);
  const std::string path = bar->GetWidgetName();
  EXPECT_EQ(Eval("winfo parent " + path), Top);
  EXPECT_EQ(Eval("pack info " + path), "-in " + Top +
                                         " -anchor center -expand 0 -fill x -ipadx 0 -ipady 0 "
                                         "-padx 0 -pady 0 -side bottom");
  // Message, gauge and buttons, all in the bar.
  for (vtkKWWidget *w : { static_cast<vtkKWWidget *>(this->Win->GetStatusLabel()),
                          static_cast<vtkKWWidget *>(this->Win->GetProgressGauge()),
                          static_cast<vtkKWWidget *>(this->Win->GetStatusButtonFrame()) })
  {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Eval(std::string("winfo parent ") + w->GetWidgetName()), path) << w->GetClassName();
  }
  EXPECT_STREQ(this->Win->GetStatusText(), "");
  const char *text = "Registering {atlas} [3] of $10";
  this->Win->SetStatusText(text);
  EXPECT_STREQ(this->Win->GetStatusText(), text);
  EXPECT_EQ(Eval(std::string(this->Win->GetStatusLabel()->GetWidgetName()) + " cget -text"), text);

  // A long message does not push the gauge and the buttons out of the bar.
  this->Win->SetStatusText(std::string(500, 'x').c_str());
  this->Win->Display();
  this->App->ProcessPendingEvents();
  const std::string buttons = this->Win->GetStatusButtonFrame()->GetWidgetName();
  const std::string gauge = this->Win->GetProgressGauge()->GetWidgetName();
  EXPECT_EQ(Eval("winfo ismapped " + gauge), "1");
  EXPECT_LE(std::stoi(Eval("winfo x " + buttons)) + std::stoi(Eval("winfo width " + buttons)), 800);
  EXPECT_LT(std::stoi(Eval("winfo x " + gauge)), std::stoi(Eval("winfo x " + buttons)) + 1);
  EXPECT_GT(std::stoi(Eval("winfo width " + gauge)), 100);
}

TEST_F(WindowTest, LaterDisplaysKeepWhereTheWindowWasMoved)
{
  this->Win->Display();
  this->App->ProcessPendingEvents();
  Eval("wm geometry " + Top + " +10+20");
  this->App->ProcessPendingEvents();
  this->Win->Withdraw();
  this->App->ProcessPendingEvents();
  EXPECT_EQ(Eval("wm state " + Top), "withdrawn");

  this->Win->Display();
  this->App->ProcessPendingEvents();
  EXPECT_EQ(Eval("wm geometry " + Top), "800x300+10+20");
}

TEST_F(WindowTest, SizeGivenBeforeCreateIsApplied)
{
  vtkKWWindowBase *early = vtkKWWindowBase::New();
  early->SetApplication(this->App);
  early->SetSize(320, 200);
  early->SetDisplayPositionToDefault();
  early->Create();
  early->Display();
  this->App->ProcessPendingEvents();
  std::string top = early->GetWidgetName();
  EXPECT_EQ(Eval("winfo width " + top), "320");
  EXPECT_EQ(Eval("winfo height " + top), "200");
  early->Delete();
  EXPECT_EQ(Eval("winfo exists " + top), "0");
}

TEST_F(WindowTest, MinimumSizeStopsShrinkingAndNeverExceedsTheSizeSet)
{
  EXPECT_EQ(Eval("wm minsize " + Top), "640 260");
  this->Win->SetMinimumSize(700, 280);
  EXPECT_EQ(Eval("wm minsize " + Top), "700 280");
  this->Win->SetSize(500, 400);
  EXPECT_EQ(Eval("wm minsize " + Top), "500 280");
  int w = 0, h = 0;
  this->Win->GetMinimumSize(&w, &h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 280);

  vtkKWWindowBase *early = vtkKWWindowBase::New();
  early->SetApplication(this->App);
  early->SetMinimumSize(300, 150);
  early->Create();
  EXPECT_EQ(Eval(std::string("wm minsize ") + early->GetWidgetName()), "300 150");
  early->Delete();
}

TEST_F(WindowTest, WindowManagerCloseEndsStart)
{
  this->Win->Display();
  SendWindowManagerCloseLater(Top, 200);
  this->RunUntilClosed();
  EXPECT_EQ(this->App->GetNumberOfWindows(), 0);
  EXPECT_EQ(Eval("wm state " + Top), "withdrawn");
  // The teardown closes it once more: harmless.
  EXPECT_EQ(this->Win->Close(), 1);
}

TEST_F(WindowTest, FileCloseEndsStart)
{
  this->Win->Display();
  Eval("after 200 {" + std::string(this->Win->GetFileMenu()->GetWidgetName()) + " invoke 0}");
  this->RunUntilClosed();
  EXPECT_EQ(this->App->GetNumberOfWindows(), 0);
}

TEST_F(WindowTest, AWindowOnlyTheApplicationHoldsIsReleasedByItsOwnClose)
{
  this->App->RemoveWindow(this->Win);
  vtkKWWindowBase *held = vtkKWWindowBase::New();
  this->App->AddWindow(held);
  held->Create();
  held->Display();
  std::string top = held->GetWidgetName();
  held->Delete();
  // The close request runs "<window> Close"; the window goes away within it.
  SendWindowManagerCloseLater(top, 200);
  this->RunUntilClosed();
  EXPECT_EQ(this->App->GetNumberOfWindows(), 0);
  EXPECT_EQ(Eval("winfo exists " + top), "0");
}

TEST_F(WindowTest, StartReturnsAtOnceWithoutWindows)
{
  this->App->RemoveWindow(this->Win);
  this->RunUntilClosed();
  EXPECT_EQ(this->App->GetNumberOfWindows(), 0);
}

TEST_F(WindowTest, ClosingOneOfTwoWindowsKeepsTheLoopRunning)
{
  vtkKWWindowBase *second = vtkKWWindowBase::New();
  this->App->AddWindow(second);
  second->Create();
  second->Display();
  this->Win->Display();
  // The second window closes first; the loop goes on until the first does.
  SendWindowManagerCloseLater(second->GetWidgetName(), 100);
  Eval("after 400 {set windowsLeft [" + std::string(this->App->GetTclName()) +
       " GetNumberOfWindows]}");
  SendWindowManagerCloseLater(Top, 600);
  this->RunUntilClosed();
  EXPECT_EQ(Eval("set windowsLeft"), "1");
  EXPECT_EQ(this->App->GetNumberOfWindows(), 0);
  second->Delete();
}

// Exit asks first when the prompt is on; Close of the last window goes
// through Exit. Each row: how the exit starts, the answer, windows left.
struct ExitCase
{
  const char *Name;
  bool ThroughFileExit;
  const char *Button;
  int WindowsLeft;
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
  *os << c.Name;
}

class ExitPromptTest : public WindowTest, public ::testing::WithParamInterface<ExitCase>
{};

TEST_P(ExitPromptTest, AnswerDecidesWhetherTheWindowsClose)
{
  const ExitCase &c = GetParam();
  this->App->PromptBeforeExitOn();
  this->Win->Display();
  this->App->ProcessPendingEvents();
  Eval(std::string("whenDialog {set question [$dialog.message cget -text];"
                   " set buttons [list [$dialog.buttons.ok cget -text]"
                   " [$dialog.buttons.cancel cget -text]];"
                   " $dialog.buttons.") +
       c.Button + " invoke}");
  Watchdog watchdog;
  if (c.ThroughFileExit)
  {
    this->Win->GetFileMenu()->InvokeItem(1);
  }
  else
  {
    SendWindowManagerClose(Top);
    while (Eval("set dialog").empty() || Eval("llength [shownDialogs]") != "0")
    {
      Tcl_DoOneEvent(0);
    }
  }
  EXPECT_EQ(Eval("set question"), "Are you sure you want to exit AppTest 1.0?");
  EXPECT_EQ(Eval("set buttons"), "Yes No");
  EXPECT_EQ(this->App->GetNumberOfWindows(), c.WindowsLeft);
  EXPECT_EQ(Eval("wm state " + Top), c.WindowsLeft ? "normal" : "withdrawn");
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitPromptTest,
                         ::testing::Values(ExitCase{ "FileExitYes", true, "ok", 0 },
                                           ExitCase{ "FileExitNo", true, "cancel", 1 },
                                           ExitCase{ "CloseYes", false, "ok", 0 },
                                           ExitCase{ "CloseNo", false, "cancel", 1 }),
                         [](const ::testing::TestParamInfo<ExitCase> &info) {
                           return std::string(info.param.Name);
                         });

TEST_F(WindowTest, AboutEntryShowsTheDefaultAboutDialog)
{
  this->Win->Display();
  Eval("whenDialog {set title [wm title $dialog]; set text [$dialog.message cget -text];"
       " set parent [winfo parent $dialog]; $dialog.buttons.ok invoke}");
  Watchdog watchdog;
  this->Win->GetHelpMenu()->InvokeItem(2);
  EXPECT_EQ(Eval("set title"), "About AppTest 1.0");
  EXPECT_EQ(Eval("set text"), "AppTest 1.0");
  EXPECT_EQ(Eval("set parent"), Top);
  EXPECT_EQ(Eval("llength [allDialogs]"), "0");
}

TEST_F(WindowTest, RewiredLastHelpEntryRunsTheNewCommand)
{
  vtkKWMenu *help = this->Win->GetHelpMenu();
  int last = help->GetNumberOfItems() - 1;
  this->App->PromptBeforeExitOn();
  help->SetItemCommand(last, this->App, "PromptBeforeExitOff");
  EXPECT_EQ(help->GetItemCommand(last),
            std::string(this->App->GetTclName()) + " PromptBeforeExitOff");
  Eval(std::string(help->GetWidgetName()) + " invoke " + std::to_string(last));
  EXPECT_EQ(this->App->GetPromptBeforeExit(), 0);
}

// Help Topics through a stand-in xdg-open that records its arguments: the
// page reaches it as one argument, untouched by any shell.
class HelpTopicsTest : public WindowTest
{
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    this->Dir = this->Scratch.Path().substr(0, this->Scratch.Path().size() - 1);
    const char *path = std::getenv("PATH");
    this->SavedPath = path ? path : "";
  }

  void TearDown() override
  {
    setenv("PATH", this->SavedPath.c_str(), 1);
    WindowTest::TearDown();
  }

  const quilor::ScratchDirectory Scratch;
  std::string Dir;
  std::string SavedPath;
};

TEST_F(HelpTopicsTest, XdgOpenGetsThePageAsOneArgument)
{
  const std::string page = "https://example.org/a b;touch " + this->Dir + "/pwned $(id) `id` 'q\"";
  this->App->SetHelpDialogStartingPage(page.c_str());
  {
    std::ofstream opener(this->Dir + "/xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << this->Dir << "/args.tmp\"\n"
           << "mv \"" << this->Dir << "/args.tmp\" \"" << this->Dir << "/args\"\n";
  }
  chmod((this->Dir + "/xdg-open").c_str(), 0755);
  setenv("PATH", (this->Dir + ":" + this->SavedPath).c_str(), 1);

  this->Win->GetHelpMenu()->InvokeItem(0);
  const std::string args = this->Dir + "/args";
  for (int i = 0; i < 1000 && access(args.c_str(), F_OK) != 0; ++i)
  {
    this->App->ProcessPendingEvents();
    usleep(10000);
  }
  std::ifstream recorded(args);
  std::stringstream text;
  text << recorded.rdbuf();
  EXPECT_EQ(text.str(), "1\n" + page + "\n");
  EXPECT_FALSE(std::ifstream(this->Dir + "/pwned").good());
  EXPECT_EQ(Eval("llength [allDialogs]"), "0");
}

TEST_F(HelpTopicsTest, WithoutXdgOpenADialogTellsThePage)
{
  setenv("PATH", this->Dir.c_str(), 1);
  this->Win->Display();
  Eval("whenDialog {set text [$dialog.message cget -text]; $dialog.buttons.ok invoke}");
  Watchdog watchdog;
  this->Win->GetHelpMenu()->InvokeItem(0);
  EXPECT_EQ(Eval("set text"), "Please open:\nhttps://example.org/help?a=1&b=2");
}

// Without a desktop opener, or with one that fails, the README is shown in
// the program's own text window: read-only, scrollable, selectable.
class HelpTextTest : public HelpTopicsTest
{
protected:
  void SetUp() override
  {
    HelpTopicsTest::SetUp();
    this->Readme = this->Dir + "/README.md";
    std::ofstream readme(this->Readme);
    readme << "# QUILOR GUI\n\nRun `quilor-gui <study>` & see {braces} [x] $y\n";
    for (int i = 0; i < 300; ++i)
    {
      readme << "line " << i << "\n";
    }
    readme.close();
    std::ifstream back(this->Readme);
    std::stringstream text;
    text << back.rdbuf();
    this->ReadmeText = text.str();
    this->App->SetHelpDialogStartingPage(("file://" + this->Readme).c_str());
    this->Win->Display();
  }

  // Shows Help Topics and waits for the help window; returns its text
  // widget, or "" when it did not appear.
  std::string HelpText()
  {
    this->Win->GetHelpMenu()->InvokeItem(0);
    for (int i = 0; i < 500 && !(this->App->GetHelpWindow() &&
                                 this->App->GetHelpWindow()->IsMapped());
         ++i)
    {
      this->App->ProcessPendingEvents();
      usleep(10000);
    }
    Eval("update");
    vtkKWTextWindow *help = this->App->GetHelpWindow();
    return help && help->IsMapped() ? help->GetTextWidgetName() : "";
  }

  std::string Readme;
  std::string ReadmeText;
};

TEST_F(HelpTextTest, WithoutXdgOpenTheReadmeIsShownToReadAndCopy)
{
  setenv("PATH", this->Dir.c_str(), 1);
  Watchdog watchdog;
  const std::string text = this->HelpText();
  ASSERT_NE(text, "");
  EXPECT_EQ(Eval("llength [allDialogs]"), "0");
  EXPECT_TRUE(Eval(text + " get 1.0 end-1c") == this->ReadmeText);
  EXPECT_EQ(Eval(this->App->GetHelpWindow()->GetSourceWidgetName() + std::string(" get")),
            this->Readme);
  EXPECT_NE(Eval("wm title " + std::string(this->App->GetHelpWindow()->GetWidgetName()))
              .find("help"),
            std::string::npos);

  // Typing changes nothing; a selection is copied to the clipboard.
  Eval("focus -force " + text + "; update");
  Eval("event generate " + text + " <Key-a>; event generate " + text + " <Key-Delete>; update");
  EXPECT_TRUE(Eval(text + " get 1.0 end-1c") == this->ReadmeText);
  Eval("clipboard clear; " + text + " tag add sel 3.4 3.24; event generate " + text +
       " <<Copy>>; update");
  EXPECT_EQ(Eval("clipboard get"), "`quilor-gui <study>`");
  // The text scrolls.
  EXPECT_EQ(Eval("lindex [" + text + " yview] 0"), "0.0");
  Eval(text + " yview moveto 1; update");
  EXPECT_NE(Eval("lindex [" + text + " yview] 0"), "0.0");
  // Escape hides it; Help Topics shows it again, at the start.
  Eval("focus -force " + text + "; update; event generate " + text + " <Escape>; update");
  EXPECT_FALSE(this->App->GetHelpWindow()->IsMapped());
  EXPECT_EQ(this->HelpText(), text);
  EXPECT_EQ(Eval("lindex [" + text + " yview] 0"), "0.0");
}

TEST_F(HelpTextTest, FailingXdgOpenShowsTheReadmeToo)
{
  {
    std::ofstream opener(this->Dir + "/xdg-open");
    opener << "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n";
  }
  chmod((this->Dir + "/xdg-open").c_str(), 0755);
  setenv("PATH", (this->Dir + ":" + this->SavedPath).c_str(), 1);
  Watchdog watchdog;
  const std::string text = this->HelpText();
  ASSERT_NE(text, "");
  EXPECT_TRUE(Eval(text + " get 1.0 end-1c") == this->ReadmeText);
}

TEST_F(HelpTopicsTest, F1OpensHelpToo)
{
  setenv("PATH", this->Dir.c_str(), 1);
  this->Win->Display();
  this->App->ProcessPendingEvents();
  Eval("whenDialog {set text [$dialog.message cget -text]; $dialog.buttons.ok invoke}");
  Watchdog watchdog;
  std::string view = this->Win->GetViewFrame()->GetWidgetName();
  Eval("focus -force " + view + "; event generate " + view + " <Key-F1>");
  EXPECT_EQ(Eval("set text"), "Please open:\nhttps://example.org/help?a=1&b=2");
}
} // namespace
