// RunRecord: the last run as the log shows it.

#include "RunRecord.h"

#include "ImageIDListReader.h"
#include "QualityPage.h"
#include "SegmentationWriter.h"
#include "StudyLayout.h"
#include "VolumeTable.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

namespace quilor
{

namespace
{

bool FileSize(const std::string &path, std::uint64_t &size, timespec *changed = nullptr)
{
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
  {
    return false;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  if (changed)
  {
    *changed = status.st_mtim;
  }
  return true;
}

// Returns whether a is earlier than b.
bool Before(const timespec &a, const timespec &b)
{
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Returns the study's volume table in dataDirectory: of the two flavours
// the one written last, or "" when there is neither.
std::string NewestVolumeTable(const std::string &dataDirectory)
{
  std::string newest;
  struct timespec newestTime = {};
  for (VolumeTable::Format format : { VolumeTable::Format::Tab, VolumeTable::Format::Comma })
  {
    const std::string path = dataDirectory + VolumeTable::FileName(format);
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        (newest.empty() || Before(newestTime, status.st_mtim)))
    {
      newest = path;
      newestTime = status.st_mtim;
    }
  }
  return newest;
}

} // namespace

void RunRecord::FindSegmentations(const std::string &idListPath, int atlasCount, std::size_t limit,
                                  timespec since)
{
  const bool anyTime = since.tv_sec == 0 && since.tv_nsec == 0;
  this->Segmentations.clear();
  this->SegmentationsCut = false;
  this->VolumeTablePath.clear();
  this->QualityPagePath.clear();
  std::string dataDirectory;
  if (!GetDataDirectory(idListPath, dataDirectory))
  {
    return;
  }
  std::uint64_t size = 0;
  const std::string page =
    dataDirectory + QualityPage::kFolder + "/" + QualityPage::kPage;
  this->VolumeTablePath = NewestVolumeTable(dataDirectory);
  this->QualityPagePath = FileSize(page, size) ? page : "";
  ImageIDListReader reader(idListPath);
  ImageID id;
  for (std::uint64_t i = 0; reader.Next(id); ++i)
  {
    if (i < static_cast<std::uint64_t>(atlasCount < 0 ? 0 : atlasCount))
    {
      continue;
    }
    Segmentation s;
    if (!MakeDataFileName(dataDirectory, id, kSegmentationSuffix, s.Header))
    {
      continue;
    }
    s.Image = MakeImageFileName(s.Header);
    timespec changed{};
    if (FileSize(s.Header, s.HeaderSize, &changed) && FileSize(s.Image, s.ImageSize) &&
        (anyTime || (!Before(changed, since) && SegmentationWriter::HasMarker(s.Header))))
    {
      if (this->Segmentations.size() == limit)
      {
        this->SegmentationsCut = true;
        return;
      }
      this->Segmentations.push_back(s);
    }
  }
}

std::string RunRecord::DescribeExit(const EngineRunner::Outcome &outcome)
{
  if (!outcome.Started)
  {
    return std::string("not started: ") + std::strerror(outcome.StartError);
  }
  if (outcome.Exited)
  {
    return "exit status " + std::to_string(outcome.ExitStatus);
  }
  if (outcome.Signal)
  {
    return "signal " + std::to_string(outcome.Signal) + " (" + strsignal(outcome.Signal) + ")";
  }
  return "unknown";
}

std::string RunRecord::Format() const
{
  std::ostringstream text;
  text << "Run started: " << this->Started << "\n";
  if (!this->FailedCheck.empty())
  {
    text << "Check failed: " << this->FailedCheck << "\n";
    if (!this->FailedDetail.empty())
    {
      text << this->FailedDetail << "\n";
    }
    text << "The engine was not started.\n";
    return text.str();
  }
  text << "Command: " << this->Command << "\n";
  if (!this->EngineRan)
  {
    return text.str();
  }
  if (this->EngineRunning)
  {
    text << "Engine running: " << this->ProgressMessage << "\n" << this->Progress.Format();
    return text.str();
  }
  const EngineRunner::Outcome &o = this->Outcome;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", o.Seconds);
  text << "Engine ended: " << DescribeExit(o) << "\n";
  if (o.Stopped)
  {
    text << (o.Killed ? "Stopped: SIGTERM, then SIGKILL after "
                      : "Stopped: SIGTERM to the engine's process group")
         << (o.Killed ? std::to_string(EngineRunner::kStopGrace.count() / 1000) + " seconds" : "")
         << "\n";
  }
  text << "Time taken: " << seconds << " s\n";
  text << this->Progress.Format();
  text << "Standard error of the engine";
  if (o.ErrorBytesDropped)
  {
    text << " (its last " << o.ErrorTail.size() << " bytes; " << o.ErrorBytesDropped
         << " earlier bytes not kept)";
  }
  text << ":\n";
  text << (o.ErrorTail.empty() ? std::string("(none)\n") : o.ErrorTail);
  if (!o.ErrorTail.empty() && o.ErrorTail.back() != '\n')
  {
    text << "\n";
  }
  if (o.Succeeded() || !this->Segmentations.empty())
  {
    text << (o.Succeeded() ? "Segmentations written: " : "Segmentations written by this run: ")
         << this->Segmentations.size()
         << (this->SegmentationsCut ? " (and more)" : "") << "\n";
    for (const Segmentation &s : this->Segmentations)
    {
      text << "  " << s.Header << " (" << s.HeaderSize << " bytes)\n";
      text << "  " << s.Image << " (" << s.ImageSize << " bytes)\n";
    }
    if (!this->VolumeTablePath.empty())
    {
      text << "Label volumes: " << this->VolumeTablePath << "\n";
    }
    if (!this->QualityPagePath.empty())
    {
      text << "Quality-control page: " << this->QualityPagePath << "\n";
    }
  }
  return text.str();
}

} // namespace quilor
