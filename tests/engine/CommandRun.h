#ifndef CommandRun_h
#define CommandRun_h

// Runs a program as a child process and collects its exit status and what
// it wrote on its standard output and standard error.

#include <functional>
#include <string>
#include <vector>

namespace quilor
{

class CommandRun
{
public:
  int Status = -1; // the exit status, or -1 when the child did not exit normally
  std::string Out;
  std::string Err;

  // Returns the run of program with arguments (without the program name),
  // started in directory when it is not empty; inChild, when given, runs in
  // the child just before the program starts (to set a limit, say).
  static CommandRun Run(const std::string &program, const std::vector<std::string> &arguments,
                        const std::string &directory = "",
                        const std::function<void()> &inChild = {});
};

} // namespace quilor

#endif
