#include "ProgressReporter.h"

#include <algorithm>
#include <cstdio>

namespace quilor
{

std::string ProgressReporter::Escape(const std::string &text)
{
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text)
  {
    switch (c)
    {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

void ProgressReporter::Start(const std::string &name, const std::string &comment)
{
  name_ = name;
  started_ = std::chrono::steady_clock::now();
  out_ << "<filter-start><filter-name>" << Escape(name) << "</filter-name><filter-comment>"
       << Escape(comment) << "</filter-comment></filter-start>\n"
       << std::flush;
  WriteProgress(0.0);
}

void ProgressReporter::Progress(double fraction)
{
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (fraction >= reported_ + 0.01 || (fraction == 1.0 && reported_ < 1.0))
  {
    WriteProgress(fraction);
  }
}

void ProgressReporter::End()
{
  Progress(1.0);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started_;
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", seconds.count());
  out_ << "<filter-end><filter-name>" << Escape(name_) << "</filter-name><filter-time>" << time
       << "</filter-time></filter-end>\n"
       << std::flush;
}

void ProgressReporter::WriteProgress(double fraction)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", fraction);
  out_ << "<filter-progress>" << text << "</filter-progress>\n" << std::flush;
  reported_ = fraction;
}

} // namespace quilor
