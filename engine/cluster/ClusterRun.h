#ifndef ClusterRun_h
#define ClusterRun_h

// Segments the targets of a checked study on a SLURM cluster: one array
// job, one task per target, each task running this engine's one-target mode
// (QUILOR_command <ID list> <atlas count> --target <ID>), so that a target's
// segmentation is the same whichever scheduler ran it. The run waits for
// the job, turns the tasks' progress into the engine's own progress lines,
// and names every target that failed with the path of its log. An
// interrupt, hang-up or termination signal cancels the job; the
// segmentations that finished tasks wrote stay.

#include "ClusterSettings.h"

#include <ostream>
#include <string>

namespace quilor
{

class Study;
class SlurmJob;

class ClusterRun
{
public:
  // The option that selects the one-target mode, after the two arguments.
  static constexpr const char kTargetOption[] = "--target";

  // Seconds for which the controller may leave squeue unanswered before
  // the run gives up waiting.
  static constexpr double kControllerSeconds = 60.0;

  ClusterRun(std::ostream &progress, std::ostream &messages)
      : progress_(progress)
      , messages_(messages)
  {}

  // Runs every target of study as one SLURM array job with settings and
  // returns when every task has ended successfully; a task's progress runs
  // over stepsPerTask steps (filters) of the one-target mode. Throws EngineError
  // when SLURM's commands are missing, the job folder cannot be made,
  // SLURM refuses the job or stops answering, or any task failed (after
  // naming each failed target and its log). Ends the process by the
  // signal when one of SIGINT, SIGTERM or SIGHUP arrives while the job
  // runs, after cancelling the job.
  void Run(const Study &study, const ClusterSettings &settings, int stepsPerTask);

  // Throws EngineError unless id is one of the study's targets.
  static void CheckTarget(const Study &study, const std::string &id);

  // Returns the folder in which the job folders of study go with settings:
  // the job_folder setting, relative to the study directory, or the
  // default folder there; always an absolute path ending in '/'.
  static std::string JobFolderBase(const Study &study, const ClusterSettings &settings);

private:
  [[noreturn]] void CancelAndStop(const SlurmJob &job, int signal);

  std::ostream &progress_;
  std::ostream &messages_;
};

} // namespace quilor

#endif
