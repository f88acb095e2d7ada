// The modal message dialog on real Tk: how it is answered, its texts, where
// it appears and the grab it holds while it waits.

#include "AppTestSupport.h"

#include "vtkKWApplication.h"
#include "vtkKWMessageDialog.h"
#include "vtkKWWindowBase.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Each test gets a fresh application, a 600 by 400 window and a dialog parented to it; the
// dialog's Create is left to each test so a style can be set before it.
class MessageDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->App = vtkKWApplication::New();
    this->App->SetName("AppTest");
    this->Win = vtkKWWindowBase::New();
    this->Win->SetApplication(this->App);
    this->Win->Create();
    this->Win->SetSize(600, 400);
    this->Dialog = vtkKWMessageDialog::New();
    this->Dialog->SetParent(this->Win);
    this->Dialog->SetApplication(this->App);
  }

  void TearDown() override
  {
    // Deleted in reverse order of making: dialog, window, application.
    this->Dialog->Delete();
    this->Win->Delete();
    this->App->Delete();
  }

  // Invokes the dialog while 'answer' runs at global level once it shows,
  // with $dialog naming it. Returns Invoke's answer.
  int InvokeAnswering(const std::string &answer)
  {
    // The answer must be arranged before Invoke, because Invoke does not return until the dialog
    // is answered.
    Eval("whenDialog {" + answer + "}");
    // Lives only across Invoke, ending the program if no answer ever comes.
    Watchdog watchdog;
    return this->Dialog->Invoke();
  }

  vtkKWApplication *App = nullptr;
  vtkKWWindowBase *Win = nullptr;
  vtkKWMessageDialog *Dialog = nullptr;
};

struct AnswerCase
{
  const char *Name;
  int Style;
  const char *Answer; // a script; "wm-close" sends a real close request
  int Expected;
};

void PrintTo(const AnswerCase &c, std::ostream *os)
{
  *os << c.Name;
}

// Joins the fixture with a parameter, so each AnswerCase runs with fresh objects.
class DialogAnswerTest : public MessageDialogTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(DialogAnswerTest, InvokeReturnsTheAnswer)
{
  const AnswerCase &c = GetParam();
  this->Dialog->SetStyle(c.Style);
  this->Dialog->Create();
  this->Dialog->SetText("Question?");
  std::string answer = c.Answer;
  if (answer == "wm-close")
  {
    // The close request is timed by the event loop, 300 ms after Invoke starts waiting, and the
    // answer script is left empty.
    SendWindowManagerCloseLater(this->Dialog->GetWidgetName(), 300);
    answer = "";
  }
  EXPECT_EQ(this->InvokeAnswering(answer), c.Expected);
  std::string path = this->Dialog->GetWidgetName();
  // After an answer the dialog is withdrawn, not destroyed; only the Destroyed case leaves no
  // window, and in every case no grab remains.
  EXPECT_EQ(Eval("expr {[winfo exists " + path + "] ? [wm state " + path + "] : \"gone\"}"),
            c.Expected == 0 && answer == "destroy $dialog" ? "gone" : "withdrawn");
  EXPECT_EQ(Eval("grab current"), "");
}

// Return gives 1 on ok but 0 on cancel; Escape, a window manager close, No, Cancel and destroying
// the dialog all answer 0.
INSTANTIATE_TEST_SUITE_P(
  Answers, DialogAnswerTest,
  ::testing::Values(
    AnswerCase{ "OkButton", vtkKWMessageDialog::StyleMessage, "$dialog.buttons.ok invoke", 1 },
    AnswerCase{ "Return", vtkKWMessageDialog::StyleMessage, "pressKey $dialog ok Return", 1 },
    AnswerCase{ "ReturnOnCancel", vtkKWMessageDialog::StyleOkCancel,
                "pressKey $dialog cancel Return", 0 },
    AnswerCase{ "Escape", vtkKWMessageDialog::StyleMessage, "pressKey $dialog ok Escape", 0 },
    AnswerCase{ "WindowManagerClose", vtkKWMessageDialog::StyleMessage, "wm-close", 0 },
    AnswerCase{ "Yes", vtkKWMessageDialog::StyleYesNo, "$dialog.buttons.ok invoke", 1 },
    AnswerCase{ "No", vtkKWMessageDialog::StyleYesNo, "$dialog.buttons.cancel invoke", 0 },
    AnswerCase{ "Cancel", vtkKWMessageDialog::StyleOkCancel, "$dialog.buttons.cancel invoke", 0 },
    AnswerCase{ "Destroyed", vtkKWMessageDialog::StyleMessage, "destroy $dialog", 0 }),
  [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.Name); });

TEST_F(MessageDialogTest, MessageStyleHasOneOkButton)
{
  this->Dialog->Create();
  std::string path = this->Dialog->GetWidgetName();
  EXPECT_EQ(Eval("winfo children " + path + ".buttons"), path + ".buttons.ok");
  EXPECT_EQ(Eval(path + ".buttons.ok cget -text"), "OK");
}

