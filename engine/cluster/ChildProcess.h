#ifndef ChildProcess_h
#define ChildProcess_h

// Runs a program found on PATH with an argument vector (no shell), collects
// its standard output and standard error, and waits at most a given time:
// a program that takes longer is killed.

#include <string>
#include <vector>

namespace quilor
{

class ChildProcess
{
public:
  int Status = -1; // exit status; -1 when it did not exit normally
  bool TimedOut = false; // killed after the time allowed
  std::string Out;
  std::string Err;

  // Returns the run of program with arguments (without the program name),
  // which ends within seconds. Throws EngineError when program is not on
  // PATH or cannot be started.
  static ChildProcess Run(const std::string &program, const std::vector<std::string> &arguments,
                          double seconds);

  // Returns the full path of program on PATH, or "" when it is not there.
  static std::string FindOnPath(const std::string &program);
};

} // namespace quilor

#endif
