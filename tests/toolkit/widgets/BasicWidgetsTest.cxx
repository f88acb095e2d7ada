// The basic widgets on real Tk windows: labels, entries, push buttons, the
// labelled forms of the last two, and framed areas. Every check reads what
// Tk itself reports (cget, winfo, pack, bind) after the toolkit call.

#include "RootFrameEnvironment.h"
#include "TkSession.h"
#include "vtkKWApplication.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFrame.h"
#include "vtkKWFrameWithLabel.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Drives the label, entry, push button, labelled entry and button, and labelled frame wrappers
// through their C++ methods, then checks each result by querying Tk directly, so a test fails
// whenever the wrapper's view and Tk's view disagree. Each test builds its widgets under Root with
// Make, sends Tcl commands through Tk, TkInt and Cget, and deletes what it made before returning.
// Cases that depend on events first give focus or generate key and pointer events. They then call
// ProcessPendingEvents or ProcessIdleTasks so bindings and geometry settle before winfo is read.
// App and Root are shared by every test.
vtkKWApplication *App = nullptr;
vtkKWFrame *Root = nullptr;

// Registered during static initialisation. gtest runs a global environment's SetUp before the
// first test, and every test here dereferences App and Root, so both must be filled in by then.
const ::testing::Environment *const Environment =
  ::testing::AddGlobalTestEnvironment(new RootFrameEnvironment("BasicWidgetsTest", App, Root));

// Evaluates the words as one command; returns the result, or "ERROR: ..."
std::string Tk(const std::vector<std::string> &words)
{
  return EvalWords(App, words);
}

// The same for a command whose result is a number.
int TkInt(const std::vector<std::string> &words)
{
  // std::stoi throws when the result is not a number, for example an "ERROR: ..." string. gtest
  // then reports the test as failed instead of comparing a wrong number.
  return std::stoi(Tk(words));
}

std::string Cget(vtkKWWidget *w, const char *option)
{
  // Reads the option back from Tk itself rather than from the wrapper, so these checks see what Tk
  // actually holds.
  return Tk({ w->GetWidgetName(), "cget", option });
}

// Makes a widget of class T in Root and creates it.
template <class T> T *Make()
{
  // The parent is set before Create, which is the order every test here follows. The caller owns
  // the returned object and must Delete it.
  T *w = T::New();
  w->SetParent(Root);
  w->Create();
  return w;
}

// Gives the keyboard focus to 'path' for real and handles the events.
void ForceFocus(const std::string &path)
{
  // "-force" takes the focus even when the application does not hold it. Processing events
  // afterwards lets FocusIn bindings run before the caller checks anything.
  Tk({ "focus", "-force", path });
  App->ProcessPendingEvents();
}

// Types one key into the focused entry 'path' through a real key event.
void TypeKey(const std::string &path, const std::string &keysym)
{
  // Sends a press and then a release, as a real keystroke would. The typing tests give the entry
  // focus beforehand with ForceFocus.
  Tk({ "event", "generate", path, "<KeyPress>", "-keysym", keysym });
  Tk({ "event", "generate", path, "<KeyRelease>", "-keysym", keysym });
}

// Keysyms of the characters used in the typing cases.
std::string KeysymOf(char c)
{
  // Letters and digits are their own keysyms. Punctuation needs a keysym name, so '-' becomes
  // "minus" and ' ' becomes "space".
  switch (c)
  {
    case '-':
      return "minus";
    case '+':
      return "plus";
    case ' ':
      return "space";
    case '.':
      return "period";
    default:
      return std::string(1, c);
  }
}

// ---------------------------------------------------------------- labels

TEST(Label, TextIsPassedAsOneWord)
{
  vtkKWLabel *label = Make<vtkKWLabel>();
  // The text mixes Tcl's special characters. If it were substituted instead of passed as one word,
  // cget would return something else, and "[exit]" would run the exit command.
  const char *text = "a {b [exit] $c \\d \"e";
  label->SetText(text);
  EXPECT_EQ(Cget(label, "-text"), text);
  EXPECT_STREQ(label->GetText(), text);
  // A null text clears the label instead of leaving the previous text in place.
  label->SetText(nullptr);
  EXPECT_EQ(Cget(label, "-text"), "");
  label->Delete();
}

TEST(Label, ForegroundColourAsTkReportsIt)
{
  struct Case
  {
    double R, G, B;
    const char *Expected; // the colour after the call
  };
  // The order matters. The three out-of-range rows expect the colour left by the row before them,
  // "#fe0119". Each component is scaled by 255 and the fraction dropped: 0.5 gives 127.5, shown as
  // 7f, and 0.1 gives 25.5, shown as 19.
  const Case cases[] = {
    { 1, 0, 0, "#ff0000" },           { 0, 0, 0, "#000000" },   { 0.5, 0.25, 1, "#7f3fff" },
    { 0.999, 0.004, 0.1, "#fe0119" }, { 1.5, 0, 0, "#fe0119" }, // out of range: unchanged
    { 0, -0.1, 0, "#fe0119" }, // out of range: unchanged
    { 0, 0, NAN, "#fe0119" }, // not a number: unchanged
    { 1, 1, 1, "#ffffff" },
  };
  vtkKWLabel *label = Make<vtkKWLabel>();
  for (const Case &c : cases)
  {
    label->SetForegroundColor(c.R, c.G, c.B);
    EXPECT_EQ(Cget(label, "-foreground"), c.Expected) << c.R << " " << c.G << " " << c.B;
  }
  label->Delete();
}

