// RunControls: Stop, Log and View results in the status bar, and the log.

#include "RunControls.h"

#include "EngineOutputParser.h"
#include "EngineRunner.h"
#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWProgressGauge.h"
#include "vtkKWPushButton.h"
#include "vtkKWWindowBase.h"

#include <cstdio>
#include <tcl.h>

namespace quilor
{

namespace
{

// 'text' with every control byte but line feed and tab shown as '?', so
// that a binary engine output cannot upset the text widget.
std::string Printable(const std::string &text)
{
  // Works on a copy and replaces only the control bytes below 0x20 (except line feed and tab) and
  // 0x7f; bytes from 0x80 up pass unchanged. For example, "a\rb\tc" becomes "a?b\tc".
  std::string shown = text;
  for (char &c : shown)
  {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7f)
    {
      c = '?';
    }
  }
  return shown;
}

// Handles the buttons' Tcl command by its first word, with the exact word count each action needs.
// For example, "<CommandName> view 2" calls View(2), while "view" without an index, or with extra
// words, gets the usage text and TCL_ERROR.
int CommandProc(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
  auto *self = static_cast<RunControls *>(clientData);
  // With no action word the action is "", which no branch matches, so it ends in the usage error.
  const std::string action = objc > 1 ? Tcl_GetString(objv[1]) : "";
  if (action == "stop" && objc == 2)
  {
    self->Stop();
  }
  else if (action == "log" && objc == 2)
  {
    self->ShowLog();
  }
  else if (action == "results" && objc == 2)
  {
    self->ViewResults();
  }
  else if (action == "view" && objc == 3)
  {
    Tcl_WideInt index = 0;
    // A word that is not an integer, or a negative one, fails before the cast, so View only ever
    // gets a non-negative index; an index past the list is ignored there.
    if (Tcl_GetWideIntFromObj(interp, objv[2], &index) != TCL_OK || index < 0)
    {
      return TCL_ERROR;
    }
    self->View(static_cast<std::size_t>(index));
  }
  else
  {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("usage: stop | log | results | view index", -1));
    return TCL_ERROR;
  }
  // The actions run Tcl themselves and can leave a result behind; resetting it makes every
  // successful call return an empty result.
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// The button comes from New and the caller holds its reference; the destructor gives it back with
// Delete. "-pady 0" keeps it low enough for the status bar.
vtkKWPushButton *MakeButton(vtkKWFrame *parent, const char *text, const std::string &command)
{
  vtkKWPushButton *button = vtkKWPushButton::New();
  button->SetParent(parent);
  button->Create();
  button->SetText(text);
  button->SetConfigurationOption("-command", command.c_str());
  button->SetConfigurationOption("-pady", "0");
  return button;
}

} // namespace

RunControls::~RunControls()
{
  // Cancelling the one-second timer first means TickProc never runs on a destroyed object.
  if (this->Timer)
  {
    Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(this->Timer));
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // Only after a successful Create is there a command to delete. Deleting it and destroying the
  // log window (whose View buttons call that command) leaves no widget that can reach this object.
  if (interp && !this->CommandName.empty())
  {
    Tcl_DeleteCommand(interp, this->CommandName.c_str());
    this->Eval({ "destroy", this->GetLogWindowName() });
  }
  for (vtkKWPushButton *b : { this->StopButton, this->LogButton, this->ViewResultsButton })
  {
    if (b)
    {
      b->Delete();
    }
  }
}

int RunControls::Eval(const std::vector<std::string> &words)
{
  // Without a window nothing is evaluated and 0 comes back; FillLog treats a 0 here as a failed
  // "winfo exists".
  return this->Window ? this->Window->EvaluateOrReport(words) : 0;
}

/*
 * Create --
 *   Registers the buttons' command and makes View results (not packed
 *   until a run has written segmentations), Stop (disabled) and Log in the
 *   status bar's button frame.
 */
