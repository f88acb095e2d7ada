#ifndef CommandWords_h
#define CommandWords_h

// The words of a command line as the project's commands read them: options
// may stand anywhere, "--" ends them, a lone "-" is an operand, and -h,
// --help and --version are every command's own.

#include <functional>
#include <string>
#include <vector>

namespace quilor
{

struct CommandWords
{
  // What the words ask for: to run on the operands, the help, the version,
  // or nothing, since a word is refused (Problem says why).
  enum Request
  {
    Run,
    Help,
    Version,
    Refused
  };
  Request Asked = Run;
  std::vector<std::string> Operands;
  std::string Problem;

  // Takes one option of a command's own: returns "" when it knows word,
  // else the problem; next() returns the word after it, "" at the end, for
  // an option's value.
  using OptionReader =
    std::function<std::string(const std::string &word, const std::function<std::string()> &next)>;

  // Returns what argv[1] to argv[argc - 1] ask for, read from the left: the
  // first help, version or refused word ends the reading. An option that
  // readOption does not know is refused as "unknown option <word>"; without
  // readOption, every option but the common three is.
  static CommandWords Read(int argc, char **argv, const OptionReader &readOption = nullptr);
};

} // namespace quilor

#endif
