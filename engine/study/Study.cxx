#include "Study.h"

#include "EngineError.h"
#include "ImageIDListReader.h"
#include "StudyLayout.h"
#include "Trim.h"
#include "WholeNumber.h"

#include <limits>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quilor
{

namespace
{

std::string SizeText(const GridSize &size)
{
  return std::to_string(size[0]) + " x " + std::to_string(size[1]) + " x " +
         std::to_string(size[2]);
}

std::string IDText(const ImageID &id)
{
  return std::string(id.data());
}

// Returns the header name of id's pair with suffix in directory.
std::string HeaderName(const std::string &directory, const ImageID &id, const char *suffix)
{
  std::string name;
  if (!MakeDataFileName(directory, id, suffix, name))
  {
    throw EngineError(directory + ": the name of the file for ID " + IDText(id) +
                      " would be longer than " + std::to_string(kMaxPathLength) + " characters.");
  }
  return name;
}

// Throws when the pair of image has other dimensions than expected, which
// belong to the image reference: the first atlas image, or with ownImage the
// atlas's own image.
void CheckSize(const AnalyzeImage &image, const GridSize &expected, const std::string &reference,
               bool ownImage = false)
{
  if (image.Size() != expected)
  {
    throw EngineError(image.HeaderPath() + ": the image is " + SizeText(image.Size()) +
                      " voxels, but " + (ownImage ? "its atlas image " : "the first atlas image ") +
                      reference + " is " + SizeText(expected) +
                      (ownImage ? " voxels; a segmentation must have the dimensions of its image."
                                : " voxels; all images of a study must have the same "
                                  "dimensions (or registration must be on)."));
  }
}

// Throws when image does not lie on the grid of reference: its own image for
// a segmentation, else the first atlas image, which every image must share
// when nothing is registered.
void CheckGrid(const AnalyzeImage &image, const AnalyzeImage &reference, bool ownImage)
{
  if (&image == &reference)
  {
    return;
  }
  const std::string difference = GridDifference(reference.Geometry(), image.Geometry());
  if (difference.empty())
  {
    return;
  }
  throw EngineError(image.HeaderPath() + (ownImage ? ": the segmentation" : ": the image") +
                    " does not lie where " +
                    (ownImage ? "its atlas image " : "the first atlas image ") +
                    reference.HeaderPath() + " lies: " + difference +
                    (ownImage ? "; a segmentation must have the geometry of its image."
                              : "; without registration every image must lie on the first "
                                "atlas image's grid."));
}

} // namespace

int Study::ParseAtlasCount(const std::string &text)
{
  const std::string digits = Trim(text);
  int value = 0;
  if (!ReadWholeNumber(digits, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                       value))
  {
    throw EngineError("The atlas count \"" + text + "\" is not a whole number.");
  }
  return value;
}

Study Study::Open(const std::string &idListPath, const std::string &atlasCountText, bool sameGrid,
                  const std::string &onlyTarget)
{
  Study study;
  // A bare file name lies in the current directory.
  study.idListPath_ = idListPath.find_first_of("/\\") == std::string::npos ? "./" + idListPath
                                                                           : idListPath;
  if (!GetDataDirectory(study.idListPath_, study.dataDirectory_))
  {
    throw EngineError(idListPath + ": the path is longer than " + std::to_string(kMaxPathLength) +
                      " characters.");
  }
  std::vector<ImageID> ids;
  {
    ImageIDListReader reader(study.idListPath_);
    ImageID id;
    while (reader.Next(id))
    {
      ids.push_back(id);
    }
    if (!reader.Finish().empty())
    {
      throw EngineError(idListPath + ": " + reader.Problem());
    }
  }
  const int count = static_cast<int>(ids.size());
  const int atlasCount = ParseAtlasCount(atlasCountText);
  if (count < 2)
  {
    throw EngineError(idListPath + ": the ID list holds " + std::to_string(count) +
                      (count == 1 ? " ID" : " IDs") +
                      "; a study needs at least one atlas and one image to segment.");
  }
  if (atlasCount < 1 || atlasCount > count - 1)
  {
    throw EngineError("The atlas count " + std::to_string(atlasCount) + " lies outside 1 to " +
                      std::to_string(count - 1) + ": the ID list " + idListPath + " holds " +
                      std::to_string(count) +
                      " IDs, and at least one of them must be left to segment.");
  }

  std::set<std::string> seen;
  for (int i = 0; i < count; ++i)
  {
    const std::string id = IDText(ids[i]);
    if (id.size() != 2)
    {
      throw EngineError(idListPath + ": ID number " + std::to_string(i + 1) +
                        " is incomplete; the list must hold two-character IDs, each followed "
                        "by one line feed or one blank (carriage returns count as bytes).");
    }
    if (id.find_first_of("/\\") != std::string::npos)
    {
      throw EngineError(idListPath + ": the ID \"" + id + "\" holds a path separator.");
    }
    if (!seen.insert(id).second)
    {
      throw EngineError(idListPath + ": the ID " + id + " is listed more than once.");
    }
  }

  for (int i = 0; i < count; ++i)
  {
    const bool isAtlas = i < atlasCount;
    if (!isAtlas && !onlyTarget.empty() && IDText(ids[i]) != onlyTarget)
    {
      continue;
    }
    Entry entry{ IDText(ids[i]), HeaderName(study.dataDirectory_, ids[i], kSegmentationSuffix),
                 AnalyzeImage::Open(HeaderName(study.dataDirectory_, ids[i], kImageSuffix)),
                 std::nullopt };
    if (isAtlas)
    {
      entry.Segmentation = AnalyzeImage::Open(entry.SegmentationHeaderPath);
    }
    const AnalyzeImage &reference = i == 0 || !sameGrid ? entry.Image
                                                        : study.atlases_.front().Image;
    CheckSize(entry.Image, reference.Size(), reference.HeaderPath());
    CheckGrid(entry.Image, reference, false);
    if (entry.Segmentation)
    {
      CheckSize(*entry.Segmentation, entry.Image.Size(), entry.Image.HeaderPath(), true);
      CheckGrid(*entry.Segmentation, entry.Image, true);
    }
    else
    {
      for (const std::string &output :
           { entry.SegmentationHeaderPath, MakeImageFileName(entry.SegmentationHeaderPath) })
      {
        struct stat info;
        if (stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
          throw EngineError(output + ": a directory stands where the segmentation is to be "
                                     "written.");
        }
      }
    }
    (isAtlas ? study.atlases_ : study.targets_).push_back(std::move(entry));
  }

  if (access(study.dataDirectory_.c_str(), W_OK) != 0)
  {
    throw EngineError(study.dataDirectory_ +
                      ": the study directory cannot be written, so no segmentation can be "
                      "stored in it.");
  }
  return study;
}

} // namespace quilor
