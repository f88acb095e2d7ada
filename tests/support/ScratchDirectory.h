#ifndef ScratchDirectory_h
#define ScratchDirectory_h

// A fresh directory under the system's temporary folder, removed with all
// its contents when the object goes.

#include <map>
#include <string>

namespace quilor
{

class ScratchDirectory
{
public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory &) = delete;
  ScratchDirectory &operator=(const ScratchDirectory &) = delete;

  // The directory's path, ending in a slash.
  const std::string &Path() const { return path_; }

  // The directory's path without its trailing slash.
  std::string Folder() const { return path_.substr(0, path_.size() - 1); }

  // Returns the contents of every file below the directory, by path
  // relative to it (directories are listed with a trailing slash, and
  // named pipes and other files that are not regular with a trailing bar,
  // neither with contents), so that two calls show whether anything was
  // changed.
  std::map<std::string, std::string> Snapshot() const;

  // Returns the bytes of the file at path, or "" when it cannot be read.
  static std::string ReadFile(const std::string &path);

  // Writes bytes to the file at path, replacing it.
  static void WriteFile(const std::string &path, const std::string &bytes);

private:
  std::string path_;
};

} // namespace quilor

#endif
