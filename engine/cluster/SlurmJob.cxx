// Submitting, watching and cancelling the engine's SLURM array jobs.
#include "SlurmJob.h"

#include "ChildProcess.h"
#include "EngineError.h"
#include "Trim.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace quilor
{

namespace
{

// SLURM's default largest array size.
constexpr int kDefaultMaxArraySize = 1001;

// Returns path with every % doubled, as sbatch's file name patterns want it.
std::string PatternText(const std::string &path)
{
  std::string text;
  for (char c : path)
  {
    text += c;
    if (c == '%')
    {
      text += '%';
    }
  }
  return text;
}

void WriteFile(const std::string &path, const std::string &text, mode_t mode)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file || chmod(path.c_str(), mode) != 0)
  {
    throw EngineError(path + ": the file cannot be written in the job folder.");
  }
}

using Captured = process::ChildProcess::Captured;

// Returns the run of one of SLURM's commands, found on PATH, with
// arguments; throws EngineError when it is not there or cannot be started.
Captured RunCommand(const std::string &program, const std::vector<std::string> &arguments)
{
  Captured run = process::ChildProcess::Capture(program, arguments, SlurmJob::kCommandSeconds);
  if (run.StartError == ENOENT)
  {
    throw EngineError(program + " is not on PATH.");
  }
  if (run.StartError != 0)
  {
    throw EngineError(program + " cannot be started: " + std::strerror(run.StartError));
  }
  return run;
}

// Returns the words of a SLURM command's failure for a message.
std::string Complaint(const Captured &run)
{
  const std::string text = Trim(run.Err.empty() ? run.Out : run.Err);
  return text.empty() ? "exit status " + std::to_string(run.Status) : text;
}

// Adds to indices the array indices of text: "7", or pending tasks that
// squeue did not split: "0-3", "4,6-7" or "[0-3%2]".
void AddIndices(const std::string &text, std::vector<int> &indices)
{
  const std::size_t begin = text.find_first_not_of('[');
  const std::size_t from = begin == std::string::npos ? 0 : begin;
  const std::size_t end = text.find_first_of("%]", from);
  std::istringstream pieces(text.substr(from, end == std::string::npos ? std::string::npos
                                                                       : end - from));
  for (std::string piece; std::getline(pieces, piece, ',');)
  {
    int low = 0;
    int high = 0;
    const char *first = piece.data();
    const char *last = piece.data() + piece.size();
    auto [stop, error] = std::from_chars(first, last, low);
    high = low;
    if (error == std::errc() && stop != last && *stop == '-')
    {
      std::from_chars(stop + 1, last, high);
    }
    for (int task = low; error == std::errc() && task <= high; ++task)
    {
      indices.push_back(task);
    }
  }
}

} // namespace

