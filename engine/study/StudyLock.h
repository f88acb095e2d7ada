#ifndef StudyLock_h
#define StudyLock_h

// Keeps a second engine off a study while one runs on it: a lock file in
// the study folder, held with flock(2), so that the kernel releases it when
// the process ends however it ends. The file is removed when the lock is
// released or a stop signal ends the process; one that a killed process
// left is taken over by the next run. The file holds one line that names its
// holder ("pid 1234 on host, started 2026-12-17 21:03:05 UTC"), and the
// holder puts the same line in its environment, so that an engine that it
// starts knows that it runs inside its lock. (The tasks of a cluster job
// take no lock: the job keeps other runs off the study; see ClusterRun.)

#include <string>

namespace quilor
{

class StudyLock
{
public:
  // The lock file's name in the study folder.
  static constexpr const char kFileName[] = ".quilor-lock";
  // The environment variable that carries the holder's line to its children.
  static constexpr const char kHolderVariable[] = "QUILOR_STUDY_LOCK";

  // Returns the lock of the study in directory (ending in a separator) for
  // this process. When kHolderVariable names the holder that the lock file
  // records, the process runs inside that holder's lock and takes none.
  // Throws EngineError naming the running engine when another one holds
  // the lock, or when the lock file cannot be made. Where the file system
  // has no locks, returns a lock that is not Held, with a Warning.
  static StudyLock Take(const std::string &directory);

  StudyLock(StudyLock &&other) noexcept;
  StudyLock &operator=(StudyLock &&) = delete;
  StudyLock(const StudyLock &) = delete;
  StudyLock &operator=(const StudyLock &) = delete;
  // Releases the lock, removing the lock file, and takes kHolderVariable back
  // out of the environment.
  ~StudyLock();

  // Returns whether this process holds the lock itself, so that no other
  // engine can be writing in the study.
  bool Held() const { return fd_ >= 0; }

  // Returns "" or a sentence saying why the study could not be locked.
  const std::string &Warning() const { return warning_; }

private:
  StudyLock() = default;

  int fd_ = -1;
  std::string path_;
  std::string warning_;
};

} // namespace quilor

#endif