void RunControls::Create(vtkKWWindowBase *window)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // Create works only once, and only with a status button frame and a main interpreter; otherwise
  // every later call that checks Window stays a no-op.
  if (this->Window || !window || !window->GetStatusButtonFrame() || !interp)
  {
    return;
  }
  this->Window = window;
  char name[64];
  // The object's address makes the command name distinct for every live RunControls, of the form
  // "::QUILORRunControls<address>".
  std::snprintf(name, sizeof name, "::QUILORRunControls%p", static_cast<void *>(this));
  this->CommandName = name;
  Tcl_CreateObjCommand(interp, name, CommandProc, this, nullptr);

  vtkKWFrame *frame = window->GetStatusButtonFrame();
  // View results is made here but not packed; UpdateViewResults packs it in front of Stop once
  // there are segmentations to show.
  this->ViewResultsButton = MakeButton(frame, "View results", this->CommandName + " results");
  this->StopButton = MakeButton(frame, "Stop", this->CommandName + " stop");
  this->StopButton->SetConfigurationOption("-state", "disabled");
  this->LogButton = MakeButton(frame, "Log", this->CommandName + " log");
  this->Eval({ "pack", this->StopButton->GetWidgetName(), this->LogButton->GetWidgetName(), "-side",
               "left", "-padx", "1" });

  // The message area wraps a long message onto further lines at its width.
  const std::string label = window->GetStatusLabel()->GetWidgetName();
  // The wrap length follows the label's width less 4 pixels, never below 1. For example, a width
  // of 300 gives 296, and a width of 3 gives 1 rather than 0, which Tk takes as no wrapping at
  // all.
  this->Eval({ "bind", label, "<Configure>", "%W configure -wraplength [expr {max(%w - 4, 1)}]" });

  // During a run the focus stays on Stop and Log: the rest of the window
  // is held busy.
  const std::string stop = this->StopButton->GetWidgetName();
  const std::string log = this->LogButton->GetWidgetName();
  // Tab or its reverse on Stop moves the focus to Log, and on any other widget moves it to Stop.
  // "break" ends the event's bindings there, so the default traversal never reaches the held
  // widgets.
  const std::string other = "if {\"%W\" eq {" + stop + "}} {focus {" + log + "}} else {focus {" +
                            stop + "}}; break";
  for (const char *key : { "<Tab>", "<<PrevWindow>>" })
  {
    this->Eval({ "bind", this->GetRunKeysTag(), key, other });
  }
}

std::string RunControls::GetRunKeysTag() const
{
  // The binding tag is the command name without its leading "::", followed by "Keys".
  return this->CommandName.substr(2) + "Keys";
}

/*
 * HoldRunKeys --
 *   Puts the tag of the run's keys in front of Stop's and Log's binding
 *   tags ('hold' true) or takes it away again.
 */
void RunControls::HoldRunKeys(bool hold)
{
  // The lambda first removes every copy of the tag and then, when holding, puts one copy first.
  // Repeated holds therefore never stack the tag, and a release removes it completely.
  static const char lambda[] = "{w tag hold} {"
                               "set tags [lsearch -all -inline -not -exact [bindtags $w] $tag];"
                               "bindtags $w [expr {$hold ? [linsert $tags 0 $tag] : $tags}]}";
  for (vtkKWPushButton *button : { this->StopButton, this->LogButton })
  {
    this->Eval({ "apply", lambda, button->GetWidgetName(), this->GetRunKeysTag(), hold ? "1" : "0" });
  }
  // "bindtags" leaves its list as the interpreter's result; the reset keeps that out of the next
  // caller's way.
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
}

void RunControls::SetViewCallback(ViewCallback callback)
{
  this->OnView = std::move(callback);
  // A new callback can change both whether View results is shown and whether the log gets View
  // buttons, so both are redone.
  this->UpdateViewResults();
  if (this->HasRecord)
  {
    this->FillLog();
  }
}

void RunControls::RunStarted(EngineRunner *runner, RunRecord *record)
{
  // Runner stays set until RunEnded; while it is set, UpdateViewResults keeps View results hidden.
  this->Runner = runner;
  this->Live = record;
  this->LogBehind = false;
  if (!this->Window)
  {
    return;
  }
  this->StopButton->SetConfigurationOption("-state", "normal");
  this->Eval({ "pack", "forget", this->ViewResultsButton->GetWidgetName() });
  this->Window->GetProgressGauge()->SetValue(0);
  this->ShowMessage("");
  this->HoldRunKeys(true);
  this->Eval({ "focus", this->StopButton->GetWidgetName() });
  // The once-a-second tick runs only with a live record, and the check on Timer keeps a second
  // RunStarted from starting a second chain of ticks.
  if (this->Live && !this->Timer)
  {
    this->Timer = Tcl_CreateTimerHandler(1000, TickProc, this);
  }
  this->FillLog();
}

void RunControls::RunEnded()
{
  // RunEnded does not show View results again. SetRecord does that through UpdateViewResults, and
  // only once Runner is null, so RunEnded has to come first.
  this->Runner = nullptr;
  this->Live = nullptr;
  if (this->Timer)
  {
    Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(this->Timer));
    this->Timer = nullptr;
  }
  if (this->Window)
  {
    this->HoldRunKeys(false);
    this->StopButton->SetConfigurationOption("-state", "disabled");
  }
}

