// Reading and checking the cluster keys of the engine's settings file.
#include "ClusterSettings.h"

#include "EngineError.h"

#include <charconv>
#include <regex>
#include <sstream>

namespace quilor
{

namespace
{

// sbatch options that the engine sets itself, or that would change what
// the job runs or where its output goes.
bool IsReservedOption(const std::string &word)
{
  for (const char *option : { "--array", "--output", "--error", "--input", "--wrap", "--parsable",
                              "--chdir", "--wait", "--job-name" })
  {
    const std::string name = option;
    if (word == name || word.rfind(name + "=", 0) == 0)
    {
      return true;
    }
  }
  for (const char *option : { "-a", "-o", "-e", "-i", "-D", "-W", "-J" })
  {
    if (word.rfind(option, 0) == 0)
    {
      return true;
    }
  }
  return false;
}

void Require(bool good, const std::string &where, const std::string &key, const std::string &value,
             const std::string &rule)
{
  if (!good)
  {
    throw EngineError(where + ": the " + key + " \"" + value + "\" is not allowed; " + rule);
  }
}

} // namespace

const char *ClusterSettings::KeyList()
{
  return "scheduler, partition, cpus_per_task, memory_per_task, time_limit, account, "
         "sbatch_options and job_folder";
}

bool ClusterSettings::Accept(const std::string &key, const std::string &value,
                             const std::string &where)
{
  static const std::regex name("[A-Za-z0-9_][A-Za-z0-9_.+-]*");
  static const std::regex memory("[0-9]{1,9}[KMGT]?");
  static const std::regex time(
    "[0-9]{1,9}(:[0-9]{1,2}){0,2}|[0-9]{1,5}-[0-9]{1,2}(:[0-9]{1,2}){0,2}");
  static const std::regex option("--?[A-Za-z0-9][A-Za-z0-9_-]*(=[A-Za-z0-9_.,:/=@%+-]*)?");
  if (key == "scheduler")
  {
    Require(value == "local" || value == "slurm", where, key, value, "it must be local or slurm.");
    Where = value == "slurm" ? Scheduler::Slurm : Scheduler::Local;
  }
  else if (key == "partition" || key == "account")
  {
    Require(std::regex_match(value, name), where, key, value,
            "it must be a SLURM name of letters, digits and _ . + -.");
    (key == "partition" ? Partition : Account) = value;
  }
  else if (key == "cpus_per_task")
  {
    int number = 0;
    const char *end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    Require(!value.empty() && error == std::errc() && stop == end && number >= 1 && number <= 1024,
            where, key, value, "it must be a whole number from 1 to 1024.");
    CpusPerTask = number;
  }
  else if (key == "memory_per_task")
  {
    Require(std::regex_match(value, memory), where, key, value,
            "it must be a whole number of megabytes, or one ending in K, M, G or T (such as "
            "4G).");
    MemoryPerTask = value;
  }
  else if (key == "time_limit")
  {
    Require(std::regex_match(value, time), where, key, value,
            "it must be minutes, MM:SS, HH:MM:SS, D-HH, D-HH:MM or D-HH:MM:SS.");
    TimeLimit = value;
  }
  else if (key == "sbatch_options")
  {
    std::vector<std::string> words;
    std::istringstream split(value);
    for (std::string word; split >> word;)
    {
      Require(std::regex_match(word, option), where, key, word,
              "each option must be of the form -x, --name or --name=value, with letters, digits "
              "and _ . , : / = @ % + - in the value.");
      Require(!IsReservedOption(word), where, key, word,
              "the engine sets the job's array, name, folder and output itself.");
      words.push_back(word);
    }
    SbatchOptions = words;
  }
  else if (key == "job_folder")
  {
    Require(!value.empty() && value.find('\\') == std::string::npos, where, key, value,
            "it must be a folder path without backslashes.");
    Require(value.find("_seg_000") == std::string::npos &&
              value.find("_cbq_000") == std::string::npos,
            where, key, value, "a name like a study's data files would be taken for one.");
    JobFolder = value;
  }
  else
  {
    return false;
  }
  return true;
}

std::vector<std::string> ClusterSettings::JobOptions() const
{
  std::vector<std::string> options;
  if (!Partition.empty())
    options.push_back("--partition=" + Partition);
  if (CpusPerTask > 0)
    options.push_back("--cpus-per-task=" + std::to_string(CpusPerTask));
  if (!MemoryPerTask.empty())
    options.push_back("--mem=" + MemoryPerTask);
  if (!TimeLimit.empty())
    options.push_back("--time=" + TimeLimit);
  if (!Account.empty())
    options.push_back("--account=" + Account);
  options.insert(options.end(), SbatchOptions.begin(), SbatchOptions.end());
  return options;
}

} // namespace quilor