TEST(Label, FontAndJustification)
{
  vtkKWLabel *label = Make<vtkKWLabel>();
  // cget returns the font string exactly as given, while "font actual" reports what Tk resolved it
  // to. That is why both are checked.
  label->SetFont("system 12 bold");
  EXPECT_EQ(Cget(label, "-font"), "system 12 bold");
  EXPECT_EQ(Tk({ "font", "actual", Cget(label, "-font"), "-weight" }), "bold");
  EXPECT_EQ(Tk({ "font", "actual", Cget(label, "-font"), "-size" }), "12");
  label->SetFont("{Courier} 10 normal");
  EXPECT_EQ(Cget(label, "-font"), "{Courier} 10 normal");
  EXPECT_EQ(Tk({ "font", "actual", Cget(label, "-font"), "-weight" }), "normal");

  label->SetWidth(600);
  EXPECT_EQ(Cget(label, "-width"), "600");

  // Each justification call sets both the text justification and the anchor, for example Left
  // gives "left w".
  label->SetJustificationToLeft();
  EXPECT_EQ(Cget(label, "-justify") + " " + Cget(label, "-anchor"), "left w");
  label->SetJustificationToRight();
  EXPECT_EQ(Cget(label, "-justify") + " " + Cget(label, "-anchor"), "right e");
  label->SetJustificationToCenter();
  EXPECT_EQ(Cget(label, "-justify") + " " + Cget(label, "-anchor"), "center center");
  label->Delete();
}

TEST(Label, SettersBeforeCreateChangeNothingAndSaySo)
{
  vtkKWLabel *label = vtkKWLabel::New();
  label->SetParent(Root);
  // Captures stderr so the messages the setters print can be checked.
  testing::internal::CaptureStderr();
  label->SetText("early");
  label->SetFont("system 12 bold");
  label->SetForegroundColor(1, 0, 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("vtkKWLabel::SetText: the widget is not created yet"), std::string::npos)
    << err;
  // Only the option names are looked for in the font and colour messages, not the full wording.
  EXPECT_NE(err.find("-font"), std::string::npos) << err;
  EXPECT_NE(err.find("-foreground"), std::string::npos) << err;
  // The text was refused, not stored for later: GetText is still empty.
  EXPECT_STREQ(label->GetText(), "");
  label->Create();
  // Create applies none of the earlier values. This differs from the progress gauge, which keeps
  // values set before Create.
  EXPECT_EQ(Cget(label, "-text"), "");
  EXPECT_NE(Cget(label, "-foreground"), "#ff0000");
  label->Delete();
}

// --------------------------------------------------------------- entries

TEST(Entry, GetValueAsIntReadsLikeAtoi)
{
  struct Case
  {
    const char *Text;
    int Expected;
  };
  // Shows the rule: leading whitespace is skipped, one sign is read, and digits are read up to the
  // first non-digit. "0x1f" stops at x and gives 0, and "1.9" gives 1. Values outside int are held
  // at INT_MAX or INT_MIN instead of wrapping, so "2147483648" gives INT_MAX.
  const Case cases[] = {
    { "", 0 },
    { "-", 0 },
    { "+", 0 },
    { "+7", 7 },
    { " 12abc", 12 },
    { "\t\n 42", 42 },
    { "abc", 0 },
    { "-3", -3 },
    { "007", 7 },
    { "1.9", 1 },
    { "0x1f", 0 },
    { "+-3", 0 },
    { "- 3", 0 },
    { "2147483647", INT_MAX },
    { "-2147483648", INT_MIN },
    { "2147483648", INT_MAX },
    { "-2147483649", INT_MIN },
    { "99999999999999999999999999", INT_MAX },
    { "-99999999999999999999999999", INT_MIN },
  };
  vtkKWEntry *entry = Make<vtkKWEntry>();
  for (const Case &c : cases)
  {
    entry->SetValue(c.Text);
    // An ASSERT because the entry has no restriction here. If SetValue changed the text, the
    // integer check below would be testing the wrong input.
    ASSERT_STREQ(entry->GetValue(), c.Text);
    EXPECT_EQ(entry->GetValueAsInt(), c.Expected) << '"' << c.Text << '"';
  }
  // The static conversion treats a null string as 0.
  EXPECT_EQ(vtkKWEntry::ConvertToInt(nullptr), 0);
  entry->Delete();
}