void RunControls::TickProc(void *clientData)
{
  auto *self = static_cast<RunControls *>(clientData);
  // The timer is re-armed before Tick, and its token stored, so that RunEnded and the destructor
  // can always cancel the next tick.
  self->Timer = Tcl_CreateTimerHandler(1000, TickProc, self);
  self->Tick();
}

void RunControls::Tick()
{
  if (!this->Live)
  {
    return;
  }
  // The message is recomputed from the current time each second, even when the engine writes
  // nothing.
  this->Live->ProgressMessage =
    this->Live->Progress.GetMessage(StudyProgress::Clock::now());
  this->ShowMessage(this->Live->ProgressMessage);
  // Progress and messages only mark the log as behind; it is refilled here at most once a second
  // instead of on every line.
  if (this->LogBehind)
  {
    this->LogBehind = false;
    this->FillLog();
  }
}

void RunControls::ShowMessage(const std::string &text)
{
  if (this->Window)
  {
    this->Window->SetStatusText(Printable(text).c_str());
  }
}

void RunControls::ShowProgress(const EngineOutputParser &parser)
{
  if (!this->Window)
  {
    return;
  }
  if (!this->Live)
  {
    // Without a live record the parser's fraction drives the gauge directly: a fraction of 0.25
    // shows 25.
    this->Window->GetProgressGauge()->SetValue(parser.GetProgress().Fraction * 100.0);
    this->ShowMessage(parser.GetMessage());
    return;
  }
  const StudyProgress::Clock::time_point now = StudyProgress::Clock::now();
  // With a live record, the study progress takes the engine's progress, and its own fraction and
  // message are what is shown.
  this->Live->Progress.TakeProgress(parser.GetProgress(), now);
  this->Live->ProgressMessage = this->Live->Progress.GetMessage(now);
  this->Window->GetProgressGauge()->SetValue(this->Live->Progress.GetFraction() * 100.0);
  this->ShowMessage(this->Live->ProgressMessage);
  this->LogBehind = true;
}

void RunControls::TakeMessage(const std::string &line)
{
  // The log is marked behind only when the study progress reports that it took the line.
  if (this->Live && this->Live->Progress.TakeMessage(line))
  {
    this->LogBehind = true;
  }
}

void RunControls::SetRecord(const RunRecord &record, const std::string &message)
{
  this->Record = record;
  this->HasRecord = true;
  if (this->Window)
  {
    this->ShowMessage(message);
    // After a failed or stopped run the gauge goes back to 0; a successful run leaves it where the
    // progress last put it.
    if (!record.Outcome.Succeeded())
    {
      this->Window->GetProgressGauge()->SetValue(0);
    }
  }
  this->UpdateViewResults();
  this->FillLog();
}

void RunControls::Stop()
{
  if (this->Runner)
  {
    this->Runner->Stop();
  }
}

void RunControls::UpdateViewResults()
{
  if (!this->Window)
  {
    return;
  }
  // The button needs a view callback, a record with at least one segmentation, and no run in
  // progress.
  const bool show =
    this->OnView && this->HasRecord && !this->Record.Segmentations.empty() && !this->Runner;
  if (show)
  {
    // Packing it "-before" Stop keeps View results to the left of Stop and Log.
    this->Eval({ "pack", this->ViewResultsButton->GetWidgetName(), "-side", "left", "-padx", "1",
                 "-before", this->StopButton->GetWidgetName() });
  }
  else
  {
    this->Eval({ "pack", "forget", this->ViewResultsButton->GetWidgetName() });
  }
}

void RunControls::ViewResults()
{
  this->View(0);
}

void RunControls::View(std::size_t index)
{
  if (this->OnView && index < this->Record.Segmentations.size())
  {
    // A copy: the callback may start another run, which replaces the record.
    const std::string header = this->Record.Segmentations[index].Header;
    this->OnView(header);
  }
}

const char *RunControls::GetStopButtonName() const
{
  return this->StopButton ? this->StopButton->GetWidgetName() : "";
}

const char *RunControls::GetLogButtonName() const
{
  return this->LogButton ? this->LogButton->GetWidgetName() : "";
}

const char *RunControls::GetViewResultsButtonName() const
{
  return this->ViewResultsButton ? this->ViewResultsButton->GetWidgetName() : "";
}

