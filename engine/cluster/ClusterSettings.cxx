// Reading and checking the cluster keys of the engine's settings files.
#include "ClusterSettings.h"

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
  // Long options are refused when the word is the option itself or the option followed by
  // "=value". So "--output" and "--output=x" are refused, but "--outputs" passes.
  for (const char *option : { "--array", "--output", "--error", "--input", "--wrap", "--parsable",
                              "--chdir", "--wait", "--job-name" })
  {
    const std::string name = option;
    if (word == name || word.rfind(name + "=", 0) == 0)
    {
      return true;
    }
  }
  // Short options are matched by prefix, which catches the attached-value forms such as "-ofile"
  // or "-J5". It also refuses any other single-dash word that begins with one of these letters.
  for (const char *option : { "-a", "-o", "-e", "-i", "-D", "-W", "-J" })
  {
    if (word.rfind(option, 0) == 0)
    {
      return true;
    }
  }
  return false;
}

} // namespace

void ClusterSettings::Read(SettingsTable &table)
{
  // A SLURM name starts with a letter, digit or underscore. After that it may also hold '.', '+'
  // and '-'.
  const std::string name = "[A-Za-z0-9_][A-Za-z0-9_.+-]*";
  const std::string nameRule = "it must be a SLURM name of letters, digits and _ . + -.";
  Where = table.Choice<Scheduler>("scheduler",
                                  { { "local", Scheduler::Local }, { "slurm", Scheduler::Slurm } },
                                  Scheduler::Local);
  Partition = table.Text("partition", "", name, nameRule);
  // The default 0 lies outside 1..1024. A value that is given must be 1 to 1024, and an absent key
  // leaves 0, which JobOptions then leaves out.
  CpusPerTask = table.WholeNumber("cpus_per_task", 1, 1024, 0);
  MemoryPerTask = table.Text(
    "memory_per_task", "", "[0-9]{1,9}[KMGT]?",
    "it must be a whole number of megabytes, or one ending in K, M, G or T (such as 4G).");
  // The first alternative takes minutes with up to two ":" parts, such as "90", "90:30" or
  // "1:30:00". The second takes days first, such as "2-12" or "2-12:30:00".
  TimeLimit = table.Text("time_limit", "",
                         "[0-9]{1,9}(:[0-9]{1,2}){0,2}|[0-9]{1,5}-[0-9]{1,2}(:[0-9]{1,2}){0,2}",
                         "it must be minutes, MM:SS, HH:MM:SS, D-HH, D-HH:MM or D-HH:MM:SS.");
  Account = table.Text("account", "", name, nameRule);

  // The name is a letter or digit after one or two dashes. An optional "=value" follows it, drawn
  // from the listed characters.
  static const std::regex option("--?[A-Za-z0-9][A-Za-z0-9_-]*(=[A-Za-z0-9_.,:/=@%+-]*)?");
  for (const SettingsTable::Entry &entry : table.Lines("sbatch_options"))
  {
    // The list is cleared for every sbatch_options line. Only the words of the last line read are
    // kept, so a later line replaces an earlier one rather than adding to it.
    SbatchOptions.clear();
    std::istringstream split(entry.Value);
    for (std::string word; split >> word;)
    {
      // The form is checked before the reserved test, so a malformed word is refused for its form
      // even when it names a reserved option.
      if (!std::regex_match(word, option))
      {
        SettingsTable::Refuse(
          entry, word,
          "each option must be of the form -x, --name or --name=value, with letters, digits "
          "and _ . , : / = @ % + - in the value.");
      }
      if (IsReservedOption(word))
      {
        SettingsTable::Refuse(entry, word,
                              "the engine sets the job's array, name, folder and output itself.");
      }
      SbatchOptions.push_back(word);
    }
  }

  // As with sbatch_options, each job_folder line overwrites JobFolder, so the last line read wins.
  for (const SettingsTable::Entry &entry : table.Lines("job_folder"))
  {
    if (entry.Value.empty() || entry.Value.find('\\') != std::string::npos)
    {
      SettingsTable::Refuse(entry, entry.Value, "it must be a folder path without backslashes.");
    }
    // A folder name containing "_seg_000" or "_cbq_000" is refused outright, wherever in the path
    // it appears.
    if (entry.Value.find("_seg_000") != std::string::npos ||
        entry.Value.find("_cbq_000") != std::string::npos)
    {
      SettingsTable::Refuse(entry, entry.Value,
                            "a name like a study's data files would be taken for one.");
    }
    JobFolder = entry.Value;
  }
  const SettingsTable::Choices<bool> yesNo = { { "yes", true }, { "no", false } };
  Detach = table.Choice("detach", yesNo, false);
  Resume = table.Choice("resume", yesNo, true);
  // Retries go from 0 to 10. max_running_tasks goes up to 100000, with 0 meaning no throttle. At
  // least one job folder is always kept.
  Retries = table.WholeNumber("retries", 0, 10, 0);
  MaxRunningTasks = table.WholeNumber("max_running_tasks", 0, 100000, 0);
  KeepJobFolders = table.WholeNumber("keep_job_folders", 1, 1000, 10);
}

bool ClusterSettings::IsJobKey(const std::string &key)
{
  for (const char *name :
       { "scheduler", "partition", "cpus_per_task", "memory_per_task", "time_limit", "account",
         "sbatch_options", "job_folder", "detach", "resume", "retries", "max_running_tasks",
         "keep_job_folders" })
  {
    if (key == name)
    {
      return true;
    }
  }
  return false;
}

std::vector<std::string> ClusterSettings::JobOptions() const
{
  // The named settings come first in a fixed order. The free sbatch_options words are appended
  // after them, as they were given.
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
