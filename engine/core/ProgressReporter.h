#ifndef ProgressReporter_h
#define ProgressReporter_h

// Writes the machine-readable progress lines of the engine, one whole line at
// a time and flushed after each, so that a program reading the stream sees
// every line as soon as it is written:
//   <filter-start><filter-name>N</filter-name><filter-comment>C</filter-comment></filter-start>
//   <filter-progress>F</filter-progress>          F from 0 to 1
//   <filter-end><filter-name>N</filter-name><filter-time>S</filter-time></filter-end>

#include <chrono>
#include <ostream>
#include <string>

namespace quilor
{

class ProgressReporter
{
public:
  explicit ProgressReporter(std::ostream &out)
      : out_(out)
  {}

  // Starts a step: writes its start line and a progress of 0.
  void Start(const std::string &name, const std::string &comment);

  // Writes the progress of the current step when it has grown by at least a
  // hundredth since the last line; fractions are clamped to 0..1.
  void Progress(double fraction);

  // Ends the current step: writes progress 1 (if not written yet) and the end
  // line with the seconds since Start.
  void End();

  // Returns a text with &, < and > replaced by their character entities.
  static std::string Escape(const std::string &text);

private:
  void WriteProgress(double fraction);

  std::ostream &out_;
  std::string name_;
  double reported_ = 0.0;
  std::chrono::steady_clock::time_point started_;
};

} // namespace quilor

#endif
