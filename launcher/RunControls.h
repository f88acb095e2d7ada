#ifndef RunControls_h
#define RunControls_h

// The run's controls in the main window's status bar: Stop (enabled only
// while the engine runs), Log (the last run's record, or the run so far,
// in a window of its own, with a View action per written segmentation)
// and, after a run that wrote segmentations, View results. Both View
// actions call one callback with the header path of a segmentation;
// without a callback they are not shown. The study's progress goes to the
// bar's gauge and message area, the time in it kept up every second.
// During a run Tab and Shift-Tab move the focus between Stop and Log.

#include "RunRecord.h"

#include <functional>
#include <string>
#include <vector>

class vtkKWPushButton;
class vtkKWWindowBase;
struct Tcl_Interp;

namespace quilor
{

class EngineOutputParser;
class EngineRunner;

class RunControls
{
public:
  using ViewCallback = std::function<void(const std::string &segmentationHeader)>;

  RunControls() = default;
  ~RunControls();
  RunControls(const RunControls &) = delete;
  RunControls &operator=(const RunControls &) = delete;

  // Makes the buttons in the status bar of 'window' (created); once only.
  void Create(vtkKWWindowBase *window);

  // The callback of the View actions; an empty one removes them.
  void SetViewCallback(ViewCallback callback);

  // From the start of the engine to its end: Stop reaches 'runner', and
  // 'record' (which must outlive the run) is the run so far that the log
  // shows and the engine's output fills in. The focus goes to Stop.
  void RunStarted(EngineRunner *runner, RunRecord *record);
  void RunEnded();

  // Takes the engine's progress into the run's record and shows the
  // study's in the gauge and the message area.
  void ShowProgress(const EngineOutputParser &parser);

  // Takes one line of the engine's standard error into the run's record.
  void TakeMessage(const std::string &line);

  // Keeps 'record' as the last run's, updates the log window when it is
  // open, and shows in the message area 'message' (may be empty).
  void SetRecord(const RunRecord &record, const std::string &message);
  const RunRecord &GetRecord() const { return this->Record; }

  // The actions of the buttons.
  void Stop();
  void ShowLog();
  void ViewResults();
  void View(std::size_t index);

  // Tk paths: the buttons, the log window and its text widget (which need
  // not exist).
  const char *GetStopButtonName() const;
  const char *GetLogButtonName() const;
  const char *GetViewResultsButtonName() const;
  std::string GetLogWindowName() const;
  std::string GetLogTextName() const { return this->GetLogWindowName() + ".text"; }
  std::string GetLogViewButtonName(std::size_t index) const;

private:
  // Refills the log window from the record, or from the run's while it
  // runs.
  void FillLog();
  void UpdateViewResults();
  // Shows the run's progress message and refills an open log that is
  // behind; called every second during a run.
  void Tick();
  static void TickProc(void *clientData);
  // The binding tag of Tab and Shift-Tab during a run, and putting it on
  // Stop and Log or taking it off.
  std::string GetRunKeysTag() const;
  void HoldRunKeys(bool hold);
  // Shows 'text' in the message area, whole: when it is wider than the
  // area the message wraps onto further lines.
  void ShowMessage(const std::string &text);
  // Evaluates words in the window's interpreter as vtkKWObject's
  // EvaluateOrReport does: 1 on success, 0 (reported) on failure.
  int Eval(const std::vector<std::string> &words);

  vtkKWWindowBase *Window = nullptr;
  vtkKWPushButton *StopButton = nullptr;
  vtkKWPushButton *LogButton = nullptr;
  vtkKWPushButton *ViewResultsButton = nullptr;
  EngineRunner *Runner = nullptr;
  RunRecord *Live = nullptr; // the run's record while it runs
  bool LogBehind = false; // the run's record changed since the log was filled
  void *Timer = nullptr; // the Tcl timer of Tick
  ViewCallback OnView;
  RunRecord Record;
  bool HasRecord = false;
  std::string CommandName; // the Tcl command of the buttons
};

} // namespace quilor

#endif