std::string RunControls::GetLogWindowName() const
{
  // The log window is a child of the main window's path; without a window the name is "", which
  // FillLog treats as no log window.
  return this->Window ? std::string(this->Window->GetWidgetName()) + ".runLog" : std::string();
}

std::string RunControls::GetLogViewButtonName(std::size_t index) const
{
  return this->GetLogWindowName() + ".results.view" + std::to_string(index);
}

/*
 * ShowLog --
 *   Makes the log window the first time (a toplevel with a scrolled text
 *   and a frame for the segmentations' View buttons), fills it and raises
 *   it.
 */
void RunControls::ShowLog()
{
  if (!this->Window)
  {
    return;
  }
  const std::string w = this->GetLogWindowName();
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  this->Eval({ "winfo", "exists", w });
  // "winfo exists" leaves "1" or "0" as the interpreter's result; the window is built only on the
  // first call.
  if (std::string(Tcl_GetStringResult(interp)) != "1")
  {
    this->Eval({ "toplevel", w });
    this->Eval({ "wm", "title", w, "QUILOR log" });
    this->Eval({ "wm", "transient", w, this->Window->GetWidgetName() });
    this->Eval({ "text", w + ".text", "-wrap", "char", "-width", "90", "-height", "18",
                 "-yscrollcommand", w + ".scroll set" });
    this->Eval({ "scrollbar", w + ".scroll", "-command", w + ".text yview" });
    this->Eval({ "frame", w + ".results" });
    this->Eval({ "pack", w + ".results", "-side", "bottom", "-fill", "x" });
    this->Eval({ "pack", w + ".scroll", "-side", "right", "-fill", "y" });
    this->Eval({ "pack", w + ".text", "-side", "left", "-expand", "1", "-fill", "both" });
  }
  this->FillLog();
  this->Eval({ "wm", "deiconify", w });
  this->Eval({ "raise", w });
  Tcl_ResetResult(interp);
}

/*
 * FillLog --
 *   Puts the record's text into the log window's text widget (read-only,
 *   still selectable and copyable) and one "View" button per segmentation
 *   into its results frame when a view callback is set. Nothing when the
 *   window does not exist.
 */
void RunControls::FillLog()
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  const std::string w = this->GetLogWindowName();
  // The existence test comes last in the chain, so the result it reads is always the one from
  // "winfo exists".
  if (!interp || w.empty() || !this->Eval({ "winfo", "exists", w }) ||
      std::string(Tcl_GetStringResult(interp)) != "1")
  {
    if (interp)
    {
      Tcl_ResetResult(interp);
    }
    return;
  }
  const std::string text = w + ".text";
  this->Eval({ text, "configure", "-state", "normal" });
  this->Eval({ text, "delete", "1.0", "end" });
  // During a run the live record is shown, after one the last record set, and before any run a
  // fixed line.
  const RunRecord *shown = this->Live ? this->Live : (this->HasRecord ? &this->Record : nullptr);
  this->Eval({ text, "insert", "end", shown ? Printable(shown->Format()) : "No run yet.\n" });
  this->Eval({ text, "configure", "-state", "disabled" });
  // The previous rows are destroyed first, so refills never pile up buttons; with no children,
  // "destroy" gets no arguments and does nothing.
  Tcl_EvalEx(interp, ("destroy {*}[winfo children " + w + ".results]").c_str(), -1,
             TCL_EVAL_GLOBAL);
  // View buttons appear only after a run, never while a live record is shown.
  if (this->OnView && this->HasRecord && !this->Live)
  {
    const auto &list = this->Record.Segmentations;
    // At most 20 rows are made. Row i calls "view i", which views Segmentations[i] in the same
    // record.
    for (std::size_t i = 0; i < list.size() && i < 20; ++i)
    {
      const std::string row = w + ".results.row" + std::to_string(i);
      this->Eval({ "frame", row });
      this->Eval({ "button", this->GetLogViewButtonName(i), "-text", "View", "-pady", "0",
                   "-command", this->CommandName + " view " + std::to_string(i) });
      this->Eval({ "label", row + ".name", "-text", Printable(list[i].Header), "-anchor", "w" });
      this->Eval({ "pack", this->GetLogViewButtonName(i), "-in", row, "-side", "left" });
      this->Eval({ "pack", row + ".name", "-side", "left", "-fill", "x" });
      this->Eval({ "pack", row, "-side", "top", "-fill", "x" });
    }
  }
  Tcl_ResetResult(interp);
}

} // namespace quilor
