// Whole-file replacement through a hidden file and a rename.

#include "AtomicFile.h"

#include "EngineError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quilor
{

namespace
{

// Returns 0 after writing every byte of bytes to fd, else the error number.
int WriteAll(int fd, const std::string &bytes)
{
  std::size_t done = 0;
  while (done < bytes.size())
  {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR)
    {
      return errno;
    }
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  return 0;
}

} // namespace

void AtomicFile::Write(const std::string &path, const std::string &bytes, const std::string &what)
{
  const std::filesystem::path target(path);
  const std::string hidden =
    (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(getpid())))
      .string();
  struct stat old;
  const bool replacing = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const int fd = open(hidden.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int failure = fd < 0 ? errno : 0;
  if (failure == 0 && replacing && fchmod(fd, old.st_mode & 07777) != 0)
  {
    failure = errno;
  }
  if (failure == 0)
  {
    failure = WriteAll(fd, bytes);
  }
  if (fd >= 0)
  {
    if (failure == 0 && fsync(fd) != 0)
    {
      failure = errno;
    }
    if (close(fd) != 0 && failure == 0)
    {
      failure = errno;
    }
  }
  if (failure == 0 && std::rename(hidden.c_str(), path.c_str()) != 0)
  {
    failure = errno;
  }
  if (failure != 0)
  {
    unlink(hidden.c_str());
    throw EngineError(path + ": " + what + " cannot be written: " + std::strerror(failure) + ".");
  }
}

} // namespace quilor
