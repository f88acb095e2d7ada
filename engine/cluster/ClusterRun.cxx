// The engine's run of a study's targets as SLURM array jobs, and the
// following of a job that an earlier run submitted.
#include "ClusterRun.h"

#include "AtomicFile.h"
#include "ChildProcess.h"
#include "EndingSignals.h"
#include "EngineError.h"
#include "ProgressReporter.h"
#include "SettingsTable.h"
#include "SlurmJob.h"
#include "StudyLayout.h"
#include "Study.h"
#include "TargetRecord.h"
#include "Trim.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace quilor
{

namespace
{

using Clock = std::chrono::steady_clock;

constexpr const char kProgram[] = "QUILOR_command";

// The job folder's files beside the tasks' own (see SlurmJob).
constexpr const char kJobsFile[] = "jobs";         // "<job ID> <offset>" per array
constexpr const char kDetachedFile[] = "detached"; // submitted with detach = yes
constexpr const char kEndedFile[] = "ended";       // an engine reported the outcome

// The seconds between polls of the job folder, and polls between two looks
// at the queue: squeue is asked 12 times a minute, whatever the task count.
constexpr auto kPollInterval = std::chrono::milliseconds(1000);
constexpr int kPollsPerQueueLook = 5;

// Progress files read in one poll at most, among the running tasks.
constexpr std::size_t kProgressReadsPerPoll = 64;

// Seconds for which a task may be gone from the queue without its status
// file before it counts as lost: on local storage the file is there before
// the task leaves the queue; on shared storage a client may see it up to
// its attribute cache's time later (30 s by default on NFS).
constexpr double kLostAfterLocal = 4.0;
constexpr double kLostAfterShared = 75.0;

std::string ExecutablePath()
{
  const std::string own = process::ChildProcess::OwnExecutable();
  if (own.empty())
  {
    throw EngineError("the engine cannot find its own executable for the cluster's tasks.");
  }
  return own;
}

std::string ReadText(const std::string &path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool Exists(const std::string &path)
{
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// Returns whether the folder lies on storage that other machines share, on
// which files written elsewhere may show late.
bool IsShared(const std::string &folder)
{
  struct statfs status;
  if (statfs(folder.c_str(), &status) != 0)
  {
    return true;
  }
  switch (static_cast<unsigned long>(status.f_type))
  {
  case 0xEF53UL:     // ext2, ext3, ext4
  case 0x58465342UL: // xfs
  case 0x9123683EUL: // btrfs
  case 0x01021994UL: // tmpfs
  case 0x794C7630UL: // overlayfs
  case 0x2FC12FC1UL: // zfs
  case 0xF2F52010UL: // f2fs
    return false;
  default:
    return true;
  }
}

// Returns the fraction of its work that a task's progress lines show, out
// of steps filters.
double TaskFraction(const std::string &lines, int steps)
{
  int ended = 0;
  bool open = false;
  double last = 0.0;
  std::istringstream text(lines);
  for (std::string line; std::getline(text, line);)
  {
    if (line.rfind("<filter-start>", 0) == 0)
    {
      open = true;
      last = 0.0;
    }
    else if (line.rfind("<filter-progress>", 0) == 0)
    {
      last = std::atof(line.c_str() + std::strlen("<filter-progress>"));
    }
    else if (line.rfind("<filter-end>", 0) == 0)
    {
      ++ended;
      open = false;
    }
  }
  return std::min(0.99, (ended + (open ? last : 0.0)) / steps);
}

// Returns the line of a task's log that best says why it failed: the
// engine's last message or SLURM's last error, or "".
std::string FailureReason(const std::string &log)
{
  std::istringstream text(log);
  std::string reason;
  for (std::string line; std::getline(text, line);)
  {
    const bool engine = line.rfind(std::string(kProgram) + ": ", 0) == 0 &&
                        line.find(": wrote ") == std::string::npos &&
                        line.find(": segmenting ") == std::string::npos &&
                        line.find(": similarity per atlas: ") == std::string::npos;
    if (engine || line.find("error:") != std::string::npos)
    {
      reason = line;
    }
  }
  return reason;
}

// Returns the similarity lines of a task's log.
std::string SimilarityLines(const std::string &log)
{
  std::istringstream text(log);
  std::string lines;
  for (std::string line; std::getline(text, line);)
  {
    if (line.rfind(std::string(kProgram) + ": ", 0) == 0 &&
        line.find(": similarity per atlas: ") != std::string::npos)
    {
      lines += line + "\n";
    }
  }
  return lines;
}

// Returns "YYYYmmdd-HHMMSS-<pid>" for the current time.
std::string RunName()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text) + "-" + std::to_string(getpid());
}

// Returns the names of the run folders in base, oldest first.
std::vector<std::string> RunFolders(const std::string &base)
{
  static const std::regex name("[0-9]{8}-[0-9]{6}-[0-9]+");
  std::vector<std::string> names;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(base, error))
  {
    const std::string found = entry.path().filename().string();
    if (std::regex_match(found, name) && entry.is_directory(error))
    {
      names.push_back(found);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Returns the jobs that a job folder records.
std::vector<SlurmJob> ReadJobs(const std::string &folder)
{
  std::vector<SlurmJob> jobs;
  std::istringstream lines(ReadText(folder + kJobsFile));
  std::string id;
  int offset = 0;
  while (lines >> id >> offset)
  {
    if (id.find_first_not_of("0123456789") == std::string::npos)
    {
      jobs.emplace_back(id, offset);
    }
  }
  return jobs;
}

// Returns the jobs for a message: "job 12", "jobs 12 and 13".
std::string JobNames(const std::vector<SlurmJob> &jobs)
{
  std::vector<std::string> ids;
  for (const SlurmJob &job : jobs)
  {
    ids.push_back(job.ID());
  }
  return (ids.size() == 1 ? "job " : "jobs ") + SettingsTable::Listed(ids, "and");
}

// Returns the IDs of jobs as scancel takes them: "12 13".
std::string JobIDs(const std::vector<SlurmJob> &jobs)
{
  std::string ids;
  for (const SlurmJob &job : jobs)
  {
    ids += (ids.empty() ? "" : " ") + job.ID();
  }
  return ids;
}

// Returns the number of earlier tries of task whose logs are kept.
int EarlierTries(const std::string &folder, int task)
{
  int tries = 0;
  while (Exists(folder + "task-" + std::to_string(task) + ".try" + std::to_string(tries + 1) +
                ".log"))
  {
    ++tries;
  }
  return tries;
}

// Returns whether the queue's state of a task says that its node failed or
// that SLURM put it back into the queue.
bool NodeTrouble(const SlurmJob::TaskState &state)
{
  return state.State == "NODE_FAIL" || state.State.rfind("REQUEUE", 0) == 0 ||
         state.Reason.find("Node") != std::string::npos ||
         state.Reason.find("requeue") != std::string::npos;
}

// Returns reasons with their counts for a message: "BeginTime (3), Resources (1)".
std::string CountedReasons(const std::map<std::string, int> &reasons)
{
  std::string counted;
  for (const auto &[reason, count] : reasons)
  {
    counted += (counted.empty() ? "" : ", ") + reason + " (" + std::to_string(count) + ")";
  }
  return counted;
}

} // namespace

struct ClusterRun::Task
{
  std::string ID;
  std::string SegmentationPath;
  bool Ended = false;
  int Status = -1; // -1: ended without a status file
  bool Missing = false;
  Clock::time_point MissingSince;
  bool Running = false;
  int Failure = 0; // a failed status, until the queue shows the task ended
  double Fraction = 0.0;
  std::string LastState; // the queue's last state of the task, an end's reason with it
  bool Requeued = false;  // SLURM put it back into the queue while it ran
  bool RequeueTold = false;
};

struct ClusterRun::JobRun
{
  std::string Path; // ends in '/'; "" for none
  std::vector<SlurmJob> Jobs;
  std::vector<Task> Tasks;
  bool Detached = false;
  std::size_t ProgressTurn = 0; // where the next poll's progress reads begin
};

void ClusterRun::CheckTarget(const Study &study, const std::string &id)
{
  for (const Study::Entry &target : study.Targets())
  {
    if (target.ID == id)
    {
      return;
    }
  }
  throw EngineError(study.IDListPath() + ": \"" + id +
                    "\" is not the ID of an image to segment (one listed after the atlases).");
}

std::string ClusterRun::JobFolderBase(const Study &study, const ClusterSettings &settings)
{
  std::string base = settings.JobFolder.empty() ? ClusterSettings::kDefaultJobFolder
                                                : settings.JobFolder;
  if (base[0] != '/')
  {
    base = study.DataDirectory() + base;
  }
  if (base[0] != '/')
  {
    base = std::filesystem::current_path().string() + "/" + base;
  }
  if (base.back() != '/')
  {
    base += '/';
  }
  return base;
}

std::string ClusterRun::LiveJobs(const Study &study, const ClusterSettings &settings)
{
  const JobRun run = UnendedRun(JobFolderBase(study, settings));
  if (run.Jobs.empty() || process::ChildProcess::FindOnPath("squeue").empty())
  {
    return "";
  }
  const auto queue = SlurmJob::Queue(run.Jobs);
  const bool live = queue && std::any_of(queue->begin(), queue->end(), [](const auto &task) {
                      return !SlurmJob::IsEnded(task.second.State);
                    });
  return live ? JobIDs(run.Jobs) : "";
}

ClusterRun::Outcome ClusterRun::Run(const Study &study, const JobSettings &settings)
{
  CheckCommands();
  const std::string base = JobFolderBase(study, settings.Cluster);
  process::EndingSignals signals;
  JobRun earlier = UnendedRun(base);
  if (!earlier.Path.empty() && (earlier.Jobs.empty() || earlier.Tasks.empty()))
  {
    // An engine ended before it could submit: nothing runs there.
    AtomicFile::Write(earlier.Path + kEndedFile, "", "the job's ended mark");
  }
  else if (!earlier.Jobs.empty())
  {
    for (Task &task : earlier.Tasks)
    {
      task.SegmentationPath = study.DataDirectory() + task.ID + kSegmentationSuffix;
    }
    messages_ << kProgram << ": SLURM " << JobNames(earlier.Jobs) << " of an earlier run, "
              << "with " << earlier.Tasks.size() << " task" << (earlier.Tasks.size() == 1 ? "" : "s")
              << ", is followed instead of submitting again; its script, logs and task status "
              << "are in " << earlier.Path << "\n"
              << std::flush;
    return this->Follow(earlier, settings, signals);
  }
  const std::vector<Task> tasks = this->TargetsToRun(study, settings, base);
  if (tasks.empty())
  {
    messages_ << kProgram << ": every target's segmentation is up to date; nothing is submitted.\n"
              << std::flush;
    return Outcome::Done;
  }
  this->Tidy(base, settings.Cluster.KeepJobFolders);
  JobRun run = this->Submit(study, settings, base, tasks);
  if (settings.Cluster.Detach)
  {
    messages_ << kProgram << ": submitted as SLURM " << JobNames(run.Jobs) << " with "
              << tasks.size() << " task" << (tasks.size() == 1 ? "" : "s")
              << "; run the engine again on this study to follow it, or cancel it with scancel "
              << JobIDs(run.Jobs) << ". Its script, logs and task status are in " << run.Path
              << "\n"
              << std::flush;
    return Outcome::Submitted;
  }
  messages_ << kProgram << ": submitted SLURM " << JobNames(run.Jobs) << " with "
            << tasks.size() << " task" << (tasks.size() == 1 ? "" : "s")
            << "; its script, logs and task status are in " << run.Path << "\n"
            << std::flush;
  return this->Follow(run, settings, signals);
}

void ClusterRun::CheckCommands()
{
  for (const char *command : { "sbatch", "squeue", "scancel", "scontrol" })
  {
    if (process::ChildProcess::FindOnPath(command).empty())
    {
      throw EngineError(std::string("the scheduler is slurm, but ") + command +
                        " is not on PATH; install SLURM's client commands (Debian package "
                        "slurm-client) or set scheduler = local in the settings file.");
    }
  }
}

ClusterRun::JobRun ClusterRun::UnendedRun(const std::string &base)
{
  JobRun run;
  const std::vector<std::string> names = RunFolders(base);
  if (names.empty())
  {
    return run;
  }
  const std::string path = base + names.back() + "/";
  if (Exists(path + kEndedFile))
  {
    return run;
  }
  run.Path = path;
  run.Jobs = ReadJobs(path);
  run.Detached = Exists(path + kDetachedFile);
  std::istringstream targets(ReadText(path + "targets"));
  for (std::string id; std::getline(targets, id);)
  {
    Task task;
    task.ID = id;
    run.Tasks.push_back(task);
  }
  return run;
}

std::vector<ClusterRun::Task> ClusterRun::TargetsToRun(const Study &study,
                                                       const JobSettings &settings,
                                                       const std::string &base)
{
  std::vector<Task> tasks;
  for (const Study::Entry &target : study.Targets())
  {
    if (!settings.Cluster.Resume ||
        !TargetRecord::UpToDate(study, target.ID, settings.Recipe, base))
    {
      Task task;
      task.ID = target.ID;
      task.SegmentationPath = target.SegmentationHeaderPath;
      tasks.push_back(task);
    }
  }
  const std::size_t skipped = study.Targets().size() - tasks.size();
  if (skipped > 0)
  {
    messages_ << kProgram << ": " << skipped << " of " << study.Targets().size()
              << " targets are skipped: their segmentations are up to date with the settings, "
                 "the atlases and their images (resume = no segments them again).\n"
              << std::flush;
  }
  return tasks;
}

void ClusterRun::Tidy(const std::string &base, int keep)
{
  const std::vector<std::string> names = RunFolders(base);
  const std::size_t kept = static_cast<std::size_t>(std::max(keep - 1, 0));
  for (std::size_t i = 0; i + kept < names.size(); ++i)
  {
    const std::string path = base + names[i] + "/";
    // A folder whose outcome was never reported may still have tasks.
    if (!Exists(path + kEndedFile) && Exists(path + kJobsFile))
    {
      continue;
    }
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error)
    {
      messages_ << kProgram << ": " << path << ": the old job folder cannot be removed ("
                << error.message() << ").\n"
                << std::flush;
    }
  }
}

ClusterRun::JobRun ClusterRun::Submit(const Study &study, const JobSettings &settings,
                                      const std::string &base, const std::vector<Task> &tasks)
{
  const std::string engine = ExecutablePath();
  JobRun run;
  std::error_code error;
  const bool madeBase = std::filesystem::create_directories(base, error);
  run.Path = base + RunName() + "/";
  if (error || mkdir(run.Path.c_str(), 0755) != 0)
  {
    throw EngineError(run.Path + ": the job folder cannot be made (" +
                      (error ? error.message() : std::string(std::strerror(errno))) + ").");
  }
  run.Tasks = tasks;
  run.Detached = settings.Cluster.Detach;
  try
  {
    std::string list;
    std::vector<int> numbers;
    for (const Task &task : tasks)
    {
      list += task.ID + "\n";
      numbers.push_back(static_cast<int>(numbers.size()));
    }
    AtomicFile::Write(run.Path + "targets", list, "the job's target list");
    AtomicFile::Write(run.Path + kSettingsFile, settings.Text, "the job's settings");
    if (run.Detached)
    {
      AtomicFile::Write(run.Path + kDetachedFile, "", "the job's detached mark");
    }
    SlurmJob::WriteScript(run.Path, engine, std::filesystem::absolute(study.IDListPath()).string(),
                          static_cast<int>(study.Atlases().size()));
    SubmitArrays(run, numbers, settings.Cluster);
  }
  catch (const EngineError &)
  {
    SlurmJob::Cancel(run.Jobs);
    std::filesystem::remove_all(run.Path, error);
    if (madeBase)
    {
      std::filesystem::remove(base, error);
    }
    throw;
  }
  return run;
}

/*
 * SubmitArrays --
 *   Submits tasks (ascending task numbers) as one array job per stretch of
 *   the cluster's largest array size. With a throttle each array waits for
 *   the one before it, so that the throttle holds for the whole run.
 */
void ClusterRun::SubmitArrays(JobRun &run, const std::vector<int> &tasks,
                              const ClusterSettings &settings)
{
  const int largest = SlurmJob::MaxArraySize();
  std::string previous;
  for (std::size_t first = 0; first < tasks.size();)
  {
    const int offset = tasks[first] / largest * largest;
    std::vector<int> indices;
    std::size_t next = first;
    for (; next < tasks.size() && tasks[next] < offset + largest; ++next)
    {
      indices.push_back(tasks[next] - offset);
    }
    const SlurmJob job = SlurmJob::Submit(run.Path, offset, indices, settings,
                                          settings.MaxRunningTasks,
                                          settings.MaxRunningTasks > 0 ? previous : "");
    run.Jobs.push_back(job);
    std::ofstream jobs(run.Path + kJobsFile, std::ios::app);
    jobs << job.ID() << " " << offset << "\n";
    jobs.close();
    if (!jobs)
    {
      throw EngineError(run.Path + kJobsFile + ": the job's record cannot be written.");
    }
    previous = job.ID();
    first = next;
  }
}

/*
 *----------------------------------------------------------------------
 *
 * Follow --
 *
 *	Waits for every task of run, submits the failed ones again while
 *	tries remain, marks the folder as reported and reports the outcome.
 *
 *----------------------------------------------------------------------
 */

ClusterRun::Outcome ClusterRun::Follow(JobRun &run, const JobSettings &settings,
                                       process::EndingSignals &signals)
{
  const auto started = Clock::now();
  do
  {
    this->WaitForTasks(run, settings.StepsPerTask, signals);
  } while (this->Retry(run, settings.Cluster));
  AtomicFile::Write(run.Path + kEndedFile, "", "the job's ended mark");
  // SLURM's own output files are kept only when SLURM said something.
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(run.Path, error))
  {
    if (entry.path().extension() == ".out" && entry.is_regular_file(error) &&
        entry.file_size(error) == 0)
    {
      std::filesystem::remove(entry.path(), error);
    }
  }
  const int failed = this->ReportFailures(run);
  if (failed > 0)
  {
    throw EngineError(std::to_string(failed) + " of " + std::to_string(run.Tasks.size()) +
                      " targets failed in SLURM " + JobNames(run.Jobs) +
                      "; the segmentations of the others are written.");
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f",
                std::chrono::duration<double>(Clock::now() - started).count());
  messages_ << kProgram << ": SLURM " << JobNames(run.Jobs) << " segmented every target in "
            << text << " s.\n"
            << std::flush;
  return Outcome::Done;
}

/*
 *----------------------------------------------------------------------
 *
 * WaitForTasks --
 *
 *	Polls the job folder until every task has ended, reporting the job's
 *	progress, and looks at the queue every few polls for tasks that left
 *	it without a status and for the reasons why tasks wait.
 *
 * Side effects:
 *	Ends the process, after cancelling the job unless a hang-up ends a
 *	detached job's follower, when an ending signal arrived; throws
 *	EngineError when the controller stopped answering.
 *
 *----------------------------------------------------------------------
 */

void ClusterRun::WaitForTasks(JobRun &run, int stepsPerTask, process::EndingSignals &signals)
{
  ProgressReporter progress(progress_);
  progress.Start("SlurmArrayJob", "Segmenting " + std::to_string(run.Tasks.size()) +
                                    " images as SLURM " + JobNames(run.Jobs));
  QueueWatch queue;
  queue.LostAfter =
    std::chrono::duration<double>(IsShared(run.Path) ? kLostAfterShared : kLostAfterLocal);
  for (int poll = 0;; ++poll)
  {
    if (const int signal = process::EndingSignals::Arrived())
    {
      signals.Restore();
      if (signal == SIGHUP && run.Detached)
      {
        messages_ << kProgram << ": " << strsignal(signal) << ": SLURM " << JobNames(run.Jobs)
                  << " goes on; run the engine again on this study to follow it.\n"
                  << std::flush;
        process::EndingSignals::EndBy(signal);
      }
      CancelAndStop(run, signal);
    }
    if (this->ReadTaskFiles(run, stepsPerTask, progress))
    {
      break;
    }
    if (poll % kPollsPerQueueLook == 0)
    {
      this->LookAtQueue(run, queue);
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  progress.End();
}

/*
 * ReadTaskFiles --
 *   Lists the job folder once and marks each task whose status file has
 *   appeared as ended, naming the segmentation and the similarities of a
 *   successful one; reads the progress of a bounded number of running
 *   tasks; reports the job's share done. Returns true when every task has
 *   ended.
 */
bool ClusterRun::ReadTaskFiles(JobRun &run, int stepsPerTask, ProgressReporter &progress)
{
  std::set<int> statuses;
  static const std::regex status("task-([0-9]+)\\.status");
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(run.Path, error))
  {
    const std::string name = entry.path().filename().string();
    std::smatch match;
    int number = 0;
    if (std::regex_match(name, match, status) &&
        std::from_chars(name.data() + match.position(1), name.data() + name.size() - 7, number)
            .ec == std::errc())
    {
      statuses.insert(number);
    }
  }
  std::size_t ended = 0;
  double sum = 0.0;
  std::vector<std::size_t> running;
  for (std::size_t i = 0; i < run.Tasks.size(); ++i)
  {
    Task &task = run.Tasks[i];
    const int number = static_cast<int>(i);
    if (!task.Ended)
    {
      // A failure counts once the queue no longer holds the task: SLURM
      // may have put it back after its node failed, and its next run
      // replaces the status.
      const std::string status =
        statuses.count(number) ? Trim(ReadText(SlurmJob::StatusPath(run.Path, number))) : "";
      task.Failure = status.empty() || status == "0" ? 0 : std::atoi(status.c_str());
      task.Failure = status.empty() || status == "0" || task.Failure != 0 ? task.Failure : -1;
      if (status == "0")
      {
        task.Ended = true;
        task.Status = 0;
        messages_ << SimilarityLines(ReadText(SlurmJob::LogPath(run.Path, number))) << kProgram
                  << ": wrote " << task.SegmentationPath << "\n"
                  << std::flush;
      }
    }
    if (!task.Ended && task.Running)
    {
      running.push_back(i);
    }
  }
  // A bounded number of progress files, taking turns among the running
  // tasks from one poll to the next.
  const std::size_t reads = std::min(running.size(), kProgressReadsPerPoll);
  for (std::size_t n = 0; n < reads; ++n)
  {
    const std::size_t i = running[(run.ProgressTurn + n) % running.size()];
    run.Tasks[i].Fraction =
      TaskFraction(ReadText(SlurmJob::ProgressPath(run.Path, static_cast<int>(i))), stepsPerTask);
  }
  run.ProgressTurn += reads;
  for (const Task &task : run.Tasks)
  {
    ended += task.Ended;
    sum += task.Ended ? 1.0 : task.Fraction;
  }
  progress.Progress(sum / run.Tasks.size());
  return ended == run.Tasks.size();
}

/*
 * LookAtQueue --
 *   Notes which tasks run, marks as ended (without a status) each task
 *   that has been missing from the queue, or ended there, for the lost
 *   time, tells of running tasks that SLURM put back into the queue and
 *   why they wait, and tells why tasks wait when the reasons change.
 *   Throws EngineError when squeue has not answered for the controller's
 *   time; the job goes on, and a later run follows it.
 */
void ClusterRun::LookAtQueue(JobRun &run, QueueWatch &queue)
{
  const auto tasks = SlurmJob::Queue(run.Jobs);
  const auto now = Clock::now();
  if (!tasks)
  {
    if (!queue.Silent)
    {
      queue.Silent = true;
      queue.SilentSince = now;
    }
    if (now - queue.SilentSince > std::chrono::duration<double>(kControllerSeconds))
    {
      throw EngineError("the SLURM controller has not answered squeue for " +
                        std::to_string(int(kControllerSeconds)) + " s; SLURM " +
                        JobNames(run.Jobs) + " may still run: run the engine again on this study "
                        "to follow it, or cancel it with scancel " + JobIDs(run.Jobs) +
                        "; its folder is " + run.Path);
    }
    return;
  }
  queue.Silent = false;
  std::map<std::string, int> reasons;
  int waiting = 0;
  // The tasks put back into the queue that are not yet told, and the
  // reasons why those wait.
  int requeued = 0;
  int requeuedUnknown = 0;
  std::map<std::string, int> requeuedReasons;
  for (std::size_t i = 0; i < run.Tasks.size(); ++i)
  {
    Task &task = run.Tasks[i];
    const auto found = tasks->find(static_cast<int>(i));
    const bool active = found != tasks->end() && !SlurmJob::IsEnded(found->second.State);
    // SLURM gives the reason "None" while it has not yet looked at a task.
    const std::string reason = found == tasks->end() || found->second.Reason == "None"
                                 ? ""
                                 : found->second.Reason;
    if (found != tasks->end())
    {
      task.LastState =
        found->second.State + (!active && !reason.empty() ? " (" + reason + ")" : "");
    }
    const bool running = active && found->second.State == "RUNNING";
    const bool queued = active && (found->second.State == "PENDING" ||
                                   found->second.State.rfind("REQUEUE", 0) == 0 ||
                                   found->second.State == "SUSPENDED");
    if (task.Running && queued && !task.Ended)
    {
      task.Requeued = true;
      task.RequeueTold = false;
    }
    task.Running = running;
    if (task.Requeued && !task.RequeueTold && !task.Ended)
    {
      ++requeued;
      requeuedUnknown += queued && reason.empty();
      if (queued && !reason.empty())
      {
        ++requeuedReasons[reason];
      }
    }
    if (queued && !task.Ended)
    {
      ++waiting;
      if (found->second.Reason != "None")
      {
        ++reasons[NodeTrouble(found->second) ? found->second.State + " (" + reason + ")"
                  : reason.empty()           ? found->second.State
                                             : reason];
      }
    }
    if (!task.Ended && !active && task.Failure != 0)
    {
      task.Ended = true;
      task.Status = task.Failure;
    }
    if (task.Ended || active)
    {
      task.Missing = false;
      continue;
    }
    if (!task.Missing)
    {
      task.Missing = true;
      task.MissingSince = now;
    }
    else if (now - task.MissingSince > queue.LostAfter)
    {
      task.Ended = true;
    }
  }
  // The tasks put back are told with their reasons, for which the next
  // look waits once when SLURM has not yet given them.
  if (requeued > 0 && (requeuedUnknown == 0 || queue.RequeueDeferred))
  {
    const bool one = requeued == 1;
    messages_ << kProgram << ": SLURM put " << requeued << " running task" << (one ? "" : "s")
              << " back into the queue (" << (one ? "its node failed, or it was requeued"
                                                   : "their node failed, or they were requeued")
              << ")"
              << (requeuedReasons.empty()
                    ? std::string()
                    : (one ? ", where it waits: " : ", where they wait: ") +
                        CountedReasons(requeuedReasons))
              << "; a task that runs again writes nothing when its first run has ended.\n"
              << std::flush;
    for (Task &task : run.Tasks)
    {
      task.RequeueTold = task.RequeueTold || task.Requeued;
    }
  }
  queue.RequeueDeferred = requeued > 0 && requeuedUnknown > 0 && !queue.RequeueDeferred;
  std::string told;
  for (const auto &[reason, count] : reasons)
  {
    told += (told.empty() ? "" : ", ") + reason;
  }
  if (told != queue.Reasons)
  {
    queue.Reasons = told;
    if (!told.empty())
    {
      messages_ << kProgram << ": " << waiting << " of " << run.Tasks.size()
                << " tasks wait in the queue: " << CountedReasons(reasons) << "\n"
                << std::flush;
    }
  }
}

/*
 * Retry --
 *   Submits the tasks of run that failed again, each keeping its earlier
 *   log as task-<i>.try<k>.log, while they have had fewer than retries
 *   tries. Returns whether any was submitted.
 */
bool ClusterRun::Retry(JobRun &run, const ClusterSettings &settings)
{
  std::vector<int> again;
  int tries = 0;
  for (std::size_t i = 0; i < run.Tasks.size(); ++i)
  {
    const int number = static_cast<int>(i);
    const int earlier = EarlierTries(run.Path, number);
    if (run.Tasks[i].Status != 0 && earlier < settings.Retries)
    {
      const std::string log = SlurmJob::LogPath(run.Path, number);
      const std::string kept = run.Path + "task-" + std::to_string(number) + ".try" +
                               std::to_string(earlier + 1) + ".log";
      if (std::rename(log.c_str(), kept.c_str()) != 0 && errno != ENOENT)
      {
        continue;
      }
      std::remove(SlurmJob::StatusPath(run.Path, number).c_str());
      std::remove(SlurmJob::ProgressPath(run.Path, number).c_str());
      Task &task = run.Tasks[i];
      task.Ended = false;
      task.Status = -1;
      task.Failure = 0;
      task.Missing = false;
      task.Fraction = 0.0;
      task.Requeued = false;
      task.RequeueTold = false;
      again.push_back(number);
      tries = std::max(tries, earlier + 1);
    }
  }
  if (again.empty())
  {
    return false;
  }
  const std::size_t before = run.Jobs.size();
  SubmitArrays(run, again, settings);
  const std::vector<SlurmJob> added(run.Jobs.begin() + before, run.Jobs.end());
  messages_ << kProgram << ": " << again.size() << " failed target"
            << (again.size() == 1 ? " is" : "s are") << " submitted again as SLURM "
            << JobNames(added) << " (try " << tries + 1 << " of " << settings.Retries + 1
            << "; the earlier logs are kept as task-<i>.try<k>.log)\n"
            << std::flush;
  return true;
}

/*
 * ReportFailures --
 *   Names each task that did not end with status 0, with its log and the
 *   log's reason. Returns their number.
 */
int ClusterRun::ReportFailures(const JobRun &run)
{
  int failed = 0;
  for (std::size_t i = 0; i < run.Tasks.size(); ++i)
  {
    const Task &task = run.Tasks[i];
    if (task.Status == 0)
    {
      continue;
    }
    ++failed;
    const std::string log = SlurmJob::LogPath(run.Path, static_cast<int>(i));
    const std::string reason = FailureReason(ReadText(log));
    messages_ << kProgram << ": target " << task.ID << " failed "
              << (task.Status < 0 ? std::string("(its task ended without an exit status: killed, "
                                                "cancelled or its node failed)")
                                  : "(exit status " + std::to_string(task.Status) + ")")
              << "; log " << log << (reason.empty() ? "" : ": " + reason)
              << (task.Status < 0 && !task.LastState.empty()
                    ? " (SLURM's last state of it: " + task.LastState +
                        (task.Requeued ? ", after it had put the task back into the queue" : "") +
                        ")"
                    : "")
              << "\n"
              << std::flush;
  }
  return failed;
}

void ClusterRun::CancelAndStop(const JobRun &run, int signal)
{
  const std::string ids = JobNames(run.Jobs);
  messages_ << kProgram << ": " << strsignal(signal) << ": cancelling SLURM " << ids << "\n"
            << std::flush;
  bool gone = false;
  SlurmJob::Cancel(run.Jobs);
  // Wait until the node has ended the tasks, so that their temporary files
  // are gone when the engine ends.
  const auto deadline = Clock::now() + std::chrono::duration<double>(kControllerSeconds);
  while (!gone && Clock::now() < deadline)
  {
    const auto tasks = SlurmJob::Queue(run.Jobs);
    gone = tasks && std::all_of(tasks->begin(), tasks->end(), [](const auto &task) {
             return SlurmJob::IsEnded(task.second.State);
           });
    if (!gone)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }
  if (gone)
  {
    std::ofstream ended(run.Path + kEndedFile);
  }
  messages_ << kProgram << ": SLURM " << ids
            << (gone ? " is cancelled" : " could not be seen to end; check it with squeue")
            << "; the segmentations of tasks that ended stay in place.\n"
            << std::flush;
  process::EndingSignals::EndBy(signal);
}

} // namespace quilor
