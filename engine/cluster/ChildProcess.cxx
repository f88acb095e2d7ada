// Running a helper program with bounded time and captured output.
#include "ChildProcess.h"

#include "EngineError.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quilor
{

namespace
{

class Pipe
{
public:
  Pipe()
  {
    if (pipe2(ends_, O_CLOEXEC) != 0)
    {
      throw EngineError(std::string("no pipe can be made: ") + std::strerror(errno));
    }
  }
  ~Pipe()
  {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe &) = delete;
  Pipe &operator=(const Pipe &) = delete;

  int Read() const { return ends_[0]; }
  int Write() const { return ends_[1]; }
  void CloseRead() { Close(ends_[0]); }
  void CloseWrite() { Close(ends_[1]); }

private:
  static void Close(int &end)
  {
    if (end >= 0)
    {
      close(end);
      end = -1;
    }
  }
  int ends_[2] = { -1, -1 };
};

} // namespace

std::string ChildProcess::FindOnPath(const std::string &program)
{
  const char *path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size())
  {
    std::size_t stop = folders.find(':', start);
    if (stop == std::string::npos)
    {
      stop = folders.size();
    }
    const std::string folder = stop == start ? "." : folders.substr(start, stop - start);
    const std::string candidate = folder + "/" + program;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
    {
      return candidate;
    }
    start = stop + 1;
  }
  return "";
}

ChildProcess ChildProcess::Run(const std::string &program,
                               const std::vector<std::string> &arguments, double seconds)
{
  const std::string executable = FindOnPath(program);
  if (executable.empty())
  {
    throw EngineError(program + " is not on PATH.");
  }
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &argument : arguments)
  {
    argv.push_back(const_cast<char *>(argument.c_str()));
  }
  argv.push_back(nullptr);

  Pipe out;
  Pipe err;
  const pid_t child = fork();
  if (child < 0)
  {
    throw EngineError(program + " cannot be started: " + std::strerror(errno));
  }
  if (child == 0)
  {
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0 || dup2(out.Write(), 1) < 0 || dup2(err.Write(), 2) < 0)
    {
      _exit(127);
    }
    execv(executable.c_str(), argv.data());
    _exit(127);
  }
  out.CloseWrite();
  err.CloseWrite();

  ChildProcess run;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(seconds));
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen)
  {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
    {
      run.TimedOut = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd fds[2] = { { outOpen ? out.Read() : -1, POLLIN, 0 },
                      { errOpen ? err.Read() : -1, POLLIN, 0 } };
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 200)));
    if (ready < 0 && errno != EINTR)
    {
      kill(child, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i)
    {
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
      {
        char buffer[4096];
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0)
        {
          (i == 0 ? run.Out : run.Err).append(buffer, static_cast<std::size_t>(got));
        }
        else if (got == 0 || errno != EINTR)
        {
          (i == 0 ? outOpen : errOpen) = false;
        }
      }
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR)
  {}
  run.Status = !run.TimedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

} // namespace quilor