TEST_F(MessageDialogTest, TextAndTitleAreShownAsGiven)
{
  // The text holds brackets, a dollar, an unbalanced brace, a backslash and a percent so that any
  // substitution or evaluation would change what the label shows.
  const char *text = " QUILOR GUI 1.0\n [exit 3] $x {unbalanced\n \\ %W ;";
  this->Dialog->Create();
  this->Dialog->SetText(text);
  std::string path = this->Dialog->GetWidgetName();
  EXPECT_EQ(Eval(path + ".message cget -text"), text);
  EXPECT_STREQ(this->Dialog->GetText(), text);
  // Without SetTitle the title is built from the application name; the title given to SetTitle is
  // shown without substitution.
  EXPECT_EQ(Eval("wm title " + path), "AppTest 1.0");
  this->Dialog->SetTitle("[a] $b");
  EXPECT_EQ(Eval("wm title " + path), "[a] $b");
}

TEST_F(MessageDialogTest, CentredOverAMasterOnScreen)
{
  // Displayed and its events processed so the window has a place on screen before the dialog is
  // placed over it.
  this->Win->Display();
  this->App->ProcessPendingEvents();
  this->Dialog->Create();
  this->Dialog->SetText("Over the window");
  std::string top = this->Win->GetWidgetName();
  // Geometry, transient master, grab and focus are captured while the dialog is up, since after
  // Invoke it is withdrawn.
  EXPECT_EQ(this->InvokeAnswering(
              "set place [list [winfo rootx $dialog] [winfo rooty $dialog] [winfo width $dialog]"
              " [winfo height $dialog] [wm transient $dialog] [grab current] [focus]];"
              " $dialog.buttons.ok invoke"),
            1);
  int mx = std::stoi(Eval("winfo rootx " + top));
  int my = std::stoi(Eval("winfo rooty " + top));
  int x = std::stoi(Eval("lindex $place 0"));
  int y = std::stoi(Eval("lindex $place 1"));
  int w = std::stoi(Eval("lindex $place 2"));
  int h = std::stoi(Eval("lindex $place 3"));
  // Centred over the 600 by 400 window: a 200-wide dialog over a window at root x 100 sits at 100
  // + (600 - 200) / 2 = 300, the division truncating.
  EXPECT_EQ(x, mx + (600 - w) / 2);
  EXPECT_EQ(y, my + (400 - h) / 2);
  std::string path = this->Dialog->GetWidgetName();
  EXPECT_EQ(Eval("lindex $place 4"), top);
  EXPECT_EQ(Eval("lindex $place 5"), path);
  EXPECT_EQ(Eval("lindex $place 6"), path + ".buttons.ok");
}

TEST_F(MessageDialogTest, OverAHiddenMasterItShowsCentredOnTheScreen)
{
  // As at start-up: the main window is created but not yet displayed.
  this->Dialog->Create();
  this->Dialog->SetText("Before the main window");
  EXPECT_EQ(this->InvokeAnswering("set place [list [winfo rootx $dialog] [winfo rooty $dialog]"
                                  " [winfo width $dialog] [winfo height $dialog]"
                                  " [wm transient $dialog]];"
                                  " $dialog.buttons.ok invoke"),
            1);
  std::string path = this->Dialog->GetWidgetName();
  int sw = std::stoi(Eval("winfo screenwidth " + path));
  int sh = std::stoi(Eval("winfo screenheight " + path));
  int w = std::stoi(Eval("lindex $place 2"));
  int h = std::stoi(Eval("lindex $place 3"));
  EXPECT_EQ(std::stoi(Eval("lindex $place 0")), (sw - w) / 2);
  EXPECT_EQ(std::stoi(Eval("lindex $place 1")), (sh - h) / 2);
  // No transient master is set while the master is not shown, and the main window stays withdrawn.
  EXPECT_EQ(Eval("lindex $place 4"), "");
  EXPECT_EQ(Eval("wm state " + std::string(this->Win->GetWidgetName())), "withdrawn");
}

TEST_F(MessageDialogTest, GrabAndFocusHeldBeforeAreGivenBack)
{
  this->Win->Display();
  this->App->ProcessPendingEvents();
  std::string top = this->Win->GetWidgetName();
  // A grab and focus held before Invoke are taken by the dialog while it waits and given back
  // afterwards.
  Eval("grab set " + top + "; focus -force " + top);
  this->Dialog->Create();
  EXPECT_EQ(this->InvokeAnswering("set held [grab current]; $dialog.buttons.ok invoke"), 1);
  EXPECT_EQ(Eval("set held"), this->Dialog->GetWidgetName());
  EXPECT_EQ(Eval("grab current"), top);
  // Without a window manager to hand the focus back to the main window, Tk
  // keeps it as that toplevel's focus for when it gets the focus again.
  EXPECT_EQ(Eval("focus -lastfor " + top), top);
  // Released so the next test starts with no grab.
  Eval("grab release " + top);
}

TEST_F(MessageDialogTest, CanBeInvokedAgain)
{
  this->Dialog->Create();
  EXPECT_EQ(this->InvokeAnswering("$dialog.buttons.ok invoke"), 1);
  // The same widget answers a second Invoke, here with 0.
  EXPECT_EQ(this->InvokeAnswering("pressKey $dialog ok Escape"), 0);
}

TEST_F(MessageDialogTest, InvokeBeforeCreateAnswersZero)
{
  // With no widget created, Invoke returns 0 instead of waiting for an answer.
  EXPECT_EQ(this->Dialog->Invoke(), 0);
}
} // namespace
