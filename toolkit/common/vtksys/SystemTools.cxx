// SystemTools: the file-system operations of the launcher and the toolkit.
#include "vtksys/SystemTools.hxx"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vtksys
{

void SystemTools::ConvertToUnixSlashes(std::string &path)
{
  for (char &c : path)
  {
    if (c == '\\')
    {
      c = '/';
    }
  }
  // Stops at one character so that the root "/" survives: "a//" ends as "a", "//" as "/", and a
  // lone "\\" first becomes "/" and then stays.
  while (path.size() > 1 && path.back() == '/')
  {
    path.pop_back();
  }
}

std::string SystemTools::GetRealPath(const std::string &path)
{
  std::string result = path;
  // Given a null buffer, realpath allocates the resolved path itself, and the unique_ptr frees it
  // with std::free. On failure realpath returns null, and 'path' is kept as given.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (resolved)
  {
    result = resolved.get();
  }
  ConvertToUnixSlashes(result);
  return result;
}

bool SystemTools::FileExists(const std::string &filename, bool isFile)
{
  if (filename.empty() || access(filename.c_str(), R_OK) != 0)
  {
    return false;
  }
  // When 'isFile' is false, any readable entry counts, directories included.
  return !isFile || !FileIsDirectory(filename);
}

bool SystemTools::FileIsDirectory(const std::string &name)
{
  struct stat fs;
  return stat(name.c_str(), &fs) == 0 && S_ISDIR(fs.st_mode);
}

std::string SystemTools::GetFilenamePath(const std::string &filename)
{
  std::string fn = filename;
  // Trailing slashes go before the search, so "a/b/" gives "a" rather than "a/b".
  ConvertToUnixSlashes(fn);
  std::string::size_type slash = fn.rfind('/');
  if (slash == std::string::npos)
  {
    return "";
  }
  // For "/etc", rfind gives 0, so the root is returned rather than an empty prefix.
  if (slash == 0)
  {
    return "/";
  }
  return fn.substr(0, slash);
}

} // namespace vtksys
