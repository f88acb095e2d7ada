#ifndef ClusterRun_h
#define ClusterRun_h

// Segments the targets of a checked study on a SLURM cluster: array jobs
// with one task per target, each task running this engine's one-target mode
// (QUILOR_command <ID list> <atlas count> --target <ID> --job <folder>) with
// the settings as read at submission, which the job folder keeps, so that a
// target's segmentation is the same whichever scheduler ran it and whenever
// its task started. The run waits for the tasks, turns their progress into
// the engine's own progress lines, retries failed tasks as the settings
// allow, and names every target that failed with the path of its log.
//
// The job folder outlives the engine: a run that finds the job of an
// earlier one unfinished in the study's job folders follows it instead of
// submitting again, or reports its outcome once it has ended; with detach =
// yes the run only submits. Targets whose segmentation is up to date
// (TargetRecord) are left. An interrupt or termination signal cancels the
// job; so does a hang-up, unless the job was submitted detached. The
// segmentations that finished tasks wrote stay.

#include "ClusterSettings.h"

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace process
{
class EndingSignals;
}

namespace quilor
{

class ProgressReporter;
class Study;
class SlurmJob;

class ClusterRun
{
public:
  // The options that select the one-target mode, after the two arguments,
  // and the job folder whose settings a task reads.
  static constexpr const char kTargetOption[] = "--target";
  static constexpr const char kJobOption[] = "--job";

  // The settings file that a job folder keeps for its tasks.
  static constexpr const char kSettingsFile[] = "settings.conf";

  // Seconds for which the controller may leave squeue unanswered before
  // the run gives up waiting.
  static constexpr double kControllerSeconds = 60.0;

  // What a run of the engine's settings hands to the job: the cluster's
  // settings, the settings as read (for the job folder), the part of a
  // target's record that the settings and atlases give (TargetRecord) and
  // the progress steps (filters) of one task.
  struct JobSettings
  {
    const ClusterSettings &Cluster;
    std::string Text;
    std::string Recipe;
    int StepsPerTask = 1;
  };

  // How a run ended without an error.
  enum class Outcome
  {
    Done,     // every target is segmented and up to date
    Submitted // detach = yes: the job was submitted and goes on alone
  };

  ClusterRun(std::ostream &progress, std::ostream &messages)
      : progress_(progress)
      , messages_(messages)
  {}

  // Runs the targets of study on SLURM with settings: follows an earlier
  // run's unfinished job, or submits the targets that are not up to date.
  // Throws EngineError when SLURM's commands are missing, the job folder
  // cannot be made, SLURM refuses the job or stops answering, or any task
  // failed after its retries (after naming each failed target and its
  // log). Ends the process by the signal when one of SIGINT, SIGTERM or
  // SIGHUP arrives while the job runs, after cancelling the job unless the
  // signal is a hang-up and the job was submitted detached.
  Outcome Run(const Study &study, const JobSettings &settings);

  // Throws EngineError unless id is one of the study's targets.
  static void CheckTarget(const Study &study, const std::string &id);

  // Returns the folder in which the job folders of study go with settings:
  // the job_folder setting, relative to the study directory, or the
  // default folder there; always an absolute path ending in '/'.
  static std::string JobFolderBase(const Study &study, const ClusterSettings &settings);

  // Returns the IDs of the jobs that an earlier run submitted for study,
  // when SLURM still runs any of them, as scancel takes them ("12 13"), or
  // "" when there is none (or no squeue to ask).
  static std::string LiveJobs(const Study &study, const ClusterSettings &settings);

private:
  struct Task;   // one target's task: its ID, segmentation, end and progress
  struct JobRun; // a job folder and the array jobs of its tasks

  // The queue's view of the tasks, and since when squeue has not answered.
  struct QueueWatch
  {
    bool Silent = false;
    std::chrono::steady_clock::time_point SilentSince;
    std::string Reasons;          // the pending reasons last told
    bool RequeueDeferred = false; // the last look put off telling of tasks put back
    std::chrono::duration<double> LostAfter{};
  };

  // Throws EngineError unless sbatch, squeue, scancel and scontrol are on PATH.
  static void CheckCommands();

  // Returns the newest run folder in base whose outcome no engine has
  // reported, with its jobs, or one whose Path is "".
  static JobRun UnendedRun(const std::string &base);

  // Returns a task for each target of study that is to be segmented, in
  // its order, after saying how many are left as up to date.
  std::vector<Task> TargetsToRun(const Study &study, const JobSettings &settings,
                                 const std::string &base);

  // Removes the oldest ended run folders of base beyond keep - 1.
  void Tidy(const std::string &base, int keep);

  // Makes a new job folder in base with the settings, the target list and
  // the script, and submits its tasks. Throws EngineError, with the folder
  // removed, when it cannot be made or SLURM refuses the job.
  JobRun Submit(const Study &study, const JobSettings &settings, const std::string &base,
                const std::vector<Task> &tasks);

  // Submits the tasks of run numbered in tasks as arrays of at most the
  // cluster's largest size, recording each job in the folder.
  static void SubmitArrays(JobRun &run, const std::vector<int> &tasks,
                           const ClusterSettings &settings);

  // Follows run until every task has ended, retrying failed tasks up to
  // retries times; returns Done or throws as Run.
  Outcome Follow(JobRun &run, const JobSettings &settings, process::EndingSignals &signals);

  // Returns when every task of run has ended; changes their state.
  void WaitForTasks(JobRun &run, int stepsPerTask, process::EndingSignals &signals);
  bool ReadTaskFiles(JobRun &run, int stepsPerTask, ProgressReporter &progress);
  void LookAtQueue(JobRun &run, QueueWatch &queue);

  // Submits the failed tasks of run again when tries remain; returns
  // whether it did.
  bool Retry(JobRun &run, const ClusterSettings &settings);

  // Names every failed task; returns their number.
  int ReportFailures(const JobRun &run);

  [[noreturn]] void CancelAndStop(const JobRun &run, int signal);

  std::ostream &progress_;
  std::ostream &messages_;
};

} // namespace quilor

#endif
