#ifndef RunControls_h
#define RunControls_h

// The run's controls in the main window's status bar: Stop (enabled only
// while the engine runs), Log (the last run's record in a window of its
// own, with a View action per written segmentation) and, after a
// successful run, View results. Both View actions call one callback with
// the header path of a segmentation; without a callback they are not
// shown. Progress of the engine goes to the bar's gauge and message area.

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

  // From the start of the engine to its end: Stop reaches 'runner'.
  void RunStarted(EngineRunner *runner);
  void RunEnded();

  // Shows the engine's progress in the gauge and the message area.
  void ShowProgress(const EngineOutputParser &parser);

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
  // Refills the log window from the record.
  void FillLog();
  void UpdateViewResults();
  // Evaluates words in the window's interpreter as vtkKWObject's
  // EvaluateOrReport does: 1 on success, 0 (reported) on failure.
  int Eval(const std::vector<std::string> &words);

  vtkKWWindowBase *Window = nullptr;
  vtkKWPushButton *StopButton = nullptr;
  vtkKWPushButton *LogButton = nullptr;
  vtkKWPushButton *ViewResultsButton = nullptr;
  EngineRunner *Runner = nullptr;
  ViewCallback OnView;
  RunRecord Record;
  bool HasRecord = false;
  std::string CommandName; // the Tcl command of the buttons
};

} // namespace quilor

#endif
