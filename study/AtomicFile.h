// Files replaced whole: written under a hidden name beside their own, flushed
// to the disk and renamed into place, so that a reader sees the old contents
// or the new, never a part.
#ifndef AtomicFile_h
#define AtomicFile_h

#include <string>

namespace quilor
{

class AtomicFile
{
public:
  // Replaces the file at path with bytes. The new file keeps the permission
  // bits of the one it replaces (a settings file kept private stays so);
  // a new one gets 0644 less the umask. Throws EngineError naming path and
  // what it holds ("the volume table", ...) with the system's reason when
  // any step fails; the hidden file is removed then and path is unchanged.
  static void Write(const std::string &path, const std::string &bytes, const std::string &what);
};

} // namespace quilor

#endif