TEST(Entry, SetValueAsIntWritesDecimalText)
{
  vtkKWEntry *entry = Make<vtkKWEntry>();
  entry->SetRestrictValueToInteger();
  // With integer restriction on, each written value must also pass validation. INT_MIN's text
  // "-2147483648" is one of the cases accepted.
  for (int v : { 10, 0, -5, INT_MAX, INT_MIN })
  {
    entry->SetValueAsInt(v);
    EXPECT_EQ(Tk({ entry->GetWidgetName(), "get" }), std::to_string(v));
    EXPECT_EQ(entry->GetValueAsInt(), v);
  }
  entry->Delete();
}

// Each case types its keys one by one into an entry that starts empty.
TEST(Entry, IntegerRestrictionRefusesTypedKeys)
{
  struct Case
  {
    const char *Keys;
    const char *Expected;
  };
  // Shows the rule: an optional sign, but only as the first character, then digits. A key that
  // would break this is dropped and the rest are kept. "5-" keeps 5, "--7" keeps "-7", and "1.5"
  // becomes "15".
  const Case cases[] = {
    { "123", "123" }, { "12a3", "123" }, { "-5", "-5" }, { "+42", "+42" },
    { "-", "-" },     { "+", "+" },      { "5-", "5" },  { "--7", "-7" },
    { "1.5", "15" },  { " 1 2", "12" },  { "abc", "" },  { "+-", "+" },
  };
  vtkKWEntry *entry = Make<vtkKWEntry>();
  // Packed so the entry is mapped; it can then hold focus and receive the generated key events.
  Tk({ "pack", entry->GetWidgetName() });
  entry->SetRestrictValueToInteger();
  EXPECT_EQ(entry->GetRestrictValue(), vtkKWEntry::RestrictInteger);
  EXPECT_EQ(Cget(entry, "-validate"), "key");
  ForceFocus(entry->GetWidgetName());
  // If the focus did not arrive, none of the typed keys would reach the entry, so the run stops
  // here.
  ASSERT_EQ(Tk({ "focus" }), entry->GetWidgetName());
  for (const Case &c : cases)
  {
    // An empty value passes validation, so every case starts from an empty entry.
    entry->SetValue("");
    for (const char *k = c.Keys; *k; ++k)
    {
      TypeKey(entry->GetWidgetName(), KeysymOf(*k));
    }
    EXPECT_STREQ(entry->GetValue(), c.Expected) << "typed \"" << c.Keys << '"';
  }

  // Deleting back to a lone sign or to nothing is allowed.
  entry->SetValue("-12");
  // Two BackSpaces take "-12" to "-1" and then to "-". A lone sign is a valid intermediate state.
  TypeKey(entry->GetWidgetName(), "BackSpace");
  TypeKey(entry->GetWidgetName(), "BackSpace");
  EXPECT_STREQ(entry->GetValue(), "-");
  TypeKey(entry->GetWidgetName(), "BackSpace");
  EXPECT_STREQ(entry->GetValue(), "");
  Tk({ "pack", "forget", entry->GetWidgetName() });
  entry->Delete();
}

TEST(Entry, IntegerRestrictionAppliesToScriptEdits)
{
  vtkKWEntry *entry = Make<vtkKWEntry>();
  const std::string e = entry->GetWidgetName();
  entry->SetRestrictValueToInteger();
  entry->SetValue("12");
  // Script inserts go through the same validation. "x" is refused, "[exit]" is refused as literal
  // text without being run, and "3 4" is refused as a whole because of the space. Only "34" gets
  // through, giving "1234".
  Tk({ e, "insert", "end", "x" });
  Tk({ e, "insert", "0", "[exit]" });
  Tk({ e, "insert", "end", "3 4" });
  Tk({ e, "insert", "end", "34" });
  EXPECT_STREQ(entry->GetValue(), "1234");
  entry->SetValue("abc");
  EXPECT_STREQ(entry->GetValue(), "") << "a refused value leaves the entry empty";
  // In Tk, a validation command that raises an error or returns a non-boolean switches -validate
  // to none. Checking it is still "key" shows the refusals came from a normal false result.
  EXPECT_EQ(Cget(entry, "-validate"), "key") << "validation stays on after refusals";

  // Turning the restriction off sets -validate to none, so arbitrary text is accepted again.
  entry->SetRestrictValueToNone();
  EXPECT_EQ(Cget(entry, "-validate"), "none");
  entry->SetValue("abc");
  EXPECT_STREQ(entry->GetValue(), "abc");
  entry->Delete();
}

