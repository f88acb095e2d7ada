#ifndef RunRecord_h
#define RunRecord_h

// What the log shows of the last run, or of the run so far: the command,
// the check that ended it with its details, the targets as the engine
// reported them (similarity per atlas, written or failed with the task's
// log), how the engine ended with the last of its standard error, the time
// taken, and the segmentations, the volume table and the quality-control
// page that the run wrote.

#include "EngineRunner.h"
#include "StudyProgress.h"

#include <ctime>

#include <cstdint>
#include <string>
#include <vector>

namespace quilor
{

struct RunRecord
{
  struct Segmentation
  {
    std::string Header; // full path of <ID>_seg_000.hdr
    std::uint64_t HeaderSize = 0;
    std::string Image; // full path of <ID>_seg_000.img
    std::uint64_t ImageSize = 0;
  };

  std::string Started; // local time the run started, as text
  std::string Command; // the command text, without its tab and line end
  std::string FailedCheck; // the status line's message of the failed check
  std::string FailedDetail; // what it found, with full paths
  bool EngineRan = false;
  bool EngineRunning = false; // the record is of the run so far
  std::string ProgressMessage; // the message area's text while it runs
  StudyProgress Progress; // what the engine said of the targets
  EngineRunner::Outcome Outcome;
  std::vector<Segmentation> Segmentations;
  bool SegmentationsCut = false; // more existed than were listed
  std::string VolumeTablePath; // full path of the study's volume table, when present
  std::string QualityPagePath; // full path of the study's quality-control page, when present

  // Finds the segmentations among the IDs after the first 'atlasCount' of
  // the list 'idListPath' whose two files both exist, at most 'limit', and
  // the study's volume table and quality-control page where present. With
  // 'since' set (not zero), only the pairs that the engine marked as its
  // own and whose header was changed at or after 'since' count: those
  // that a run begun then wrote.
  void FindSegmentations(const std::string &idListPath, int atlasCount, std::size_t limit = 1000,
                         timespec since = timespec{ 0, 0 });

  // The record as the log shows it.
  std::string Format() const;

  // The engine's exit as one line: "exit status 0", "signal 15 (Terminated)".
  static std::string DescribeExit(const EngineRunner::Outcome &outcome);
};

} // namespace quilor

#endif
