#ifndef ClusterSettings_h
#define ClusterSettings_h

// Where the targets of a study are segmented, and the job options for a
// SLURM cluster, as the keys of the engine's settings file give them:
//   scheduler       = local | slurm          (default local)
//   partition       = SLURM partition name   (default: the cluster's default)
//   cpus_per_task   = 1 .. 1024              (default: SLURM's default)
//   memory_per_task = number with K, M, G or T, e.g. 4G (default: SLURM's)
//   time_limit      = minutes, or [D-]HH:MM[:SS] and SLURM's other forms
//   account         = SLURM account name
//   sbatch_options  = further sbatch options, blank-separated, each of the
//                     form -x or --name[=value]
//   job_folder      = folder for the job script, logs and task status; a
//                     relative path lies in the study directory (default
//                     .quilor-jobs in the study directory); no name of
//                     a study data file (_seg_000, _cbq_000)
// Every value is checked as it is read; none of them is ever handed to a
// shell: sbatch gets them as separate arguments.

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

  // Takes the setting key = value when key is one of the keys above and
  // returns true; returns false for any other key. Throws EngineError,
  // beginning with where, when the value is not allowed.
  bool Accept(const std::string &key, const std::string &value, const std::string &where);

  // Returns the sbatch options that these settings ask for, one argument
  // each, in the order of the keys above.
  std::vector<std::string> JobOptions() const;

  // The keys that Accept takes, for messages: "scheduler, partition, ...".
  static const char *KeyList();
};

} // namespace quilor

#endif
