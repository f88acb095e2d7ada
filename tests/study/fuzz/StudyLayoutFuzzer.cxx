// Feeds arbitrary bytes to the study helpers: as the contents of an ID list
// file, as an ID list path, and cut in two as the pieces of an engine
// command line. Each result is checked against what the rules make of the
// same bytes; a difference aborts.

#include "StudyLayout.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace
{

void Check(bool condition, const char *what)
{
  if (!condition)
  {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// The file that holds the current input, in memory, under a path that the
// helpers open like any other.
const std::string &InputFile()
{
  static const std::string path = [] {
    const int fd = memfd_create("ids.txt", 0);
    if (fd < 0)
    {
      std::perror("memfd_create");
      std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

void WriteInput(const uint8_t *data, size_t size)
{
  const int fd = std::atoi(InputFile().c_str() + std::strlen("/proc/self/fd/"));
  Check(ftruncate(fd, 0) == 0, "ftruncate");
  size_t done = 0;
  while (done < size)
  {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    Check(n > 0, "pwrite");
    done += static_cast<size_t>(n);
  }
}

// The ID list as formatted extraction of chars reads it.
std::vector<std::string> ExtractIDs(const std::string &bytes)
{
  std::istringstream in(bytes);
  in.imbue(std::locale::classic());
  std::vector<std::string> ids;
  for (size_t i = 0; i < bytes.size() / 3; ++i)
  {
    std::string id;
    char c;
    if (in >> c)
    {
      id += c;
      if (in >> c)
      {
        id += c;
      }
    }
    ids.push_back(id);
  }
  return ids;
}

void CheckIDList(const std::string &bytes)
{
  const std::vector<quilor::ImageID> ids = quilor::ReadImageIDList(InputFile());
  const std::vector<std::string> expected = ExtractIDs(bytes);
  Check(ids.size() == expected.size(), "ID count is size / 3");
  for (size_t i = 0; i < ids.size(); ++i)
  {
    const std::string &want = expected[i];
    Check(ids[i][2] == '\0', "ID terminated");
    Check(std::memcmp(ids[i].data(), want.data(), want.size()) == 0, "ID characters");
    Check(want.size() == 2 || ids[i][want.size()] == '\0', "short ID terminated");
  }

  std::string directory;
  Check(quilor::GetDataDirectory("C:/study/ids.txt", directory), "data directory");
  for (size_t i = 0; i < ids.size() && i < 64; ++i)
  {
    std::string header;
    Check(quilor::MakeDataFileName(directory, ids[i], quilor::kSegmentationSuffix, header),
          "data file name fits");
    const std::string image = quilor::MakeImageFileName(header);
    Check(image.size() == header.size() && image.compare(image.size() - 3, 3, "img") == 0,
          "image file name");
  }
}

void CheckDataDirectory(const std::string &path)
{
  std::string directory = "stale";
  const bool made = quilor::GetDataDirectory(path, directory);
  Check(made == (path.size() <= quilor::kMaxPathLength), "long path refused");
  if (!made)
  {
    Check(directory.empty(), "refused output empty");
    return;
  }
  Check(path.compare(0, directory.size(), directory) == 0, "directory is a prefix");
  Check(directory.empty() || directory.back() == '/' || directory.back() == '\\',
        "directory ends in a separator");
  Check(path.find_first_of("/\\", directory.size()) == std::string::npos,
        "no separator after the directory");
}

void CheckCommandLine(const std::string &bytes)
{
  int count = 0;
  std::memcpy(&count, bytes.data(), std::min(bytes.size(), sizeof count));
  const std::string engine = bytes.substr(0, bytes.size() / 2);
  const std::string idList = bytes.substr(bytes.size() / 2);
  const std::string text = quilor::MakeEngineCommandLine(engine, idList, count);
  Check(text == "\"" + engine + "\" " + idList + " " + std::to_string(count) + "\t\n",
        "command text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  WriteInput(data, size);
  CheckIDList(bytes);
  CheckDataDirectory(bytes);
  CheckCommandLine(bytes);
  return 0;
}
