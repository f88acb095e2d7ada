#ifndef StudyLayout_h
#define StudyLayout_h

// The study layout on disk and the engine's command line.
//
// A study directory holds, for every image ID, the image pair
// <ID>_cbq_000.hdr/.img, for each atlas the segmentation pair
// <ID>_seg_000.hdr/.img, and a text file listing the IDs, atlases first.
// These helpers show no messages and change no widget; every path they take
// or give is at most kMaxPathLength characters, and a path that would be
// longer is refused (the function returns false and leaves its output empty).

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace quilor
{

// Longest path text, in characters, that the launcher handles.
constexpr std::size_t kMaxPathLength = 1023;

constexpr const char kEngineFileName[] = "QUILOR_command.exe";
constexpr const char kImageSuffix[] = "_cbq_000.hdr";
constexpr const char kSegmentationSuffix[] = "_seg_000.hdr";

// Two characters, none of them whitespace, and a terminator. An ID that
// received no characters because the list file ended early is empty ("").
using ImageID = std::array<char, 3>;

bool MakeEnginePath(const std::string &installationDirectory, std::string &enginePath);
bool GetDataDirectory(const std::string &idListPath, std::string &dataDirectory);
std::vector<ImageID> ReadImageIDList(const std::string &idListPath);
bool MakeDataFileName(const std::string &dataDirectory, const ImageID &id,
                      const char *suffix, std::string &headerFileName);
std::string MakeImageFileName(const std::string &headerFileName);
bool DataFileExists(const std::string &path);
std::string MakeEngineCommandLine(const std::string &enginePath,
                                  const std::string &idListPath, int atlasCount);

} // namespace quilor

#endif
