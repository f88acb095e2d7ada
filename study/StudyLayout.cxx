// The study layout helpers: engine path, folder part and data file names,
// the readable-file test and the engine command line.

#include "StudyLayout.h"

#include "ImageIDListReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>
#include <utility>

namespace quilor
{

namespace
{

// A path that the C library would read only up to an embedded NUL names
// another file than the caller meant; such a path is refused like an
// over-long one.
bool IsUsablePath(const std::string &path)
{
  return path.size() <= kMaxPathLength && path.find('\0') == std::string::npos;
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * MakeEnginePath --
 *
 *	Forms the engine's path from the installation directory: the
 *	directory text, a forward slash and the engine's file name.
 *
 * Results:
 *	True with the path in enginePath; false, with enginePath empty,
 *	when the path would be longer than kMaxPathLength.
 *
 *----------------------------------------------------------------------
 */

bool MakeEnginePath(const std::string &installationDirectory, std::string &enginePath)
{
  enginePath.clear();
  std::string path = installationDirectory;
  path += '/';
  path += kEngineFileName;
  if (path.size() > kMaxPathLength)
  {
    return false;
  }
  enginePath = std::move(path);
  return true;
}

/*
 *----------------------------------------------------------------------
 *
 * FolderPart --
 *
 *	Cuts a path right after its last separator, a forward slash or a
 *	backslash, whichever comes last; the separator stays.
 *
 * Results:
 *	The folder part, or "" when the path holds no separator.
 *
 *----------------------------------------------------------------------
 */

std::string FolderPart(const std::string &path)
{
  const std::string::size_type last = path.find_last_of("/\\");
  return last == std::string::npos ? "" : path.substr(0, last + 1);
}

/*
 *----------------------------------------------------------------------
 *
 * GetDataDirectory --
 *
 *	Cuts the ID list path right after its last separator, a forward
 *	slash or a backslash, whichever comes last; the separator stays.
 *
 * Results:
 *	True with the directory in dataDirectory, which is empty when the
 *	path holds no separator; false, with dataDirectory empty, when the
 *	path is longer than kMaxPathLength.
 *
 *----------------------------------------------------------------------
 */

bool GetDataDirectory(const std::string &idListPath, std::string &dataDirectory)
{
  dataDirectory.clear();
  if (idListPath.size() > kMaxPathLength)
  {
    return false;
  }
  dataDirectory = FolderPart(idListPath);
  return true;
}

/*
 *----------------------------------------------------------------------
 *
 * ReadImageIDList --
 *
 *	Reads the ID list file. The number of IDs is the file's size in
 *	bytes divided by 3, rounded down; each ID is then made of the next
 *	two characters that are not whitespace. Once the file has ended,
 *	every further ID receives no characters and stays empty; an ID that
 *	received only its first character keeps that one.
 *
 * Results:
 *	Exactly size / 3 IDs in file order; an empty list when the file
 *	cannot be opened, is not a regular file, or its path is refused.
 *
 *----------------------------------------------------------------------
 */

std::vector<ImageID> ReadImageIDList(const std::string &idListPath)
{
  ImageIDListReader reader(idListPath);
  std::vector<ImageID> ids;
  ids.reserve(static_cast<std::size_t>(reader.Count()));
  ImageID id;
  while (reader.Next(id))
  {
    ids.push_back(id);
  }
  return ids;
}

/*
 *----------------------------------------------------------------------
 *
 * MakeDataFileName --
 *
 *	Forms a data file's header name: the data directory, the ID's
 *	characters up to its terminator (none for an empty ID) and the
 *	suffix (nothing for a null suffix).
 *
 * Results:
 *	True with the name in headerFileName; false, with headerFileName
 *	empty, when the name would be longer than kMaxPathLength.
 *
 *----------------------------------------------------------------------
 */

bool MakeDataFileName(const std::string &dataDirectory, const ImageID &id, const char *suffix,
                      std::string &headerFileName)
{
  headerFileName.clear();
  std::string name = dataDirectory;
  for (std::size_t i = 0; i + 1 < id.size() && id[i] != '\0'; ++i)
  {
    name += id[i];
  }
  if (suffix)
  {
    name += suffix;
  }
  if (name.size() > kMaxPathLength)
  {
    return false;
  }
  headerFileName = std::move(name);
  return true;
}

/*
 *----------------------------------------------------------------------
 *
 * MakeImageFileName --
 *
 *	Forms the image file's name from its header file's name by
 *	overwriting the last three characters with "img".
 *
 * Results:
 *	The image file's name; an empty text when the header name is shorter
 *	than three characters or longer than kMaxPathLength.
 *
 *----------------------------------------------------------------------
 */

std::string MakeImageFileName(const std::string &headerFileName)
{
  if (headerFileName.size() < 3 || headerFileName.size() > kMaxPathLength)
  {
    return {};
  }
  std::string imageFileName = headerFileName;
  imageFileName.replace(imageFileName.size() - 3, 3, "img");
  return imageFileName;
}

/*
 *----------------------------------------------------------------------
 *
 * IsReadableFile --
 *
 *	Tests whether a path can be read as a file: read access to it is
 *	granted and it is not a directory. The file is not opened.
 *
 * Results:
 *	True when readable; false for a missing or unreadable path, a
 *	directory, or a refused path.
 *
 *----------------------------------------------------------------------
 */

bool IsReadableFile(const std::string &path)
{
  if (!IsUsablePath(path) || access(path.c_str(), R_OK) != 0)
  {
    return false;
  }
  struct stat status;
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

/*
 *----------------------------------------------------------------------
 *
 * MakeEngineCommandLine --
 *
 *	Forms the command that starts the engine: the engine path in double
 *	quotes, a blank, the ID list path as it is, a blank, the atlas count
 *	as a stream writes an int, a tab and the end of line.
 *
 * Results:
 *	The command text, line feed included.
 *
 *----------------------------------------------------------------------
 */

std::string MakeEngineCommandLine(const std::string &enginePath, const std::string &idListPath,
                                  int atlasCount)
{
  std::ostringstream command;
  command.imbue(std::locale::classic());
  command << '"' << enginePath << '"' << ' ' << idListPath << ' ' << atlasCount << '\t'
          << std::endl;
  return command.str();
}

} // namespace quilor
