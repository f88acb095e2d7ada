// Writing and comparing the records of what made each target's segmentation.
#include "TargetRecord.h"

#include "AtomicFile.h"
#include "EngineError.h"
#include "QUILORVersion.h"
#include "StudyLayout.h"
#include "Study.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace quilor
{

namespace
{

// Returns "size:mtime:inode" of the file at path, or "missing".
std::string Identity(const std::string &path)
{
  // The identity joins the size, the modification time in seconds and nanoseconds, and the inode.
  // A rewrite within the same second still changes it, and so does a file replaced by another with
  // the same size and time.
  struct stat status;
  if (stat(path.c_str(), &status) != 0)
  {
    return "missing";
  }
  return std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec) + ":" + std::to_string(status.st_ino);
}

// Returns the identities of a header and its image file, for a record line.
std::string PairIdentity(const std::string &headerPath, const std::string &imagePath)
{
  return Identity(headerPath) + " " + Identity(imagePath);
}

// The result points into study.Targets(), or is null when id is not one of the study's targets.
const Study::Entry *TargetOf(const Study &study, const std::string &id)
{
  for (const Study::Entry &target : study.Targets())
  {
    if (target.ID == id)
    {
      return &target;
    }
  }
  return nullptr;
}

} // namespace

std::string TargetRecord::Recipe(const Study &study, const std::string &resultSettings)
{
  std::ostringstream text;
  // The engine version leads the recipe, so records written by another engine version never
  // compare equal.
  text << "engine " << QUILOR_VERSION_STRING << "\n";
  std::istringstream settings(resultSettings);
  for (std::string line; std::getline(settings, line);)
  {
    text << "setting " << line << "\n";
  }
  // The atlas count and each atlas's image and label identities are written in the study's order.
  // Since records are compared as text, reordering the atlases also makes every target out of
  // date.
  text << "atlases " << study.Atlases().size() << "\n";
  for (const Study::Entry &atlas : study.Atlases())
  {
    text << "atlas " << atlas.ID << " image "
         << PairIdentity(atlas.Image.HeaderPath(), atlas.Image.ImagePath()) << "\n";
    text << "atlas " << atlas.ID << " labels "
         << PairIdentity(atlas.Segmentation->HeaderPath(), atlas.Segmentation->ImagePath())
         << "\n";
  }
  return text.str();
}

std::string TargetRecord::PathOf(const std::string &base, const std::string &id)
{
  return base + "made/" + id;
}

std::string TargetRecord::Record(const Study &study, const std::string &id,
                                 const std::string &recipe)
{
  const Study::Entry *target = TargetOf(study, id);
  if (!target)
  {
    return "";
  }
  // The segmentation's image file is named from its header path. Both files' identities go into
  // the record, so an edit of either makes the target out of date.
  const std::string segmentationImage = MakeImageFileName(target->SegmentationHeaderPath);
  // The record is the shared recipe, then the target's own image line, then its segmentation line.
  return recipe + "target " + id + " image " +
         PairIdentity(target->Image.HeaderPath(), target->Image.ImagePath()) + "\n" +
         "segmentation " + PairIdentity(target->SegmentationHeaderPath, segmentationImage) + "\n";
}

void TargetRecord::Write(const Study &study, const std::string &id, const std::string &recipe,
                         const std::string &base)
{
  const std::string folder = base + "made";
  // An existing made folder is accepted, since many tasks of one job may each try to create it.
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
  {
    throw EngineError(folder + ": the folder of the targets' records cannot be made (" +
                      std::strerror(errno) + ").");
  }
  AtomicFile::Write(PathOf(base, id), Record(study, id, recipe), "the target's record");
}

bool TargetRecord::UpToDate(const Study &study, const std::string &id, const std::string &recipe,
                            const std::string &base)
{
  std::ifstream file(PathOf(base, id), std::ios::binary);
  if (!file)
  {
    // A target with no record file is never up to date, so it is segmented again.
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  const std::string record = Record(study, id, recipe);
  // An unknown target gives an empty record, which never counts as up to date. Otherwise, any byte
  // of difference from the stored text means out of date.
  return !record.empty() && text.str() == record;
}

} // namespace quilor
