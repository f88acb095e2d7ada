// ClusterSettings: where the targets run, and the SLURM job options, from the settings files.
#ifndef ClusterSettings_h
#define ClusterSettings_h

// Where the targets of a study are segmented, and the job options for a
// SLURM cluster, as the keys of the engine's settings files give them (Read
// asks for each key with its range and default). Every value is checked as
// it is read; none of them is ever handed to a shell: sbatch gets them as
// separate arguments.

#include "SettingsTable.h"

#include <string>
#include <vector>

namespace quilor
{

class ClusterSettings
{
public:
  enum class Scheduler
  {
    Local,
    Slurm
  };

  static constexpr const char kDefaultJobFolder[] = ".quilor-jobs";

  Scheduler Where = Scheduler::Local;
  std::string Partition;
  int CpusPerTask = 0; // 0: not given
  std::string MemoryPerTask;
  std::string TimeLimit;
  std::string Account;
  std::vector<std::string> SbatchOptions;
  std::string JobFolder;
  bool Detach = false;       // submit, say so and end; a later run follows the job
  bool Resume = true;        // leave targets whose segmentation is up to date
  int Retries = 0;           // times a failed task is submitted again
  int MaxRunningTasks = 0;   // 0: no throttle (sbatch --array=...%N)
  int KeepJobFolders = 10;   // the newest job folders kept, this run's among them

  // Returns whether key is one of these settings, none of which changes a
  // segmentation.
  static bool IsJobKey(const std::string &key);

  // Sets these settings from the cluster keys of table, whose typed reads
  // throw EngineError, naming file and line, for a value not allowed.
  void Read(SettingsTable &table);

  // Returns the sbatch options that these settings ask for, one argument
  // each: partition, CPUs, memory, time limit, account, then the further
  // options.
  std::vector<std::string> JobOptions() const;
};

} // namespace quilor

#endif