TEST(Entry, SelectAllOnFocusIn)
{
  vtkKWEntry *entry = Make<vtkKWEntry>();
  vtkKWEntry *other = Make<vtkKWEntry>();
  const std::string e = entry->GetWidgetName();
  Tk({ "pack", e, other->GetWidgetName() });
  entry->SetValue("12345");
  entry->SetWidth(5);
  EXPECT_EQ(Cget(entry, "-width"), "5");

  // The focus is moved away and back so that a real FocusIn event fires on the entry.
  entry->SelectAllOnFocusInOn();
  EXPECT_EQ(entry->GetSelectAllOnFocusIn(), 1);
  ForceFocus(other->GetWidgetName());
  ForceFocus(e);
  EXPECT_EQ(Tk({ e, "selection", "present" }), "1");
  // Indices 0 and 5 cover all of "12345".
  EXPECT_EQ(Tk({ e, "index", "sel.first" }) + " " + Tk({ e, "index", "sel.last" }), "0 5");

  // A click into the entry clears the selection before the focus arrives,
  // and the focus selects everything again.
  ForceFocus(other->GetWidgetName());
  // Tk's entry bindings for a button press clear the selection and set the insert cursor. The
  // FocusIn that follows must select everything again.
  Tk({ e, "selection", "clear" });
  Tk({ "event", "generate", e, "<ButtonPress-1>", "-x", "4", "-y", "4" });
  Tk({ "event", "generate", e, "<ButtonRelease-1>", "-x", "4", "-y", "4" });
  App->ProcessPendingEvents();
  EXPECT_EQ(Tk({ "focus" }), e);
  EXPECT_EQ(Tk({ e, "index", "sel.first" }) + " " + Tk({ e, "index", "sel.last" }), "0 5");

  // Typing then replaces the whole selected text.
  TypeKey(e, "7");
  // Tk replaces the selected text with a typed character, so "12345" becomes "7".
  EXPECT_STREQ(entry->GetValue(), "7");

  // Turning the option off removes the FocusIn binding entirely, as the empty bind result shows. A
  // later focus change then selects nothing.
  entry->SelectAllOnFocusInOff();
  ForceFocus(other->GetWidgetName());
  Tk({ e, "selection", "clear" });
  ForceFocus(e);
  EXPECT_EQ(Tk({ e, "selection", "present" }), "0");
  EXPECT_EQ(Tk({ "bind", e, "<FocusIn>" }), "");
  Tk({ "pack", "forget", e, other->GetWidgetName() });
  other->Delete();
  entry->Delete();
}

// ---------------------------------------------------------- push buttons

TEST(PushButton, CommandReachesObjectMethodThroughScriptLayer)
{
  vtkKWPushButton *button = Make<vtkKWPushButton>();
  vtkKWFrameWithLabel *target = Make<vtkKWFrameWithLabel>();
  const std::string b = button->GetWidgetName();
  Tk({ "pack", b });
  button->SetText("Run");
  button->SetWidth(10);
  EXPECT_EQ(Cget(button, "-text"), "Run");
  EXPECT_EQ(Cget(button, "-width"), "10");

  // The Tcl command is the target's Tcl name followed by the method name. Invoking the button
  // evaluates it in Tcl, which calls the C++ method.
  button->SetCommand(target, "CollapseFrame");
  EXPECT_EQ(Cget(button, "-command"), std::string(target->GetTclName()) + " CollapseFrame");
  // invoke returns the command's result, which is empty for CollapseFrame.
  EXPECT_EQ(Tk({ b, "invoke" }), "");
  EXPECT_EQ(target->IsFrameCollapsed(), 1);

  // A real press: the pointer enters, presses and releases over the button.
  button->SetCommand(target, "ExpandFrame");
  // Flushes pending events so the generated pointer events are not mixed with earlier ones.
  App->ProcessPendingEvents();
  // Tk's button bindings invoke on release only if the pointer entered the button first. Without
  // the Enter event, the release would do nothing.
  Tk({ "event", "generate", b, "<Enter>", "-x", "3", "-y", "3" });
  Tk({ "event", "generate", b, "<ButtonPress-1>", "-x", "3", "-y", "3" });
  Tk({ "event", "generate", b, "<ButtonRelease-1>", "-x", "3", "-y", "3" });
  App->ProcessPendingEvents();
  EXPECT_EQ(target->IsFrameCollapsed(), 0);

  // A null object clears the command instead of keeping the old one, so invoke leaves the frame
  // expanded.
  button->SetCommand(nullptr, "CollapseFrame");
  EXPECT_EQ(Cget(button, "-command"), "");
  Tk({ b, "invoke" });
  EXPECT_EQ(target->IsFrameCollapsed(), 0);
  target->Delete();
  button->Delete();
}

// ------------------------------------------------------ labelled widgets

