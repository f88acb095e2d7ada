#include "CommandRun.h"

#include "ScratchDirectory.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace quilor
{

CommandRun CommandRun::Run(const std::string &program, const std::vector<std::string> &arguments,
                           const std::string &directory, const std::function<void()> &inChild)
{
  const ScratchDirectory streams;
  const std::string outPath = streams.Path() + "out";
  const std::string errPath = streams.Path() + "err";

  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &argument : arguments)
  {
    argv.push_back(const_cast<char *>(argument.c_str()));
  }
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0)
  {
    throw std::runtime_error("fork failed");
  }
  if (child == 0)
  {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        (!directory.empty() && chdir(directory.c_str()) != 0))
    {
      _exit(127);
    }
    if (inChild)
    {
      inChild();
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
  {}
  CommandRun run;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ScratchDirectory::ReadFile(outPath);
  run.Err = ScratchDirectory::ReadFile(errPath);
  return run;
}

} // namespace quilor
