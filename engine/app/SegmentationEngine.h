#ifndef SegmentationEngine_h
#define SegmentationEngine_h

// The engine's whole run: check the study named by the command line, read
// the atlases, segment every other listed image and write its segmentation.
// Progress lines go to one stream and messages for a person to another.

#include "AnalyzeImage.h"

#include <ostream>
#include <string>
#include <vector>

namespace quilor
{

class SegmentationEngine
{
public:
  // Exit statuses of Run.
  static constexpr int kSuccess = 0;
  static constexpr int kFailure = 1;
  static constexpr int kUsage = 2;

  SegmentationEngine(std::ostream &progress, std::ostream &messages)
      : progress_(progress)
      , messages_(messages)
  {}

  // Runs the engine on arguments (the ID list path and the atlas count,
  // optionally followed by --target and the one ID to segment, and then by
  // --job and the job folder for a cluster job's task, without the program
  // name) with the settings file at settingsPath, which may be absent,
  // overridden by the user's and the study's (see
  // EngineSettings::SearchPath), or a task's job folder's settings alone;
  // or, for --check-settings and a file, only
  // checks that file. Returns kSuccess when every target was segmented (or
  // the file's settings are valid), kUsage for a wrong number of arguments
  // and kFailure for any other problem, after writing a message about it. A
  // study that fails its checks, or that another engine has locked
  // (StudyLock), is left as it was; a target to which no atlas could be
  // aligned, or whose segmentation pair the engine did not write
  // (SegmentationWriter::CheckReplaceable), is left unsegmented while the
  // others are written, and the run ends with kFailure. A registration that
  // fails for another reason than a poor match ends the run.
  int Run(const std::vector<std::string> &arguments, const std::string &settingsPath);

  // Writes the command lines that Run takes, and what it does, to out.
  static void WriteUsage(std::ostream &out);

private:
  // Returns the number of targets left unsegmented because no atlas could
  // be aligned to them or their place holds a pair that is not the engine's.
  std::size_t Segment(const std::vector<std::string> &arguments, const std::string &settingsPath);

  // Returns the intensities of image; a few voxels that are not numbers
  // become background with a message, more are refused with EngineError.
  Volume<float> ReadImage(const AnalyzeImage &image);

  std::ostream &progress_;
  std::ostream &messages_;
};

} // namespace quilor

#endif