std::string SlurmJob::ShellQuote(const std::string &text)
{
  std::string quoted = "'";
  for (char c : text)
  {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string SlurmJob::LogPath(const std::string &folder, int task)
{
  return folder + "task-" + std::to_string(task) + ".log";
}

std::string SlurmJob::ProgressPath(const std::string &folder, int task)
{
  return folder + "task-" + std::to_string(task) + ".progress";
}

std::string SlurmJob::StatusPath(const std::string &folder, int task)
{
  return folder + "task-" + std::to_string(task) + ".status";
}

void SlurmJob::WriteScript(const std::string &folder, const std::string &engine,
                           const std::string &idList, int atlasCount)
{
  // The paths are quoted; the task's target is read from the list at run
  // time and only ever used as one quoted word. A task that SLURM runs
  // again (requeued after a node failure) waits for an earlier run of it
  // that may still go on, and writes nothing when that one succeeded.
  const std::string script =
    "#!/bin/sh\n"
    "# One task of a QUILOR_command array job: segments the target on line\n"
    "# task + 1 of the targets file, task being the array's offset (the one\n"
    "# argument) plus SLURM_ARRAY_TASK_ID, and records the engine's exit\n"
    "# status in task-<task>.status.\n"
    "engine=" +
    ShellQuote(engine) + "\n" + "ids=" + ShellQuote(idList) + "\n" +
    "atlases=" + std::to_string(atlasCount) + "\n" + "folder=" + ShellQuote(folder) + "\n" +
    "task=$((${1:?the array offset is missing} + ${SLURM_ARRAY_TASK_ID:?not run as a task of an "
    "array job}))\n"
    "exec 9>>\"$folder/task-$task.log\" >>\"$folder/task-$task.log\" 2>&1\n"
    "if command -v flock >/dev/null 2>&1; then flock 9; fi\n"
    "if [ \"$(cat \"$folder/task-$task.status\" 2>/dev/null)\" = 0 ]; then\n"
    "  echo \"QUILOR_command: task $task has run before (SLURM ran it again); it writes "
    "nothing now.\"\n"
    "  exit 0\n"
    "fi\n"
    "rm -f \"$folder/task-$task.status\"\n"
    "target=$(sed -n \"$((task + 1))p\" \"$folder/targets\")\n"
    "\"$engine\" \"$ids\" \"$atlases\" --target \"$target\" --job \"$folder\" "
    ">\"$folder/task-$task.progress\"\n"
    "status=$?\n"
    "echo \"$status\" >\"$folder/task-$task.status.new\" &&\n"
    "  mv -f \"$folder/task-$task.status.new\" \"$folder/task-$task.status\" &&\n"
    "  rm -f \"$folder/task-$task.progress\"\n"
    "exit \"$status\"\n";
  WriteFile(folder + "job.sh", script, 0755);
}

std::string SlurmJob::ArraySpec(const std::vector<int> &indices)
{
  std::string spec;
  for (std::size_t i = 0; i < indices.size();)
  {
    std::size_t j = i;
    while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1)
    {
      ++j;
    }
    spec += (spec.empty() ? "" : ",") + std::to_string(indices[i]) +
            (j > i ? "-" + std::to_string(indices[j]) : "");
    i = j + 1;
  }
  return spec;
}

SlurmJob SlurmJob::Submit(const std::string &folder, int offset, const std::vector<int> &indices,
                          const ClusterSettings &settings, int throttle,
                          const std::string &afterJob)
{
  std::vector<std::string> arguments{
    "--parsable", "--job-name=QUILOR_command",
    "--array=" + ArraySpec(indices) + (throttle > 0 ? "%" + std::to_string(throttle) : ""),
    "--chdir=" + folder, "--output=" + PatternText(folder) + "slurm-%A_%a.out"
  };
  if (!afterJob.empty())
  {
    arguments.push_back("--dependency=afterany:" + afterJob);
  }
  const std::vector<std::string> options = settings.JobOptions();
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(folder + "job.sh");
  arguments.push_back(std::to_string(offset));

  const Captured run = RunCommand("sbatch", arguments);
  if (run.TimedOut)
  {
    throw EngineError("sbatch did not answer within " + std::to_string(int(kCommandSeconds)) +
                      " s; is the SLURM controller running?");
  }
  // --parsable prints "jobid" or "jobid;cluster".
  const std::string id = Trim(run.Out.substr(0, run.Out.find(';')));
  if (run.Status != 0 || id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
  {
    throw EngineError("SLURM did not take the job: " + Complaint(run));
  }
  return SlurmJob(id, offset);
}

int SlurmJob::MaxArraySize()
{
  const Captured run = RunCommand("scontrol", { "show", "config" });
  std::istringstream lines(run.Out);
  for (std::string line; std::getline(lines, line);)
  {
    if (line.rfind("MaxArraySize", 0) == 0 && line.find('=') != std::string::npos)
    {
      const std::string value = Trim(line.substr(line.find('=') + 1));
      int size = 0;
      const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), size);
      if (error == std::errc() && size > 0)
      {
        return size;
      }
    }
  }
  return kDefaultMaxArraySize;
}

bool SlurmJob::IsEnded(const std::string &state)
{
  for (const char *name : { "COMPLETED", "CANCELLED", "FAILED", "TIMEOUT", "NODE_FAIL",
                            "PREEMPTED", "OUT_OF_MEMORY", "BOOT_FAIL", "DEADLINE", "REVOKED" })
  {
    if (state == name)
    {
      return true;
    }
  }
  return false;
}

std::optional<std::map<int, SlurmJob::TaskState>> SlurmJob::Queue(const std::vector<SlurmJob> &jobs)
{
  // One call per job: squeue refuses a whole list when one of its jobs has
  // left the controller's memory. A later job (a retry) overrides an
  // earlier one's view of a task. Every state is asked for: squeue leaves
  // ended tasks out by default, and a task that SLURM ended (FAILED,
  // CANCELLED, ...) would look the same as one that it lost.
  std::map<int, TaskState> tasks;
  for (const SlurmJob &job : jobs)
  {
    const Captured run =
      RunCommand("squeue", { "--noheader", "--array", "--states=all", "--jobs=" + job.ID(),
                             "--format=%F|%K|%T|%r" });
    if (run.Status != 0)
    {
      // A job that has left the controller's memory is no error.
      if (!run.TimedOut && run.Err.find("Invalid job id") != std::string::npos)
      {
        continue;
      }
      return std::nullopt;
    }
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);)
    {
      std::istringstream fields(line);
      std::string id;
      std::string index;
      TaskState state;
      std::getline(fields, id, '|');
      std::getline(fields, index, '|');
      std::getline(fields, state.State, '|');
      std::getline(fields, state.Reason);
      if (Trim(id) != job.ID())
      {
        continue;
      }
      std::vector<int> indices;
      AddIndices(Trim(index), indices);
      for (int task : indices)
      {
        tasks[job.Offset() + task] = { Trim(state.State), Trim(state.Reason) };
      }
    }
  }
  return tasks;
}

void SlurmJob::Cancel(const std::vector<SlurmJob> &jobs)
{
  std::vector<std::string> ids;
  for (const SlurmJob &job : jobs)
  {
    ids.push_back(job.ID());
  }
  if (!ids.empty())
  {
    RunCommand("scancel", ids);
  }
}

} // namespace quilor