TEST(WidgetWithLabel, LabelLeftOfItsWidgetInOneFrame)
{
  vtkKWEntryWithLabel *entry = Make<vtkKWEntryWithLabel>();
  vtkKWPushButtonWithLabel *button = Make<vtkKWPushButtonWithLabel>();
  Tk({ "pack", entry->GetWidgetName(), button->GetWidgetName(), "-anchor", "nw" });
  entry->SetLabelText("Items to take: ");
  button->SetLabelText("Take them now:  ");
  button->GetWidget()->SetText("Run");
  // Winfo geometry is only meaningful once Tk has laid the windows out, which happens while events
  // are processed.
  App->ProcessPendingEvents();

  for (vtkKWWidgetWithLabel *w :
       { static_cast<vtkKWWidgetWithLabel *>(entry), static_cast<vtkKWWidgetWithLabel *>(button) })
  {
    vtkKWWidget *inner = w == entry ? static_cast<vtkKWWidget *>(entry->GetWidget())
                                    : static_cast<vtkKWWidget *>(button->GetWidget());
    const std::string label = w->GetLabel()->GetWidgetName();
    const std::string widget = inner->GetWidgetName();
    EXPECT_EQ(Tk({ "winfo", "parent", label }), w->GetWidgetName());
    EXPECT_EQ(Tk({ "winfo", "parent", widget }), w->GetWidgetName());
    EXPECT_EQ(Tk({ "winfo", "manager", label }), "pack");
    EXPECT_EQ(Tk({ "winfo", "manager", widget }), "pack");
    // The label's right edge must not pass the widget's left edge. That places the label to the
    // left of its widget.
    int labelRight = TkInt({ "winfo", "x", label }) + TkInt({ "winfo", "width", label });
    EXPECT_LE(labelRight, TkInt({ "winfo", "x", widget })) << w->GetClassName();
  }
  EXPECT_EQ(Cget(entry->GetLabel(), "-text"), "Items to take: ");
  EXPECT_STREQ(entry->GetLabelText(), "Items to take: ");
  EXPECT_EQ(Tk({ "winfo", "class", entry->GetWidget()->GetWidgetName() }), "Entry");
  EXPECT_EQ(Cget(button->GetLabel(), "-text"), "Take them now:  ");
  EXPECT_EQ(Tk({ "winfo", "class", button->GetWidget()->GetWidgetName() }), "Button");
  Tk({ "pack", "forget", entry->GetWidgetName(), button->GetWidgetName() });
  button->Delete();
  entry->Delete();
}

TEST(WidgetWithLabel, BalloonHelpCoversLabelAndWidget)
{
  vtkKWEntryWithLabel *entry = Make<vtkKWEntryWithLabel>();
  const std::string help = "How many items to take. ";
  entry->SetBalloonHelpString(help.c_str());
  for (vtkKWWidget *w :
       { static_cast<vtkKWWidget *>(entry), static_cast<vtkKWWidget *>(entry->GetLabel()),
         static_cast<vtkKWWidget *>(entry->GetWidget()) })
  {
    // Called with only a path, the tooltip command returns the text registered for that window.
    // The same help must appear on the outer frame, the label and the inner widget.
    EXPECT_EQ(Tk({ "tooltip::tooltip", w->GetWidgetName() }), help) << w->GetClassName();
  }
  entry->Delete();
}

TEST(WidgetWithLabel, DeleteDestroysEveryTkWindow)
{
  vtkKWPushButtonWithLabel *button = Make<vtkKWPushButtonWithLabel>();
  const std::string outer = button->GetWidgetName();
  const std::string inner = button->GetWidget()->GetWidgetName();
  button->Delete();
  // Deleting the wrapper must remove both its own Tk window and the inner widget's window.
  EXPECT_EQ(Tk({ "winfo", "exists", outer }), "0");
  EXPECT_EQ(Tk({ "winfo", "exists", inner }), "0");
}

// --------------------------------------------------------- framed areas

// Returns the labelframe that draws the border of 'frame': the master of
// its (expanded) inner frame.
std::string BorderOf(vtkKWFrameWithLabel *frame)
{
  // The pack info output starts "-in <master> ...", so list element 1 is the window the inner
  // frame is packed into.
  return Tk({ "lindex", Tk({ "pack", "info", frame->GetFrame()->GetWidgetName() }), "1" });
}

TEST(FrameWithLabel, LabelSitsOnTheGroovedBorder)
{
  vtkKWFrameWithLabel *frame = Make<vtkKWFrameWithLabel>();
  frame->SetLabelText("Settings");
  frame->GetLabel()->SetFont("courier 10 normal");
  const std::string border = BorderOf(frame);
  EXPECT_EQ(Tk({ "winfo", "class", border }), "Labelframe");
  EXPECT_EQ(Tk({ border, "cget", "-relief" }), "groove");
  EXPECT_EQ(Cget(frame->GetLabel(), "-text"), "Settings");
  EXPECT_STREQ(frame->GetLabelText(), "Settings");
  EXPECT_EQ(Cget(frame->GetLabel(), "-font"), "courier 10 normal");
  // The label (in its box) is the labelframe's label widget.
  const std::string box = Tk({ border, "cget", "-labelwidget" });
  // The label sits inside a box, and that box, not the label itself, is what the labelframe
  // manages as its label widget.
  EXPECT_EQ(Tk({ "winfo", "parent", frame->GetLabel()->GetWidgetName() }), box);
  EXPECT_EQ(Tk({ "winfo", "manager", box }), "labelframe");
  EXPECT_EQ(Tk({ "winfo", "class", frame->GetFrame()->GetWidgetName() }), "Frame");
  frame->Delete();
}

