// TargetRecord: what made a target's segmentation, so that a later run can leave it.
#ifndef TargetRecord_h
#define TargetRecord_h

// A small text file per target in the job folders' base, made/<ID>, written
// by the task that segmented it: the engine's version, the settings that can
// change a segmentation, the identity (size, modification time, inode) of
// every atlas file and of the target's image, and the identity of the
// segmentation pair as written. A segmentation is up to date when its record
// says what a run would say now: any edit of a setting, an atlas, the image
// or the segmentation itself makes it out of date. The segmentation files
// themselves are not touched.

#include <string>

namespace quilor
{

class Study;

class TargetRecord
{
public:
  // Returns the part of a record that the study's atlases and
  // resultSettings (EngineSettings::ResultSettings) give, the same for
  // every target.
  static std::string Recipe(const Study &study, const std::string &resultSettings);

  // Writes the record of target id of study, just segmented, into base
  // (ending in '/'). Throws EngineError when it cannot be written.
  static void Write(const Study &study, const std::string &id, const std::string &recipe,
                    const std::string &base);

  // Returns whether the segmentation of target id of study is up to date by
  // its record in base.
  static bool UpToDate(const Study &study, const std::string &id, const std::string &recipe,
                       const std::string &base);

private:
  // Returns the record that target id would have now.
  static std::string Record(const Study &study, const std::string &id, const std::string &recipe);
  static std::string PathOf(const std::string &base, const std::string &id);
};

} // namespace quilor

#endif
