// QUILOR_command with scheduler = slurm on the one-node cluster that the
// test fixture starts (SLURM_CONF names it): the same bytes as local mode,
// failed targets named with their logs while the others are written, a
// stop signal that cancels the job, settings that cannot reach a shell, and
// a clear error when SLURM cannot be reached.

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace quilor
{
namespace
{

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kTargets{ "09", "10", "11", "12" };
const std::string kAtlasCount = "8";

// Returns the output of a shell command line of the test's own.
std::string Shell(const std::string &command)
{
  std::string text;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
  {
    return text;
  }
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
  {
    text.append(buffer, got);
  }
  pclose(pipe);
  return text;
}

// A program started in the background with its output in files.
class Child
{
public:
  Child(const std::string &program, const std::vector<std::string> &arguments,
        const std::map<std::string, std::string> &environment = {})
  {
    std::vector<char *> argv{ const_cast<char *>(program.c_str()) };
    for (const std::string &argument : arguments)
    {
      argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0)
    {
      for (const auto &[name, value] : environment)
      {
        setenv(name.c_str(), value.c_str(), 1);
      }
      const int out = open(OutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      {
        _exit(127);
      }
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Child()
  {
    if (pid_ > 0 && !reaped_)
    {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Waits at most seconds for the end; returns false when it has not ended.
  bool Wait(double seconds)
  {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!reaped_)
    {
      if (waitpid(pid_, &status_, WNOHANG) == pid_)
      {
        reaped_ = true;
        elapsed_ = Clock::now() - started_;
      }
      else if (Clock::now() > deadline)
      {
        return false;
      }
      else
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    return true;
  }

  int ExitStatus() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  int Signal() const { return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }
  double Seconds() const { return elapsed_.count(); }
  pid_t Pid() const { return pid_; }
  std::string Out() const { return ScratchDirectory::ReadFile(OutPath()); }
  std::string Err() const { return ScratchDirectory::ReadFile(ErrPath()); }

  // Waits at most seconds until the standard error matches pattern;
  // returns the first match's first group, or "".
  std::string WaitForErr(const std::string &pattern, double seconds)
  {
    const std::regex expression(pattern);
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline)
    {
      std::smatch match;
      const std::string err = Err();
      if (std::regex_search(err, match, expression))
      {
        return match[1];
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

private:
  std::string OutPath() const { return streams_.Path() + "out"; }
  std::string ErrPath() const { return streams_.Path() + "err"; }

  ScratchDirectory streams_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  Clock::time_point started_;
  std::chrono::duration<double> elapsed_{};
};

// The small demo study, its last four images the targets, none of them
// segmented yet.
class DemoStudy
{
public:
  DemoStudy()
  {
    Child make(QUILOR_DEMO_STUDY_PATH, { scratch.Path() + "study", "--small" });
    EXPECT_TRUE(make.Wait(120) && make.ExitStatus() == 0) << make.Err();
    for (const std::string &id : kTargets)
    {
      std::remove(Segmentation(id).c_str());
      std::remove(SegmentationImage(id).c_str());
    }
  }
  std::string Dir() const { return scratch.Path() + "study/"; }
  std::string IDList() const { return Dir() + "ids.txt"; }
  // Returns an ID list of the same targets with the first three atlases
  // alone, for a run that registers fewer pairs.
  std::string ThreeAtlasIDList() const
  {
    std::string ids = "01\n02\n03\n";
    for (const std::string &id : kTargets)
    {
      ids += id + "\n";
    }
    ScratchDirectory::WriteFile(Dir() + "three.txt", ids);
    return Dir() + "three.txt";
  }
  std::string Segmentation(const std::string &id) const { return Dir() + id + "_seg_000.hdr"; }
  std::string SegmentationImage(const std::string &id) const { return Dir() + id + "_seg_000.img"; }
  std::string Image(const std::string &id) const { return Dir() + id + "_cbq_000.img"; }

  // Returns the names of the files in the study directory whose names hold
  // text.
  std::vector<std::string> FilesHolding(const std::string &text) const
  {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(Dir()))
    {
      const std::string name = entry.path().filename().string();
      if (name.find(text) != std::string::npos)
      {
        names.push_back(name);
      }
    }
    return names;
  }

  ScratchDirectory scratch;
};

// A copy of the engine with its own settings file beside it. The study's
// images are aligned already, so runs skip registration unless asked for
// it; the byte comparison with local mode registers.
class Engine
{
public:
  explicit Engine(const std::string &settings,
                  const std::string &registration = "registration = none\n")
  {
    std::filesystem::copy_file(QUILOR_ENGINE_PATH, Path());
    ScratchDirectory::WriteFile(folder.Path() + "QUILOR_command.conf", registration + settings);
  }
  std::string Path() const { return folder.Path() + "QUILOR_command.exe"; }

  ScratchDirectory folder;
};

// Returns the number of processes that run the program at path.
int ProcessesOf(const std::string &path)
{
  int count = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc"))
  {
    const std::string command = ScratchDirectory::ReadFile((entry.path() / "cmdline").string());
    count += command.c_str() == path;
  }
  return count;
}

// Returns the queue's lines for job (all its tasks), or "" when it has
// none left.
std::string QueueOf(const std::string &job)
{
  return Shell("squeue --noheader --array --jobs=" + job + " --format='%i %T' 2>/dev/null");
}

// Returns the ID of the job that run says it submitted, waiting at most
// 60 s for the line, or "".
std::string SubmittedJob(Child &run)
{
  return run.WaitForErr("submitted SLURM job ([0-9]+)", 60);
}

// Waits at most 60 s until a task of job runs; returns whether one does.
bool WaitUntilRunning(const std::string &job)
{
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (QueueOf(job).find("RUNNING") == std::string::npos && Clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return QueueOf(job).find("RUNNING") != std::string::npos;
}

// Checks progress text: one SlurmArrayJob step, rising to 1.
void CheckProgress(const std::string &text)
{
  std::istringstream lines(text);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_TRUE(std::regex_match(line, std::regex("<filter-start><filter-name>SlurmArrayJob"
                                                "</filter-name><filter-comment>Segmenting 4 "
                                                "images as SLURM job [0-9]+</filter-comment>"
                                                "</filter-start>")))
    << line;
  double last = -1;
  const std::regex progress("<filter-progress>([01]\\.[0-9]{4})</filter-progress>");
  std::smatch match;
  while (std::getline(lines, line) && std::regex_match(line, match, progress))
  {
    EXPECT_GE(std::stod(match[1]), last);
    last = std::stod(match[1]);
  }
  EXPECT_EQ(last, 1.0);
  EXPECT_TRUE(std::regex_match(line, std::regex("<filter-end><filter-name>SlurmArrayJob"
                                                "</filter-name><filter-time>[0-9.]+"
                                                "</filter-time></filter-end>")))
    << line;
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

// The one-target mode that the tasks run, without the cluster: it writes
// only its target, reads no other target's files, ignores scheduler =
// slurm, and refuses an ID that is not a target.
TEST(ClusterTest, OneTargetModeSegmentsOnlyItsTarget)
{
  DemoStudy study;
  const Engine engine("scheduler = slurm\n");
  ScratchDirectory::WriteFile(study.Image("12"), "broken after the check");
  Child run(engine.Path(), { study.IDList(), kAtlasCount, "--target", "10" },
            { { "PATH", "/nonexistent" } });
  ASSERT_TRUE(run.Wait(120));
  ASSERT_EQ(run.ExitStatus(), 0) << run.Err();
  EXPECT_NE(run.Err().find("segmenting 1 image in"), std::string::npos) << run.Err();
  EXPECT_EQ(study.FilesHolding("_seg_000.hdr").size(), 9u);
  EXPECT_FALSE(ScratchDirectory::ReadFile(study.SegmentationImage("10")).empty());

  const struct
  {
    std::vector<std::string> Arguments;
    int Status;
    std::string Words;
  } cases[] = {
    { { "--target", "03" }, 1, "\"03\" is not the ID of an image to segment" },
    { { "--target", "99" }, 1, "\"99\" is not the ID of an image to segment" },
    { { "--target", "12" }, 1, "12_cbq_000.img: the image file is too short" },
    { { "--only", "10" }, 2, "expected 2 arguments, got 4" },
    { { "--target" }, 2, "expected 2 arguments, got 3" },
  };
  for (const auto &bad : cases)
  {
    std::vector<std::string> arguments{ study.IDList(), kAtlasCount };
    arguments.insert(arguments.end(), bad.Arguments.begin(), bad.Arguments.end());
    Child refused(engine.Path(), arguments);
    ASSERT_TRUE(refused.Wait(60));
    EXPECT_EQ(refused.ExitStatus(), bad.Status) << refused.Err();
    EXPECT_NE(refused.Err().find(bad.Words), std::string::npos) << refused.Err();
  }
  EXPECT_EQ(study.FilesHolding("_seg_000.hdr").size(), 9u);
}

TEST(ClusterTest, SlurmModeWritesTheBytesOfLocalMode)
{
  // A short affine registration of three atlases: enough to show that its
  // results, too, are the same bytes whichever scheduler ran the target.
  const std::string registration = "registration = affine\nlevels = 1\niterations = 10\n";
  DemoStudy local;
  const Engine localEngine("", registration);
  Child localRun(localEngine.Path(), { local.ThreeAtlasIDList(), "3" });
  ASSERT_TRUE(localRun.Wait(240));
  ASSERT_EQ(localRun.ExitStatus(), 0) << localRun.Err();

  DemoStudy cluster;
  const Engine engine("scheduler = slurm\ncpus_per_task = 1\nmemory_per_task = 200M\n"
                      "time_limit = 10\n",
                      registration);
  Child run(engine.Path(), { cluster.ThreeAtlasIDList(), "3" });
  ASSERT_TRUE(run.Wait(240)) << run.Err();
  ASSERT_EQ(run.ExitStatus(), 0) << run.Err();
  CheckProgress(run.Out());
  for (const std::string &id : kTargets)
  {
    const std::string bytes = ScratchDirectory::ReadFile(cluster.SegmentationImage(id));
    EXPECT_FALSE(bytes.empty()) << id;
    EXPECT_EQ(bytes, ScratchDirectory::ReadFile(local.SegmentationImage(id))) << id;
    EXPECT_EQ(ScratchDirectory::ReadFile(cluster.Segmentation(id)),
              ScratchDirectory::ReadFile(local.Segmentation(id)))
      << id;
    EXPECT_NE(run.Err().find("wrote " + cluster.Segmentation(id)), std::string::npos);
    // Each task's similarity line, as its log has it, for the GUI's Log.
    std::smatch similarity;
    const std::string err = run.Err();
    ASSERT_TRUE(std::regex_search(err, similarity,
                                  std::regex("QUILOR_command: image " + id +
                                             ": similarity per atlas: [^\n]*\n")))
      << id;
    EXPECT_NE(localRun.Err().find(similarity[0]), std::string::npos) << similarity[0];
  }
  EXPECT_EQ(cluster.FilesHolding(".writing-"), std::vector<std::string>{});
  // The job folder is hidden and named like no result.
  const std::regex folder(" are in (" + cluster.Dir() +
                          "\\.quilor-jobs/[0-9]{8}-[0-9]{6}-[0-9]+/)");
  std::smatch match;
  const std::string err = run.Err();
  ASSERT_TRUE(std::regex_search(err, match, folder)) << err;
  const std::string jobs = match[1];
  for (int task = 0; task < 4; ++task)
  {
    EXPECT_EQ(ScratchDirectory::ReadFile(jobs + "task-" + std::to_string(task) + ".status"), "0\n");
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(jobs + "targets"), "09\n10\n11\n12\n");
}

TEST(ClusterTest, SettingsTextNeverReachesAShell)
{
  DemoStudy study;
  // Quotes, blanks, $( ) and % in the job folder's name are only a name.
  const std::string odd = "jobs 'it''s' \"$(touch INJECTED)\" `touch INJECTED` %a %j";
  const Engine engine("scheduler = slurm\njob_folder = " + odd +
                      "\nsbatch_options = --comment=a,b:c --nice=0\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(run.Wait(240)) << run.Err();
  ASSERT_EQ(run.ExitStatus(), 0) << run.Err();
  bool found = false;
  for (const auto &entry : std::filesystem::directory_iterator(study.Dir() + odd))
  {
    if (entry.path().filename() == "made")
    {
      continue; // the targets' records
    }
    EXPECT_EQ(ScratchDirectory::ReadFile((entry.path() / "task-3.status").string()), "0\n");
    EXPECT_FALSE(ScratchDirectory::ReadFile((entry.path() / "task-3.log").string()).empty());
    found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(Shell("find " + study.scratch.Path() + " " + engine.folder.Path() +
                  " -name INJECTED; find . -maxdepth 1 -name INJECTED"),
            "");
}

// A setting that must be refused before anything is submitted.
struct BadSetting
{
  const char *Name;
  std::string Text;
  std::string Words;
};

void PrintTo(const BadSetting &bad, std::ostream *out)
{
  *out << bad.Name;
}

class ClusterBadSettingTest : public ::testing::TestWithParam<BadSetting>
{};

TEST_P(ClusterBadSettingTest, IsRefusedWithNothingSubmitted)
{
  DemoStudy study;
  if (GetParam().Text.find("#remove 11") != std::string::npos)
  {
    std::remove(study.Image("11").c_str());
  }
  const auto before = study.scratch.Snapshot();
  const Engine engine(GetParam().Text);
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(run.Wait(60));
  EXPECT_EQ(run.ExitStatus(), 1) << run.Err();
  EXPECT_NE(run.Err().find(GetParam().Words), std::string::npos) << run.Err();
  EXPECT_EQ(study.scratch.Snapshot(), before) << "the study was changed";
}

const BadSetting kBadSettings[] = {
  { "UnknownScheduler", "scheduler = cloud\n", "the scheduler \"cloud\" is not allowed" },
  { "PartitionWithShell", "scheduler = slurm\npartition = a;touch x\n",
    "the partition \"a;touch x\" is not allowed" },
  { "AccountWithBlank", "scheduler = slurm\naccount = a b\n",
    "the account \"a b\" is not allowed" },
  { "CpusZero", "scheduler = slurm\ncpus_per_task = 0\n", "from 1 to 1024" },
  { "MemoryWord", "scheduler = slurm\nmemory_per_task = lots\n", "memory_per_task \"lots\"" },
  { "TimeWithShell", "scheduler = slurm\ntime_limit = 10$(id)\n", "time_limit \"10$(id)\"" },
  { "OptionWithShell", "scheduler = slurm\nsbatch_options = --comment=$(id)\n",
    "sbatch_options \"--comment=$(id)\"" },
  { "OptionNotAnOption", "scheduler = slurm\nsbatch_options = --nice=0 script.sh\n",
    "sbatch_options \"script.sh\"" },
  { "OptionOfTheEngine", "scheduler = slurm\nsbatch_options = --output=/tmp/x\n",
    "the engine sets the job's array" },
  { "ShortOptionOfTheEngine", "scheduler = slurm\nsbatch_options = -a1-3\n",
    "sbatch_options \"-a1-3\"" },
  { "JobFolderLikeAResult", "scheduler = slurm\njob_folder = 09_seg_000\n",
    "the job_folder \"09_seg_000\" is not allowed" },
  { "UnknownKey", "scheduler = slurm\nqueue = long\n", "the setting \"queue\" is unknown" },
  // Bad input fails as in local mode: nothing is submitted.
  { "MissingTargetImage", "scheduler = slurm\n#remove 11\n",
    "11_cbq_000.img: the file does not exist" },
};

INSTANTIATE_TEST_SUITE_P(Cases, ClusterBadSettingTest, ::testing::ValuesIn(kBadSettings),
                         [](const ::testing::TestParamInfo<BadSetting> &info) {
                           return std::string(info.param.Name);
                         });

TEST(ClusterTest, FailedTargetsAreNamedWithTheirLogsAndTheOthersWritten)
{
  DemoStudy study;
  // Held, so that the test can spoil a target after the check and cancel
  // another's task before they run.
  const Engine engine("scheduler = slurm\nsbatch_options = --hold\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(run);
  ASSERT_NE(job, "") << run.Err();
  ScratchDirectory::WriteFile(study.Image("10"), "short");
  Shell("scancel " + job + "_2");
  Shell("scontrol release " + job);
  ASSERT_TRUE(run.Wait(240)) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 1) << run.Err();
  const std::string err = run.Err();
  std::smatch match;
  ASSERT_TRUE(std::regex_search(err, match, std::regex(" are in (/[^\n]*/)\n"))) << err;
  const std::string folder = match[1];
  EXPECT_NE(err.find("target 10 failed (exit status 1); log " + folder + "task-1.log: " +
                     "QUILOR_command: " + study.Image("10") + ": the image file is too short"),
            std::string::npos)
    << err;
  EXPECT_NE(err.find("target 11 failed (its task ended without an exit status: killed, "
                     "cancelled or its node failed); log " +
                     folder + "task-2.log"),
            std::string::npos)
    << err;
  EXPECT_NE(err.find("QUILOR_command: 2 of 4 targets failed in SLURM job " + job +
                     "; the segmentations of the others are written."),
            std::string::npos)
    << err;
  for (const std::string id : { "09", "12" })
  {
    EXPECT_FALSE(ScratchDirectory::ReadFile(study.SegmentationImage(id)).empty()) << id;
    EXPECT_NE(err.find("wrote " + study.Segmentation(id)), std::string::npos) << id;
  }
  for (const std::string id : { "10", "11" })
  {
    EXPECT_EQ(ScratchDirectory::ReadFile(study.Segmentation(id)), "") << id;
    EXPECT_EQ(err.find("wrote " + study.Segmentation(id)), std::string::npos) << id;
  }
  EXPECT_EQ(study.FilesHolding(".writing-"), std::vector<std::string>{});
}

// The submitting engine holds the study's lock while its job runs: a second
// run is refused, naming it, while the job's tasks run inside the lock.
TEST(ClusterTest, StudyStaysLockedWhileItsJobRunsAndTheTasksRunInside)
{
  DemoStudy study;
  const Engine engine("scheduler = slurm\nsbatch_options = --hold\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(run);
  ASSERT_NE(job, "") << run.Err();
  const Engine local("");
  Child second(local.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(second.Wait(60)) << second.Err();
  EXPECT_EQ(second.ExitStatus(), 1);
  EXPECT_NE(second.Err().find("QUILOR_command: " + study.Dir() +
                              ": another engine is running on this study (pid " +
                              std::to_string(run.Pid()) + " on "),
            std::string::npos)
    << second.Err();
  Shell("scontrol release " + job);
  ASSERT_TRUE(run.Wait(240)) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
  EXPECT_EQ(ScratchDirectory::ReadFile(study.Dir() + ".quilor-lock"), "");
}

// Returns the pids of the processes that run the program at path for the
// target id.
std::vector<pid_t> ProcessesOfTarget(const std::string &path, const std::string &id)
{
  std::vector<pid_t> pids;
  for (const auto &entry : std::filesystem::directory_iterator("/proc"))
  {
    const std::string command = ScratchDirectory::ReadFile((entry.path() / "cmdline").string());
    const std::string target = std::string("\0--target\0", 10) + id + std::string("\0", 1);
    if (command.c_str() == path && command.find(target) != std::string::npos)
    {
      pids.push_back(std::stoi(entry.path().filename().string()));
    }
  }
  return pids;
}

TEST(ClusterTest, TaskKilledOnTheNodeIsNamed)
{
  DemoStudy study;
  const Engine engine("scheduler = slurm\npatch_radius = 5\nsearch_radius = 5\nthreads = 1\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(run);
  ASSERT_NE(job, "") << run.Err();
  std::vector<pid_t> task;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while ((task = ProcessesOfTarget(engine.Path(), "10")).empty() && Clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(task.size(), 1u) << QueueOf(job);
  kill(task[0], SIGKILL);
  // The other tasks would take minutes: cancel them once 10's status is in.
  const auto statusDeadline = Clock::now() + std::chrono::seconds(30);
  const std::string err = run.WaitForErr(" are in (/[^\n]*/)\n", 10);
  while (ScratchDirectory::ReadFile(err + "task-1.status").empty() && Clock::now() < statusDeadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Shell("scancel " + job + "_0 " + job + "_2 " + job + "_3");
  ASSERT_TRUE(run.Wait(120)) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 1) << run.Err();
  EXPECT_NE(run.Err().find("target 10 failed (exit status 137); log " + err + "task-1.log"),
            std::string::npos)
    << run.Err();
  // SLURM's own end of the cancelled tasks is named.
  for (const std::string id : { "09", "11", "12" })
  {
    EXPECT_TRUE(std::regex_search(run.Err(),
                                  std::regex("target " + id + " failed \\(its task ended without "
                                             "an exit status[^\n]*SLURM's last state of it: "
                                             "CANCELLED")))
      << id << run.Err();
  }
  EXPECT_EQ(QueueOf(job), "");
  EXPECT_EQ(study.FilesHolding(".writing-"), std::vector<std::string>{});
}

TEST(ClusterTest, StopSignalCancelsTheJob)
{
  DemoStudy study;
  // The widest patch and search on one thread keep every task busy for
  // minutes.
  const Engine engine("scheduler = slurm\npatch_radius = 5\nsearch_radius = 5\nthreads = 1\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(run);
  ASSERT_NE(job, "") << run.Err();
  ASSERT_TRUE(WaitUntilRunning(job)) << QueueOf(job);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  kill(run.Pid(), SIGTERM);
  ASSERT_TRUE(run.Wait(90)) << run.Err();
  EXPECT_EQ(run.Signal(), SIGTERM) << run.Err();
  EXPECT_NE(run.Err().find("cancelling SLURM job " + job), std::string::npos) << run.Err();
  EXPECT_NE(run.Err().find("SLURM job " + job + " is cancelled"), std::string::npos) << run.Err();
  EXPECT_EQ(QueueOf(job), "");
  EXPECT_EQ(study.FilesHolding(".writing-"), std::vector<std::string>{});
  EXPECT_EQ(study.FilesHolding("_seg_000").size(), 16u) << "only the atlases are segmented";
  // No task's engine is left running.
  EXPECT_EQ(ProcessesOf(engine.Path()), 0);
}

// Returns the job folder that a run's messages name.
std::string JobFolderOf(const std::string &err)
{
  std::smatch match;
  return std::regex_search(err, match, std::regex(" are in (/[^\n]*/)\n")) ? std::string(match[1])
                                                                          : "";
}

// Detached: the run submits, says so and ends with 0; a later run follows
// the job instead of submitting again, a hang-up ends that follower but not
// the job, and the next follower sees the job to its end.
TEST(ClusterJobLifeTest, DetachedJobIsFollowedByLaterRuns)
{
  DemoStudy study;
  const Engine engine("scheduler = slurm\ndetach = yes\nsbatch_options = --hold\n");
  Child submit(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(submit.Wait(60)) << submit.Err();
  EXPECT_EQ(submit.ExitStatus(), 0) << submit.Err();
  std::smatch match;
  const std::string err = submit.Err();
  ASSERT_TRUE(std::regex_search(err, match, std::regex("submitted as SLURM job ([0-9]+) with 4 "
                                                       "tasks; run the engine again on this "
                                                       "study to follow it, or cancel it with "
                                                       "scancel [0-9]+\\.")))
    << err;
  const std::string job = match[1];
  EXPECT_NE(QueueOf(job), "");
  EXPECT_EQ(ScratchDirectory::ReadFile(study.Dir() + ".quilor-lock"), "") << "the lock is free";

  Child hungUp(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_NE(hungUp.WaitForErr("SLURM job (" + job + ") of an earlier run, with 4 tasks, is "
                              "followed instead of submitting again",
                              60),
            "")
    << hungUp.Err();
  kill(hungUp.Pid(), SIGHUP);
  ASSERT_TRUE(hungUp.Wait(30)) << hungUp.Err();
  EXPECT_EQ(hungUp.Signal(), SIGHUP);
  EXPECT_NE(hungUp.Err().find("SLURM job " + job + " goes on"), std::string::npos)
    << hungUp.Err();
  EXPECT_NE(QueueOf(job), "") << "a hang-up cancelled a detached job";

  // A local run is refused while the job runs.
  const Engine local("");
  Child refused(local.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(refused.Wait(60));
  EXPECT_EQ(refused.ExitStatus(), 1);
  EXPECT_NE(refused.Err().find("SLURM job " + job + " of an earlier run still segments this "
                               "study"),
            std::string::npos)
    << refused.Err();

  Child follow(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_NE(follow.WaitForErr("SLURM job (" + job + ") of an earlier run", 60), "")
    << follow.Err();
  Shell("scontrol release " + job);
  ASSERT_TRUE(follow.Wait(240)) << follow.Err();
  EXPECT_EQ(follow.ExitStatus(), 0) << follow.Err();
  EXPECT_NE(follow.Err().find("SLURM job " + job + " segmented every target"), std::string::npos)
    << follow.Err();
  for (const std::string &id : kTargets)
  {
    EXPECT_FALSE(ScratchDirectory::ReadFile(study.SegmentationImage(id)).empty()) << id;
    EXPECT_NE(follow.Err().find("wrote " + study.Segmentation(id)), std::string::npos) << id;
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(JobFolderOf(err) + "jobs"), job + " 0\n")
    << "only the one job was submitted";
  EXPECT_TRUE(std::filesystem::exists(study.Dir() + "volumes.tsv"));

  // Every target is up to date now: nothing is submitted.
  Child again(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(again.Wait(60)) << again.Err();
  EXPECT_EQ(again.ExitStatus(), 0) << again.Err();
  EXPECT_NE(again.Err().find("4 of 4 targets are skipped"), std::string::npos) << again.Err();
  EXPECT_NE(again.Err().find("nothing is submitted"), std::string::npos) << again.Err();
}

// An engine killed while its job waits leaves the job to the next run,
// which follows it and submits nothing.
TEST(ClusterJobLifeTest, RunAfterAKilledEngineFollowsItsJob)
{
  DemoStudy study;
  const Engine engine("scheduler = slurm\nsbatch_options = --hold\n");
  Child killed(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(killed);
  ASSERT_NE(job, "") << killed.Err();
  kill(killed.Pid(), SIGKILL);
  ASSERT_TRUE(killed.Wait(10));
  EXPECT_NE(QueueOf(job), "");

  Child rerun(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_NE(rerun.WaitForErr("SLURM job (" + job + ") of an earlier run", 60), "") << rerun.Err();
  Shell("scontrol release " + job);
  ASSERT_TRUE(rerun.Wait(240)) << rerun.Err();
  EXPECT_EQ(rerun.ExitStatus(), 0) << rerun.Err();
  EXPECT_EQ(rerun.Err().find("submitted"), std::string::npos) << rerun.Err();
  for (const std::string &id : kTargets)
  {
    EXPECT_FALSE(ScratchDirectory::ReadFile(study.SegmentationImage(id)).empty()) << id;
  }
}

// A rerun after two failed targets segments those two only; a changed
// setting, or resume = no, segments every target again.
TEST(ClusterJobLifeTest, RerunSegmentsOnlyTheTargetsThatAreNotUpToDate)
{
  DemoStudy study;
  const std::string image10 = ScratchDirectory::ReadFile(study.Image("10"));
  const Engine engine("scheduler = slurm\nsbatch_options = --hold\n");
  Child first(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(first);
  ASSERT_NE(job, "") << first.Err();
  ScratchDirectory::WriteFile(study.Image("10"), "short");
  Shell("scancel " + job + "_2");
  Shell("scontrol release " + job);
  ASSERT_TRUE(first.Wait(240)) << first.Err();
  EXPECT_EQ(first.ExitStatus(), 1) << first.Err();
  EXPECT_NE(first.Err().find("2 of 4 targets failed"), std::string::npos) << first.Err();
  const std::string written09 = ScratchDirectory::ReadFile(study.SegmentationImage("09"));

  ScratchDirectory::WriteFile(study.Image("10"), image10);
  const Engine plain("scheduler = slurm\n");
  Child second(plain.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(second.Wait(240)) << second.Err();
  EXPECT_EQ(second.ExitStatus(), 0) << second.Err();
  EXPECT_NE(second.Err().find("2 of 4 targets are skipped"), std::string::npos) << second.Err();
  EXPECT_NE(second.Err().find(" with 2 tasks;"), std::string::npos) << second.Err();
  EXPECT_EQ(ScratchDirectory::ReadFile(JobFolderOf(second.Err()) + "targets"), "10\n11\n");
  for (const std::string &id : kTargets)
  {
    EXPECT_FALSE(ScratchDirectory::ReadFile(study.SegmentationImage(id)).empty()) << id;
  }

  const struct
  {
    const char *Settings;
    const char *Words;
  } reruns[] = {
    { "scheduler = slurm\n", "nothing is submitted" },
    { "scheduler = slurm\nresume = no\n", " with 4 tasks;" },
    { "scheduler = slurm\nmethod = majority\n", " with 4 tasks;" },
    { "scheduler = slurm\nmethod = majority\nthreads = 2\ncpus_per_task = 2\n",
      "nothing is submitted" },
  };
  for (const auto &rerun : reruns)
  {
    const Engine with(rerun.Settings);
    Child run(with.Path(), { study.IDList(), kAtlasCount });
    ASSERT_TRUE(run.Wait(240)) << run.Err();
    EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
    EXPECT_NE(run.Err().find(rerun.Words), std::string::npos) << rerun.Settings << run.Err();
  }
  // A segmentation written again (here with its own bytes) is out of date.
  ScratchDirectory::WriteFile(study.SegmentationImage("09"),
                              ScratchDirectory::ReadFile(study.SegmentationImage("09")));
  const Engine touched("scheduler = slurm\nmethod = majority\n");
  Child one(touched.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(one.Wait(240)) << one.Err();
  EXPECT_NE(one.Err().find(" with 1 task;"), std::string::npos) << one.Err();
  EXPECT_EQ(ScratchDirectory::ReadFile(JobFolderOf(one.Err()) + "targets"), "09\n");

  // An atlas's changed file makes every target out of date; the run keeps
  // only the newest job folders, its own among them.
  ScratchDirectory::WriteFile(study.Dir() + "01_seg_000.hdr",
                              ScratchDirectory::ReadFile(study.Dir() + "01_seg_000.hdr"));
  const Engine majority("scheduler = slurm\nmethod = majority\nkeep_job_folders = 2\n");
  Child atlas(majority.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(atlas.Wait(240)) << atlas.Err();
  EXPECT_NE(atlas.Err().find(" with 4 tasks;"), std::string::npos) << atlas.Err();
  std::vector<std::string> folders;
  for (const auto &entry : std::filesystem::directory_iterator(study.Dir() + ".quilor-jobs"))
  {
    folders.push_back(entry.path().filename().string());
  }
  std::sort(folders.begin(), folders.end());
  ASSERT_EQ(folders.size(), 3u) << "2 job folders and the records";
  EXPECT_EQ(folders[2], "made");
  EXPECT_EQ(study.Dir() + ".quilor-jobs/" + folders[1] + "/", JobFolderOf(atlas.Err()));
  EXPECT_NE(written09, "");
}

// A failed task is submitted again while tries remain; its first log is
// kept.
TEST(ClusterJobLifeTest, FailedTaskIsRetriedWithItsLogKept)
{
  DemoStudy study;
  const std::string image10 = ScratchDirectory::ReadFile(study.Image("10"));
  const Engine engine("scheduler = slurm\nretries = 2\nsbatch_options = --hold\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(run);
  ASSERT_NE(job, "") << run.Err();
  ScratchDirectory::WriteFile(study.Image("10"), "short");
  Shell("scontrol release " + job);
  // The retry is held too: mend the image before releasing it.
  const std::string retry = run.WaitForErr("1 failed target is submitted again as SLURM job "
                                           "([0-9]+) \\(try 2 of 3",
                                           120);
  ASSERT_NE(retry, "") << run.Err();
  ScratchDirectory::WriteFile(study.Image("10"), image10);
  Shell("scontrol release " + retry);
  ASSERT_TRUE(run.Wait(240)) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
  const std::string folder = JobFolderOf(run.Err());
  EXPECT_NE(ScratchDirectory::ReadFile(folder + "task-1.try1.log").find("the image file is too "
                                                                       "short"),
            std::string::npos);
  EXPECT_EQ(ScratchDirectory::ReadFile(folder + "task-1.status"), "0\n");
  EXPECT_FALSE(ScratchDirectory::ReadFile(study.SegmentationImage("10")).empty());
}

// The settings as read at submission hold for every task: an edit while
// the tasks wait changes nothing.
TEST(ClusterJobLifeTest, SettingsEditedWhileTasksWaitChangeNothing)
{
  DemoStudy study;
  const Engine engine("scheduler = slurm\nmethod = majority\nsbatch_options = --hold\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(run);
  ASSERT_NE(job, "") << run.Err();
  ScratchDirectory::WriteFile(engine.folder.Path() + "QUILOR_command.conf",
                              "registration = none\nscheduler = slurm\nmethod = patch\n");
  ScratchDirectory::WriteFile(study.Dir() + "QUILOR_command.conf", "patch_radius = 1\n");
  Shell("scontrol release " + job);
  ASSERT_TRUE(run.Wait(240)) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
  const std::string folder = JobFolderOf(run.Err());
  EXPECT_EQ(ScratchDirectory::ReadFile(folder + "settings.conf"),
            "registration = none\nscheduler = slurm\nmethod = majority\nsbatch_options = "
            "--hold\n");
  for (int task = 0; task < 4; ++task)
  {
    const std::string log = ScratchDirectory::ReadFile(folder + "task-" + std::to_string(task) +
                                                       ".log");
    EXPECT_NE(log.find("by majority voting"), std::string::npos) << log;
    EXPECT_NE(log.find("settings from " + folder + "settings.conf"), std::string::npos) << log;
  }
}

// More targets than the cluster's MaxArraySize (1001 by default) go into
// several arrays; max_running_tasks throttles each, and each waits for the
// one before, so the throttle holds for the run.
TEST(ClusterJobLifeTest, LargeStudySplitsIntoThrottledArrays)
{
  DemoStudy study;
  ASSERT_NE(Shell("scontrol show config").find("MaxArraySize            = 1001"),
            std::string::npos);
  // 1,500 targets: hard links to the pair of image 09 under new IDs.
  std::string ids = ScratchDirectory::ReadFile(study.IDList()).substr(0, 8 * 3);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  int made = 0;
  for (char first : letters)
  {
    for (char second : letters + "0123456789")
    {
      if (made == 1500)
        break;
      const std::string id{ first, second };
      for (const char *end : { ".hdr", ".img" })
      {
        std::filesystem::create_hard_link(study.Dir() + "09_cbq_000" + end,
                                          study.Dir() + id + "_cbq_000" + end);
      }
      ids += id + "\n";
      ++made;
    }
  }
  ScratchDirectory::WriteFile(study.IDList(), ids);
  const Engine engine("scheduler = slurm\ndetach = yes\nmax_running_tasks = 3\n"
                      "sbatch_options = --hold\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  ASSERT_TRUE(run.Wait(120)) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
  std::smatch match;
  const std::string err = run.Err();
  ASSERT_TRUE(std::regex_search(
    err, match, std::regex("submitted as SLURM jobs ([0-9]+) and ([0-9]+) with 1500 tasks")))
    << err;
  const std::string first = match[1];
  const std::string second = match[2];
  EXPECT_EQ(Shell("squeue --noheader --jobs=" + first + " --format=%i"), first + "_[0-1000%3]\n");
  const std::string waiting = Shell("squeue --noheader --jobs=" + second + " --format='%i %E'");
  EXPECT_EQ(waiting.rfind(second + "_[0-498%3] afterany:" + first, 0), 0u) << waiting;
  const std::string folder = JobFolderOf(err);
  EXPECT_EQ(ScratchDirectory::ReadFile(folder + "jobs"), first + " 0\n" + second + " 1001\n");
  Shell("scancel " + first + " " + second);
}

TEST(ClusterTest, UnreachableSchedulerIsAClearErrorInBoundedTime)
{
  DemoStudy study;
  const auto before = study.scratch.Snapshot();
  const Engine engine("scheduler = slurm\n");

  ScratchDirectory emptyPath;
  Child noSbatch(engine.Path(), { study.IDList(), kAtlasCount }, { { "PATH", emptyPath.Path() } });
  ASSERT_TRUE(noSbatch.Wait(30));
  EXPECT_EQ(noSbatch.ExitStatus(), 1);
  EXPECT_NE(noSbatch.Err().find("QUILOR_command: the scheduler is slurm, but sbatch is not on "
                                "PATH"),
            std::string::npos)
    << noSbatch.Err();

  // The same cluster's configuration with the controller on a port where
  // nothing listens.
  const char *conf = std::getenv("SLURM_CONF");
  ASSERT_NE(conf, nullptr);
  std::string text = ScratchDirectory::ReadFile(conf);
  text = std::regex_replace(text, std::regex("SlurmctldPort=[0-9]+"), "SlurmctldPort=9");
  ScratchDirectory down;
  ScratchDirectory::WriteFile(down.Path() + "slurm.conf", text);
  Child noController(engine.Path(), { study.IDList(), kAtlasCount },
                     { { "SLURM_CONF", down.Path() + "slurm.conf" } });
  ASSERT_TRUE(noController.Wait(150)) << "no answer after 150 s";
  EXPECT_LT(noController.Seconds(), 90.0);
  EXPECT_EQ(noController.ExitStatus(), 1);
  EXPECT_NE(noController.Err().find("QUILOR_command: SLURM did not take the job: sbatch: error: "),
            std::string::npos)
    << noController.Err();
  EXPECT_NE(noController.Err().find("Unable to contact slurm controller"), std::string::npos)
    << noController.Err();
  EXPECT_EQ(study.scratch.Snapshot(), before) << "the study was changed";
}

// Returns the number of job steps (slurmstepd processes) that the node of
// the cluster of conf runs.
int StepsOfCluster(const std::string &conf)
{
  int count = 0;
  const std::string nul(1, '\0');
  const std::string setting = nul + "SLURM_CONF=" + conf + nul;
  for (const auto &entry : std::filesystem::directory_iterator("/proc"))
  {
    const std::string name = ScratchDirectory::ReadFile((entry.path() / "comm").string());
    const std::string environment =
      nul + ScratchDirectory::ReadFile((entry.path() / "environ").string());
    count += name == "slurmstepd\n" && environment.find(setting) != std::string::npos;
  }
  return count;
}

// The node's slurmd of the test cluster, stopped for a test and started
// again, with the node back in service, however the test ends.
class StoppedNode
{
public:
  StoppedNode()
      : conf_(std::getenv("SLURM_CONF"))
  {
    folder_ = conf_.substr(0, conf_.rfind('/') + 1);
    const pid_t slurmd = std::atoi(ScratchDirectory::ReadFile(folder_ + "slurmd.pid").c_str());
    if (slurmd > 0 && kill(slurmd, SIGTERM) == 0)
    {
      for (int i = 0; i < 100 && kill(slurmd, 0) == 0; ++i)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    // The controller would notice after SlurmdTimeout; tell it now.
    Shell("scontrol update nodename=quilornode state=down reason=slurmd-stopped 2>&1");
  }
  void Start()
  {
    if (!started_)
    {
      started_ = true;
      Shell("slurmd -f \"$SLURM_CONF\" -N quilornode 2>&1");
      Shell("scontrol update nodename=quilornode state=resume 2>&1");
      const auto deadline = Clock::now() + std::chrono::seconds(60);
      while (Shell("sinfo -h -N -n quilornode -o %t").find("idle") != 0 &&
             Shell("sinfo -h -N -n quilornode -o %t").find("mix") != 0 && Clock::now() < deadline)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      // Once back, the node aborts the steps that it ran when it stopped,
      // and refuses as revoked a job's new credential that the controller
      // made in the same second as that abort: the task then fails at
      // once. SLURM's own wait before a requeued task starts again
      // (BeginTime) avoids that; a test that forces the start waits for
      // the old steps to end and for the next second.
      while (StepsOfCluster(conf_) > 0 && Clock::now() < deadline)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
  }
  ~StoppedNode() { Start(); }

private:
  std::string conf_;
  std::string folder_;
  bool started_ = false;
};

// Tasks whose node fails go back into the queue, which the engine tells
// with the reason why they wait; once the node is back every target is
// written, and a task that SLURM runs a second time after its first run
// ended writes nothing.
TEST(ClusterNodeTest, TasksOfAStoppedNodeAreRequeuedAndWriteOnce)
{
  DemoStudy study;
  // Tasks of half a minute or so, so that they run when the node stops.
  const Engine engine("scheduler = slurm\npatch_radius = 5\nsearch_radius = 5\nthreads = 1\n");
  Child run(engine.Path(), { study.IDList(), kAtlasCount });
  const std::string job = SubmittedJob(run);
  ASSERT_NE(job, "") << run.Err();
  ASSERT_TRUE(WaitUntilRunning(job)) << QueueOf(job);
  // The engine has seen them run.
  std::this_thread::sleep_for(std::chrono::seconds(6));
  {
    StoppedNode node;
    // SLURM holds a requeued task back for a while (BeginTime).
    EXPECT_NE(run.WaitForErr("(SLURM put [0-9] running tasks? back into the queue \\([^)]*\\), "
                             "where (it waits|they wait): BeginTime \\([0-9]\\))",
                             30),
              "")
      << run.Err() << QueueOf(job);
    node.Start();
    Shell("scontrol update jobid=" + job + " starttime=now 2>&1");
  }
  ASSERT_TRUE(run.Wait(240)) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
  for (const std::string &id : kTargets)
  {
    EXPECT_FALSE(ScratchDirectory::ReadFile(study.SegmentationImage(id)).empty()) << id;
  }
  // The second runs end too; each task's log shows one write.
  const auto queueDeadline = Clock::now() + std::chrono::seconds(120);
  while (QueueOf(job) != "" && Clock::now() < queueDeadline)
  {
    Shell("scontrol update jobid=" + job + " starttime=now 2>&1");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  EXPECT_EQ(QueueOf(job), "");
  const std::string folder = JobFolderOf(run.Err());
  for (int task = 0; task < 4; ++task)
  {
    const std::string log =
      ScratchDirectory::ReadFile(folder + "task-" + std::to_string(task) + ".log");
    std::size_t writes = 0;
    for (std::size_t at = log.find(": wrote "); at != std::string::npos;
         at = log.find(": wrote ", at + 1))
    {
      ++writes;
    }
    EXPECT_EQ(writes, 1u) << log;
  }
  EXPECT_EQ(study.FilesHolding(".writing-"), std::vector<std::string>{});
}

} // namespace
} // namespace quilor