TEST(FrameWithLabel, DefaultLabelFontWeightForFramesMadeAfterwards)
{
  // The default is bold to start with, and the test sets it back to bold at the end so later tests
  // start from the same state.
  ASSERT_EQ(vtkKWFrameWithLabel::GetDefaultLabelFontWeight(), 1);
  vtkKWFrameWithLabel *bold = Make<vtkKWFrameWithLabel>();
  vtkKWFrameWithLabel::SetDefaultLabelFontWeightToNormal();
  vtkKWFrameWithLabel *normal = Make<vtkKWFrameWithLabel>();
  // The default is read when a frame is made. The frame "bold", made earlier, keeps bold even
  // though the default was normal for a while.
  vtkKWFrameWithLabel::SetDefaultLabelFontWeightToBold();
  auto weight = [](vtkKWFrameWithLabel *f) {
    return Tk({ "font", "actual", Cget(f->GetLabel(), "-font"), "-weight" });
  };
  EXPECT_EQ(weight(bold), "bold");
  EXPECT_EQ(weight(normal), "normal");
  // Only the weight changes; the family stays that of Tk's default font.
  EXPECT_EQ(Tk({ "font", "actual", Cget(bold->GetLabel(), "-font"), "-family" }),
            Tk({ "font", "actual", "TkDefaultFont", "-family" }));
  normal->Delete();
  bold->Delete();
}

TEST(FrameWithLabel, CollapseControlPresentAndRemoved)
{
  vtkKWFrameWithLabel *frame = Make<vtkKWFrameWithLabel>();
  Tk({ "pack", frame->GetWidgetName() });
  const std::string inner = frame->GetFrame()->GetWidgetName();
  const std::string box = Tk({ BorderOf(frame), "cget", "-labelwidget" });
  App->ProcessPendingEvents();

  // The control is the first window in the label box, left of the label.
  const std::string slaves = Tk({ "pack", "slaves", box });
  // "pack slaves" lists windows in packing order, so element 0 is the collapse control and element
  // 1 is the label.
  std::string control = Tk({ "lindex", slaves, "0" });
  ASSERT_EQ(Tk({ "llength", slaves }), "2");
  EXPECT_EQ(Tk({ "lindex", slaves, "1" }), frame->GetLabel()->GetWidgetName());
  EXPECT_EQ(Tk({ "winfo", "class", control }), "Button");
  EXPECT_EQ(frame->GetAllowFrameToCollapse(), 1);

  // The control toggles the inner frame.
  Tk({ control, "invoke" });
  EXPECT_EQ(frame->IsFrameCollapsed(), 1);
  // A collapsed inner frame has no geometry manager, meaning it is unpacked and not just hidden.
  EXPECT_EQ(Tk({ "winfo", "manager", inner }), "");
  Tk({ control, "invoke" });
  EXPECT_EQ(frame->IsFrameCollapsed(), 0);
  EXPECT_EQ(Tk({ "winfo", "manager", inner }), "pack");

  // Removing the control expands a collapsed area first.
  frame->CollapseFrame();
  // This is called while the frame is collapsed. Removing the control must expand the frame first,
  // or the content could no longer be reopened.
  frame->AllowFrameToCollapseOff();
  EXPECT_EQ(frame->IsFrameCollapsed(), 0);
  EXPECT_EQ(Tk({ "winfo", "manager", inner }), "pack");
  EXPECT_EQ(Tk({ "pack", "slaves", box }), frame->GetLabel()->GetWidgetName());
  EXPECT_EQ(Tk({ "winfo", "manager", control }), "");

  frame->AllowFrameToCollapseOn();
  // Allowing collapse again restores the same two windows in the same order.
  EXPECT_EQ(Tk({ "pack", "slaves", box }), slaves);
  Tk({ "pack", "forget", frame->GetWidgetName() });
  frame->Delete();
}

TEST(FrameWithLabel, RequestedSizeIsAMinimum)
{
  vtkKWFrameWithLabel *frame = Make<vtkKWFrameWithLabel>();
  const std::string w = frame->GetWidgetName();
  frame->SetLabelText("System information");
  frame->SetWidth(300);
  frame->SetHeight(120);
  EXPECT_EQ(frame->GetWidth(), 300);
  EXPECT_EQ(frame->GetHeight(), 120);
  // Geometry propagation runs at idle time, so requested sizes only update after idle tasks run.
  App->ProcessIdleTasks();
  EXPECT_EQ(Tk({ "winfo", "reqwidth", w }), "300");
  EXPECT_EQ(Tk({ "winfo", "reqheight", w }), "120");

  // Content larger than the minimum makes the area larger.
  Tk({ "frame", std::string(frame->GetFrame()->GetWidgetName()) + ".big", "-width", "400",
       "-height", "10" });
  // The child is 400 wide, more than the requested 300, so the area grows wider. The child is only
  // 10 tall, less than 120, so the height stays at 120.
  Tk({ "pack", std::string(frame->GetFrame()->GetWidgetName()) + ".big" });
  App->ProcessIdleTasks();
  EXPECT_GT(TkInt({ "winfo", "reqwidth", w }), 400);
  EXPECT_EQ(Tk({ "winfo", "reqheight", w }), "120");

  // A collapsed area keeps its width and drops to its border and label.
  const std::string box = Tk({ BorderOf(frame), "cget", "-labelwidget" });
  frame->CollapseFrame();
  App->ProcessIdleTasks();
  EXPECT_GT(TkInt({ "winfo", "reqwidth", w }), 400);
  EXPECT_GT(TkInt({ "winfo", "reqheight", w }), TkInt({ "winfo", "reqheight", box }));
  // When collapsed, the height is more than the label box but well below the requested 120,
  // leaving only border and label.
  EXPECT_LT(TkInt({ "winfo", "reqheight", w }), 60);
  frame->ExpandFrame();
  App->ProcessIdleTasks();
  EXPECT_EQ(Tk({ "winfo", "reqheight", w }), "120");

  // Given less room than it asks for, the border shrinks with the area
  // instead of being cut off.
  Tk({ "place", w, "-x", "0", "-y", "0", "-width", "250", "-height", "90" });
  // The frame is placed smaller than it asks, 250 by 90, and the border must take exactly that
  // size.
  App->ProcessPendingEvents();
  EXPECT_EQ(Tk({ "winfo", "width", BorderOf(frame) }), "250");
  EXPECT_EQ(Tk({ "winfo", "height", BorderOf(frame) }), "90");
  frame->Delete();

  // Collapsed before Tk has ever laid it out, an area still asks for room
  // for its label.
  vtkKWFrameWithLabel *early = Make<vtkKWFrameWithLabel>();
  early->SetLabelText("Collapsed area");
  early->SetHeight(150);
  // The frame is collapsed before any layout has run, so the label must still be given room.
  early->CollapseFrame();
  App->ProcessIdleTasks();
  EXPECT_GT(TkInt({ "winfo", "reqheight", early->GetWidgetName() }),
            TkInt({ "winfo", "reqheight", early->GetLabel()->GetWidgetName() }));
  early->Delete();
}

