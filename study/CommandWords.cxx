// The words of a command line: options, operands and the common three.

#include "CommandWords.h"

namespace quilor
{

CommandWords CommandWords::Read(int argc, char **argv, const OptionReader &readOption)
{
  CommandWords words;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i)
  {
    const std::string word = argv[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-')
    {
      words.Operands.push_back(word);
      continue;
    }
    if (word == "--")
    {
      optionsEnded = true;
      continue;
    }
    if (word == "--help" || word == "-h" || word == "--version")
    {
      words.Asked = word == "--version" ? Version : Help;
      return words;
    }
    const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    const std::string problem = readOption ? readOption(word, next) : "unknown option " + word;
    if (!problem.empty())
    {
      words.Asked = Refused;
      words.Problem = problem;
      return words;
    }
  }
  return words;
}

} // namespace quilor
