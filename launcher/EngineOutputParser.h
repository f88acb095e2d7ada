#ifndef EngineOutputParser_h
#define EngineOutputParser_h

// Reads the engine's standard output as it comes, in pieces of any size,
// and follows its progress lines:
//   <filter-start><filter-name>N</filter-name><filter-comment>C</filter-comment></filter-start>
//   <filter-progress>F</filter-progress>      (F from 0 to 1)
//   <filter-end><filter-name>N</filter-name><filter-time>T</filter-time></filter-end>
// Names and comments are unescaped (&amp; &lt; &gt;). Every other line, and
// a line longer than kMaxLineLength, is no progress line and is left alone,
// unless the parser is asked to keep the other lines, for a reader of the
// engine's messages; what the parser keeps of a line is bounded by that
// length, whatever the input (no line ends, binary bytes).

#include <cstddef>
#include <string>
#include <vector>

namespace quilor
{

class EngineOutputParser
{
public:
  struct Progress
  {
    std::string Name; // the filter that runs or ran last; "" before the first
    std::string Comment; // what it does, as the engine says it
    double Fraction = 0; // how far it has come, 0 to 1
    bool Ended = false; // its end line has been read
  };

  // Reads 'size' bytes. Returns true when they changed the progress or
  // completed a line that is kept.
  bool Feed(const char *data, std::size_t size);

  // From now on, keeps each complete line that is no progress line (without
  // its line feed; an overlong one is cut to kMaxLineLength bytes) until
  // TakeOtherLines.
  void KeepOtherLines() { this->KeepOthers = true; }

  // Returns the lines kept since the last call, in their order, and forgets
  // them.
  std::vector<std::string> TakeOtherLines();

  const Progress &GetProgress() const { return this->Current; }

  // The number of progress lines read so far.
  unsigned long GetNumberOfProgressLines() const { return this->ProgressLines; }

  // The text for a status line: the comment, or the name when the engine
  // gave none; "" before the first filter.
  std::string GetMessage() const;

  static constexpr std::size_t kMaxLineLength = 4096;

private:
  // Takes one complete line without its line feed. Returns true when it
  // was a progress line that changed the progress.
  bool TakeLine(const std::string &line);

  std::string Line; // the line read so far, up to kMaxLineLength bytes
  bool Overlong = false; // the line read so far is longer than that
  bool KeepOthers = false;
  std::vector<std::string> Others; // kept lines not yet taken
  Progress Current;
  unsigned long ProgressLines = 0;
};

} // namespace quilor

#endif
