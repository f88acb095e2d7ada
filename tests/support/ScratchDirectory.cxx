// A fresh scratch directory for a test, removed with its contents.
#include "ScratchDirectory.h"

#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quilor
{

ScratchDirectory::ScratchDirectory()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "quilor-test-XXXXXX").string();
  // mkdtemp rewrites the Xs in pattern's own buffer, so pattern then names the directory it made.
  if (!mkdtemp(pattern.data()))
  {
    throw std::runtime_error("cannot make a scratch directory");
  }
  // Stored with a trailing slash, so Path() followed by a file name is a full path.
  path_ = pattern + "/";
}

ScratchDirectory::~ScratchDirectory()
{
  std::error_code ignored;
  // Restore permissions that a test took away, so that everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
  {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::map<std::string, std::string> ScratchDirectory::Snapshot() const
{
  std::map<std::string, std::string> files;
  // This iterator is built without an error code, so an unreadable folder makes Snapshot throw.
  for (const auto &entry : std::filesystem::recursive_directory_iterator(path_))
  {
    const std::string name = std::filesystem::relative(entry.path(), path_).string();
    if (entry.is_directory())
    {
      // A folder sub gives the key sub/ with no content, a pipe p gives p| and a file its bytes,
      // so a file and a folder of one name never collide.
      files[name + "/"] = "";
    }
    else if (!entry.is_regular_file())
    {
      files[name + "|"] = "";
    }
    else
    {
      files[name] = ReadFile(entry.path().string());
    }
  }
  return files;
}

std::string ScratchDirectory::ReadFile(const std::string &path)
{
  return ReadText(path);
}

void ScratchDirectory::WriteFile(const std::string &path, const std::string &bytes)
{
  // Binary mode keeps the bytes unchanged; the check after the write catches failures both to open
  // and to write.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  if (!file)
  {
    throw std::runtime_error("cannot write " + path);
  }
}

} // namespace quilor
