// SystemTools: the file-system operations of the launcher and the toolkit.
#ifndef vtksys_SystemTools_hxx
#define vtksys_SystemTools_hxx

// The file-system operations that the launcher and the toolkit use.

#include <string>

namespace vtksys
{

class SystemTools
{
public:
  // Replaces every backslash by a forward slash and removes a trailing
  // slash, unless the path is the root "/" itself.
  static void ConvertToUnixSlashes(std::string &path);

  // Returns the absolute real path of 'path' (symbolic links resolved),
  // written with forward slashes and without a trailing slash unless it is
  // the root; when the operating system cannot resolve it, 'path' as given
  // with the same slash treatment.
  static std::string GetRealPath(const std::string &path);

  // Returns true when read access to 'filename' is granted and, when
  // 'isFile' is true, it is not a directory. Nothing is opened.
  static bool FileExists(const std::string &filename, bool isFile);
  static bool FileExists(const std::string &filename) { return FileExists(filename, false); }

  static bool FileIsDirectory(const std::string &name);

  // Returns the part of 'filename' before its last slash ("" when none;
  // "/" for a file in the root).
  static std::string GetFilenamePath(const std::string &filename);
};

} // namespace vtksys

#endif
