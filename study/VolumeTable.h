// The study's table of label volumes, volumes.tsv beside the segmentations.
#ifndef VolumeTable_h
#define VolumeTable_h

#include "LabelNameTable.h"
#include "LabelVolumes.h"
#include "StudyLayout.h"

#include <string>
#include <vector>

namespace quilor
{

class VolumeTable
{
public:
  static constexpr const char kTabFile[] = "volumes.tsv";
  static constexpr const char kCommaFile[] = "volumes.csv";

  enum class Format
  {
    Tab,
    Comma
  };

  // Returns the file name of the table in format.
  static const char *FileName(Format format);

  // The measured labels of one segmented target.
  struct Target
  {
    std::string ID;
    std::vector<LabelVolume> Volumes;
    // The subject's name from the study's subjects.tsv, or "".
    std::string Subject = std::string();
  };

  // Returns, in the order given, the label volumes of every target among
  // targetIds whose segmentation pair is present in dataDirectory. A
  // segmentation that cannot be read is left out and its reason added to
  // problems, saying so. Each gets its subject's name from the study's
  // subjects.tsv when the file is there; one that cannot be read adds its
  // reason to problems and leaves the names empty.
  static std::vector<Target> Measure(const std::string &dataDirectory,
                                     const std::vector<std::string> &targetIds,
                                     std::vector<std::string> &problems);

  // Writes the table of targets into dataDirectory: a heading line, then
  // one row per target and label other than 0, in the targets' order and
  // increasing label value, with the ID, the label value, its name from
  // names (empty without one), its voxel count and its volume in mm³, and
  // when any target has a subject's name, last, that name. Every
  // label that names holds gets a row, with 0 where a target lacks it. The
  // file is written under a hidden name and renamed into place, so a reader
  // sees the old table or the new one, never a part. Returns the path
  // written. Throws EngineError when the table cannot be written.
  static std::string Write(const std::string &dataDirectory, const std::vector<Target> &targets,
                           const LabelNameTable &names, Format format);
};

} // namespace quilor

#endif
