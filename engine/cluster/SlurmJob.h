#ifndef SlurmJob_h
#define SlurmJob_h

// One SLURM array job of the engine. The tasks of a run share one job
// folder and are numbered 0, 1, ... in the order of its target list; an
// array job runs the tasks offset + i for its array indices i, since SLURM
// takes indices below MaxArraySize only. The job folder holds
//   job.sh             the batch script (no setting text in it), whose one
//                      argument is the array's offset
//   targets            the target IDs, one per line, in task order
//   task-<i>.log       the task's standard error
//   task-<i>.progress  the task's progress lines, while it runs
//   task-<i>.status    the task's exit status, written when it has ended
//   slurm-<J>_<a>.out  SLURM's own words about array J's task a
// Every call of sbatch, squeue, scontrol and scancel is bounded in time.

#include "ClusterSettings.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quilor
{

class SlurmJob
{
public:
  // Seconds that each call of a SLURM command may take.
  static constexpr double kCommandSeconds = 60.0;

  // A task as the queue shows it: its state (PENDING, RUNNING, COMPLETED,
  // NODE_FAIL, ...) and the reason, why it waits (Resources, BeginTime,
  // ...) or why it ended (NonZeroExitCode, ...), or "None".
  struct TaskState
  {
    std::string State;
    std::string Reason;
  };

  SlurmJob(std::string id, int offset)
      : id_(std::move(id))
      , offset_(offset)
  {}

  // Writes the batch script into folder (which exists), whose tasks run
  // engine on the study of idList with atlasCount atlases. Throws
  // EngineError when it cannot be written.
  static void WriteScript(const std::string &folder, const std::string &engine,
                          const std::string &idList, int atlasCount);

  // Submits the array job of folder's script that runs the tasks offset + i
  // for each i of indices (ascending), at most throttle of them at once
  // (0: no limit), after the job afterJob has ended when it is not "".
  // Throws EngineError with sbatch's own words when SLURM refuses or does
  // not answer in time.
  static SlurmJob Submit(const std::string &folder, int offset, const std::vector<int> &indices,
                         const ClusterSettings &settings, int throttle,
                         const std::string &afterJob);

  // Returns the largest number of tasks that one array job may have, by
  // the controller's MaxArraySize (1001, SLURM's default, when scontrol
  // does not say).
  static int MaxArraySize();

  // Returns the state of every task of jobs that the controller holds, by
  // task number (one squeue call per job): those that wait or run, and
  // those that ended until it forgets them (MinJobAge); nullopt when
  // squeue does not answer.
  static std::optional<std::map<int, TaskState>> Queue(const std::vector<SlurmJob> &jobs);

  // Returns whether state is one in which a task has ended.
  static bool IsEnded(const std::string &state);

  // Asks SLURM to cancel jobs, of which some may have ended.
  static void Cancel(const std::vector<SlurmJob> &jobs);

  // Returns indices as an array specification: "0-3,7,9-12".
  static std::string ArraySpec(const std::vector<int> &indices);

  const std::string &ID() const { return id_; }
  int Offset() const { return offset_; }

  static std::string LogPath(const std::string &folder, int task);
  static std::string ProgressPath(const std::string &folder, int task);
  static std::string StatusPath(const std::string &folder, int task);

  // Returns text quoted for a POSIX shell so that it stays one word with
  // nothing in it interpreted.
  static std::string ShellQuote(const std::string &text);

private:
  std::string id_;
  int offset_ = 0;
};

} // namespace quilor

#endif