TEST(FrameWithLabel, BalloonHelpOverTheWholeArea)
{
  vtkKWFrameWithLabel *frame = Make<vtkKWFrameWithLabel>();
  frame->SetBalloonHelpString("Shows what the program knows.");
  for (const std::string &path : { std::string(frame->GetWidgetName()), BorderOf(frame),
                                   std::string(frame->GetLabel()->GetWidgetName()),
                                   std::string(frame->GetFrame()->GetWidgetName()) })
  {
    EXPECT_EQ(Tk({ "tooltip::tooltip", path }), "Shows what the program knows.") << path;
  }
  // An empty string removes the help; the tooltip query then returns empty.
  frame->SetBalloonHelpString("");
  EXPECT_EQ(Tk({ "tooltip::tooltip", frame->GetLabel()->GetWidgetName() }), "");
  frame->Delete();
}

// A window of three framed areas in 800 by 300, asked for 800 by 40, 250 by
// 200 and 550 by 200: a strip across the top with a centred line, a column
// of a caption, a labelled entry and a labelled button at the left below it,
// and an area taking the rest with a grooved stand-in of its content.
TEST(FrameWithLabel, StripColumnAndAreaIn800By300)
{
  vtkKWFrame *view = Make<vtkKWFrame>();
  // The layout numbers below assume this view fills an 800 by 300 window.
  Tk({ "pack", view->GetWidgetName(), "-fill", "both", "-expand", "1" });
  vtkKWFrameWithLabel *frames[3];
  const int sizes[3][2] = { { 800, 40 }, { 250, 200 }, { 550, 200 } };
  const char *titles[3] = { "Messages", "Settings", "Content" };
  for (int i = 0; i < 3; ++i)
  {
    frames[i] = vtkKWFrameWithLabel::New();
    frames[i]->SetParent(view);
    frames[i]->Create();
    frames[i]->SetLabelText(titles[i]);
    frames[i]->GetLabel()->SetFont("courier 10 normal");
    frames[i]->AllowFrameToCollapseOff();
    // The requested sizes are only minimums. The pack options below decide the final geometry.
    frames[i]->SetHeight(sizes[i][1]);
    frames[i]->SetWidth(sizes[i][0]);
  }
  // The strip is packed first along the top. The column and the area then share the room below it
  // from left to right.
  Tk({ "pack", frames[0]->GetWidgetName(), "-side", "top", "-fill", "x", "-padx", "2", "-pady",
       "2" });
  Tk({ "pack", frames[1]->GetWidgetName(), "-side", "left", "-fill", "y", "-padx", "2", "-pady",
       "2" });
  Tk({ "pack", frames[2]->GetWidgetName(), "-side", "left", "-expand", "1", "-fill", "both",
       "-padx", "2", "-pady", "2" });

  vtkKWLabel *status = vtkKWLabel::New();
  status->SetParent(frames[0]->GetFrame());
  status->Create();
  status->SetText("Nothing chosen yet.");
  status->SetFont("system 12 normal");
  status->SetWidth(600);
  // "-expand 1" without fill centres the status line in the strip; the centring is checked below.
  Tk({ "pack", status->GetWidgetName(), "-expand", "1", "-padx", "2", "-pady", "2" });
  vtkKWLabel *caption = vtkKWLabel::New();
  caption->SetParent(frames[1]->GetFrame());
  caption->Create();
  caption->SetText("How many to take:");
  caption->SetFont("courier 12 normal");
  Tk({ "pack", caption->GetWidgetName(), "-anchor", "nw", "-expand", "1", "-padx", "5" });
  vtkKWEntryWithLabel *entry = vtkKWEntryWithLabel::New();
  entry->SetParent(frames[1]->GetFrame());
  entry->Create();
  entry->SetLabelText("Items to take: ");
  entry->GetLabel()->SetFont("Courier 12 normal");
  entry->GetWidget()->SetWidth(5);
  Tk({ "pack", entry->GetWidgetName(), "-anchor", "nw", "-expand", "1", "-padx", "5", "-pady",
       "5" });
  vtkKWPushButtonWithLabel *button = vtkKWPushButtonWithLabel::New();
  button->SetParent(frames[1]->GetFrame());
  button->Create();
  button->GetWidget()->SetText("Go");
  button->SetLabelText("Take them now:  ");
  button->GetLabel()->SetFont("courier 12 normal");
  button->GetWidget()->SetWidth(10);
  Tk({ "pack", button->GetWidgetName(), "-anchor", "nw", "-expand", "1", "-padx", "5", "-pady",
       "5" });
  const std::string content = std::string(frames[2]->GetFrame()->GetWidgetName()) + ".content";
  Tk({ "frame", content, "-width", "540", "-height", "170", "-relief", "groove", "-bd", "2" });
  Tk({ "pack", content, "-anchor", "nw", "-expand", "1", "-fill", "both", "-padx", "2", "-pady",
       "2" });
  // Processes events so every winfo value below reflects the finished layout.
  App->ProcessPendingEvents();

  auto geometry = [](vtkKWWidget *w, const char *what) {
    return TkInt({ "winfo", what, w->GetWidgetName() });
  };
  // The strip spans the window; the status line is centred in it.
  EXPECT_EQ(geometry(frames[0], "width"), 796);
  // The strip width of 796 is 800 minus padx 2 on each side.
  EXPECT_GE(geometry(frames[0], "height"), 40);
  EXPECT_LT(geometry(frames[0], "height"), 80);
  // Screen x plus half the width gives each centre. A 4 pixel tolerance allows for integer halving
  // and the border.
  int statusCentre =
    TkInt({ "winfo", "rootx", status->GetWidgetName() }) + geometry(status, "width") / 2;
  int stripCentre =
    TkInt({ "winfo", "rootx", frames[0]->GetWidgetName() }) + geometry(frames[0], "width") / 2;
  EXPECT_LE(std::abs(statusCentre - stripCentre), 4);
  // Below it: the parameters at least as wide as asked (wider when their
  // captions need it), the file area taking the rest, both as high as the
  // room below the strip; every border lies inside the window.
  const int below = 300 - geometry(frames[0], "height") - 4;
  // Worked example: a strip 50 high gives below = 300 - 50 - 4 = 246, so each lower frame is 242
  // high. With a column 260 wide, the area is 800 - 260 - 8 = 532 wide, since each frame has padx
  // 2 on both sides.
  const int parametersWidth = geometry(frames[1], "width");
  EXPECT_GE(parametersWidth, 250);
  EXPECT_LT(parametersWidth, 400);
  EXPECT_EQ(geometry(frames[1], "height"), below - 4);
  EXPECT_EQ(geometry(frames[2], "width"), 800 - parametersWidth - 8);
  EXPECT_EQ(geometry(frames[2], "height"), below - 4);
  EXPECT_EQ(geometry(frames[1], "y"), geometry(frames[2], "y"));
  EXPECT_GE(below - 4, 200);
  // For each frame, its x plus the border's x and width must stay within 800. The border must also
  // be exactly as wide as the frame.
  for (vtkKWFrameWithLabel *f : frames)
  {
    const std::string border = BorderOf(f);
    EXPECT_LE(TkInt({ "winfo", "x", f->GetWidgetName() }) + TkInt({ "winfo", "x", border }) +
                TkInt({ "winfo", "width", border }),
              800)
      << f->GetLabelText();
    EXPECT_EQ(Tk({ "winfo", "width", border }), Tk({ "winfo", "width", f->GetWidgetName() }));
  }
  // The caption, the entry row and the button row are all on show.
  for (vtkKWWidget *w : { static_cast<vtkKWWidget *>(caption), static_cast<vtkKWWidget *>(entry),
                          static_cast<vtkKWWidget *>(button) })
  {
    // Viewable means mapped along with every ancestor. The bottom-edge check makes sure no row is
    // cut off below the column.
    EXPECT_EQ(Tk({ "winfo", "viewable", w->GetWidgetName() }), "1") << w->GetClassName();
    EXPECT_LE(TkInt({ "winfo", "rooty", w->GetWidgetName() }) + geometry(w, "height"),
              TkInt({ "winfo", "rooty", frames[1]->GetWidgetName() }) +
                geometry(frames[1], "height"))
      << w->GetClassName();
  }

  // Children are deleted before the frames that hold them, and the view is deleted last.
  button->Delete();
  entry->Delete();
  caption->Delete();
  status->Delete();
  for (vtkKWFrameWithLabel *f : frames)
  {
    f->Delete();
  }
  view->Delete();
}

} // namespace
