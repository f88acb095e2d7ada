#ifndef StudyLayout_h
#define StudyLayout_h

// The study layout on disk and the engine's command line.
//
// A study directory holds, for every image ID, the image pair
// <ID>_cbq_000.hdr/.img, for each atlas the segmentation pair
// <ID>_seg_000.hdr/.img, and a text file listing the IDs, atlases first.
// These helpers show no messages and change no widget; every path they take
// or give is at most kMaxPathLength characters, and a path that would be
// longer is refused (a function that answers bool returns false and leaves its
// output empty; the others say below what they give instead).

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
// The folder of a study that keeps the true segmentations, where known.
constexpr const char kTruthFolder[] = "truth";

// Two characters, none of them whitespace, and a terminator. An ID that
// received no characters because the list file ended early is empty (""),
// one that received only its first character holds that one.
using ImageID = std::array<char, 3>;

// <installationDirectory>/QUILOR_command.exe; the slash is always a forward one.
bool MakeEnginePath(const std::string &installationDirectory, std::string &enginePath);

// Returns path up to and including its last '/' or '\\', whichever comes
// last: the folder part of a study's path, to which a file name is joined
// as it stands. A path without a separator gives "". No length is checked.
std::string FolderPart(const std::string &path);

// The ID list path's FolderPart. A path without a separator gives an empty
// directory and true.
bool GetDataDirectory(const std::string &idListPath, std::string &dataDirectory);

// Exactly (file size in bytes) / 3 IDs, each made of the next two characters
// that are not whitespace; IDs past the end of the file are empty. A file that
// cannot be opened, a directory or a refused path gives an empty list.
std::vector<ImageID> ReadImageIDList(const std::string &idListPath);

// dataDirectory + the ID's characters up to its terminator + suffix
// (kImageSuffix or kSegmentationSuffix).
bool MakeDataFileName(const std::string &dataDirectory, const ImageID &id, const char *suffix,
                      std::string &headerFileName);

// The header name with its last three characters replaced by "img". A name
// shorter than three characters or longer than kMaxPathLength gives "".
std::string MakeImageFileName(const std::string &headerFileName);

// True when read access to path is granted and it is not a directory (a
// regular file, or a named pipe or device that RegularFile then refuses by
// name). The file is not opened; a refused path is not readable.
bool IsReadableFile(const std::string &path);

// "\"<enginePath>\" <idListPath> <atlasCount>\t\n", the count written as an
// int in the classic locale. The ID list path is not quoted, so the caller
// refuses one that holds a blank.
std::string MakeEngineCommandLine(const std::string &enginePath, const std::string &idListPath,
                                  int atlasCount);

} // namespace quilor

#endif
