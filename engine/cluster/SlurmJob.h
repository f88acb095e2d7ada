#ifndef SlurmJob_h
#define SlurmJob_h

// One SLURM array job of the engine: task i segments the i-th target of the
// study with the engine's one-target mode. The job folder holds
//   job.sh             the batch script (no setting text in it)
//   targets            the target IDs, one per line, in task order
//   task-<i>.log       the task's standard error and SLURM's messages
//   task-<i>.progress  the task's progress lines
//   task-<i>.status    the task's exit status, written when it has ended
// Every call of sbatch, squeue and scancel is bounded in time.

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

  // Writes the job script and target list into folder (which exists) and
  // submits the array job that runs engine on the study of idList with
  // atlasCount atlases, one task per target ID. Throws EngineError with
  // sbatch's own words when SLURM refuses or does not answer in time.
  static SlurmJob Submit(const std::string &folder, const std::string &engine,
                         const std::string &idList, int atlasCount,
                         const std::vector<std::string> &targets, const ClusterSettings &settings);

  const std::string &ID() const { return id_; }
  const std::string &Folder() const { return folder_; }

  // Returns the SLURM state (such as PENDING or RUNNING) of every task that
  // the queue still holds and that has not ended, by task index; nullopt
  // when squeue does not answer.
  std::optional<std::map<int, std::string>> ActiveTasks() const;

  // Asks SLURM to cancel the whole job; returns false when scancel fails.
  bool Cancel() const;

  std::string LogPath(int task) const;
  std::string ProgressPath(int task) const;
  std::string StatusPath(int task) const;

  // Returns text quoted for a POSIX shell so that it stays one word with
  // nothing in it interpreted.
  static std::string ShellQuote(const std::string &text);

private:
  SlurmJob(std::string id, std::string folder)
      : id_(std::move(id))
      , folder_(std::move(folder))
  {}

  std::string TaskPath(int task, const char *extension) const;

  std::string id_;
  std::string folder_;
};

} // namespace quilor

#endif
