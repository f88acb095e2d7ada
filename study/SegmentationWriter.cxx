// Writes segmentations as Analyze file pairs marked as the engine's own, and
// puts them in place so that no interruption leaves a mismatched pair.
#include "SegmentationWriter.h"

#include "EndingSignals.h"
#include "EngineError.h"
#include "LibraryMessages.h"
#include "NiftiImagePointer.h"
#include "StudyLayout.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <limits>
#include <fcntl.h>
#include <regex>
#include <sys/resource.h>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quilor
{

namespace
{

// Returns the labels converted to the bytes of datatype, in the machine's
// byte order.
std::vector<unsigned char> EncodeLabels(const Volume<std::int32_t> &labels, int datatype)
{
  const std::vector<std::int32_t> &values = labels.Values();
  std::vector<unsigned char> bytes;
  if (datatype == DT_UINT8)
  {
    bytes.assign(values.begin(), values.end());
  }
  else if (datatype == DT_INT16)
  {
    std::vector<std::int16_t> narrow(values.begin(), values.end());
    bytes.resize(narrow.size() * sizeof(std::int16_t));
    std::memcpy(bytes.data(), narrow.data(), bytes.size());
  }
  else
  {
    bytes.resize(values.size() * sizeof(std::int32_t));
    std::memcpy(bytes.data(), values.data(), bytes.size());
  }
  return bytes;
}

// The temporary files of the write in progress, for the signal handler.
char g_pendingHeader[4096];
char g_pendingImage[4096];
volatile std::sig_atomic_t g_pending = 0;
// A further file that a stop signal removes, such as a lock file.
char g_alsoRemoved[4096];
volatile std::sig_atomic_t g_alsoRemoving = 0;
// Set while a pair is put in place; a stop signal then waits in g_deferred.
volatile std::sig_atomic_t g_placing = 0;
volatile std::sig_atomic_t g_deferred = 0;

SegmentationWriter::StepHook g_hook = nullptr;

extern "C" void RemovePendingFiles(int signal)
{
  if (g_placing)
  {
    g_deferred = signal;
    return;
  }
  if (g_pending)
  {
    unlink(g_pendingImage);
    unlink(g_pendingHeader);
  }
  if (g_alsoRemoving)
  {
    unlink(g_alsoRemoved);
  }
  process::EndingSignals::EndBy(signal);
}

// Removes the two temporary files of a write unless told they were renamed.
class TemporaryPair
{
public:
  TemporaryPair(std::string header, std::string image)
      : header_(std::move(header))
      , image_(std::move(image))
  {
    if (header_.size() < sizeof g_pendingHeader && image_.size() < sizeof g_pendingImage)
    {
      std::memcpy(g_pendingHeader, header_.c_str(), header_.size() + 1);
      std::memcpy(g_pendingImage, image_.c_str(), image_.size() + 1);
      g_pending = 1;
    }
  }
  ~TemporaryPair()
  {
    g_pending = 0;
    if (!kept_)
    {
      std::remove(image_.c_str());
      std::remove(header_.c_str());
    }
  }
  TemporaryPair(const TemporaryPair &) = delete;
  TemporaryPair &operator=(const TemporaryPair &) = delete;

  void Keep() { kept_ = true; }

private:
  std::string header_;
  std::string image_;
  bool kept_ = false;
};

// Gives the pair just written at headerPath and imagePath, in the machine's
// byte order, every grid field of target's header as it lies on disk (the
// library keeps no Analyze orient byte nor originator, and recomputes the
// quaternion), and target's byte order. A failure shows when the pair is
// read back.
void CopyGridOfTarget(const AnalyzeImage &target, const std::string &headerPath,
                      const std::string &imagePath)
{
  // nifti_short_order() gives 2 on a machine that stores the most significant
  // byte first.
  const bool swap = target.BigEndian() != (nifti_short_order() == 2);
  const int fd = open(headerPath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0)
  {
    return;
  }
  nifti_1_header header;
  bool whole = pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  const int voxelBytes = header.bitpix / 8;
  if (whole)
  {
    target.CopyGridFields(header);
    if (swap)
    {
      AnalyzeImage::SwapHeader(header, target.IsNifti());
    }
    whole = pwrite(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  }
  if (whole && swap && voxelBytes > 1)
  {
    const int image = open(imagePath.c_str(), O_RDWR | O_CLOEXEC);
    struct stat status;
    whole = image >= 0 && fstat(image, &status) == 0;
    if (whole)
    {
      std::vector<unsigned char> voxels(static_cast<std::size_t>(status.st_size));
      whole = pread(image, voxels.data(), voxels.size(), 0) ==
              static_cast<ssize_t>(voxels.size());
      nifti_swap_Nbytes(voxels.size() / voxelBytes, voxelBytes, voxels.data());
      whole = whole && pwrite(image, voxels.data(), voxels.size(), 0) ==
                         static_cast<ssize_t>(voxels.size());
    }
    if (image >= 0)
    {
      close(image);
    }
  }
  if (!whole && ftruncate(fd, 0) != 0)
  {
    unlink(headerPath.c_str());
  }
  close(fd);
}

// Holds back the stop signals while a pair is put in place; when it goes, a
// signal that came meanwhile ends the process as it would have.
class PlacingSection
{
public:
  PlacingSection()
  {
    g_deferred = 0;
    g_placing = 1;
  }
  ~PlacingSection()
  {
    g_placing = 0;
    if (const int signal = g_deferred)
    {
      if (g_pending)
      {
        unlink(g_pendingImage);
        unlink(g_pendingHeader);
      }
      if (g_alsoRemoving)
      {
        unlink(g_alsoRemoved);
      }
      process::EndingSignals::EndBy(signal);
    }
  }
  PlacingSection(const PlacingSection &) = delete;
  PlacingSection &operator=(const PlacingSection &) = delete;
};

// Returns the hidden name prefix "<directory>.<name>.<kind>-<pid>" for the
// files of a write of headerPath.
std::string HiddenPrefix(const std::string &headerPath, const char *kind)
{
  const std::string directory = FolderPart(headerPath);
  std::string name = headerPath.substr(directory.size());
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".hdr") == 0)
  {
    name.resize(name.size() - 4);
  }
  return directory + "." + name + "." + kind + "-" + std::to_string(getpid());
}

// Returns 0 when path's data reached the disk, else the errno.
int SyncFile(const std::string &path)
{
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    return errno;
  }
  const int result = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return result;
}

// Makes the renames in one directory reach the disk in their order.
class DirectorySync
{
public:
  explicit DirectorySync(const std::string &directory)
      : fd_(open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
  {}
  ~DirectorySync()
  {
    if (fd_ >= 0)
    {
      close(fd_);
    }
  }
  DirectorySync(const DirectorySync &) = delete;
  DirectorySync &operator=(const DirectorySync &) = delete;

  void Sync() const
  {
    if (fd_ >= 0)
    {
      fsync(fd_);
    }
  }

private:
  int fd_;
};

// Returns 0 when from was renamed to to as step, else the errno.
int Rename(SegmentationWriter::Step step, const std::string &from, const std::string &to)
{
  if (g_hook)
  {
    if (const int injected = g_hook(step))
    {
      return injected;
    }
  }
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Returns whether something stands at path (a link not followed).
bool Present(const std::string &path)
{
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Returns the CRC-32 of the file at path; false when it cannot be read.
bool FileChecksum(const std::string &path, unsigned long &checksum)
{
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
  {
    return false;
  }
  checksum = crc32(0L, Z_NULL, 0);
  std::vector<unsigned char> buffer(1 << 20);
  ssize_t got;
  while ((got = read(fd, buffer.data(), buffer.size())) > 0)
  {
    checksum = crc32(checksum, buffer.data(), static_cast<uInt>(got));
  }
  close(fd);
  return got == 0;
}

// Returns the header description that marks a pair whose image file has
// checksum.
std::string MarkerText(unsigned long checksum)
{
  char text[80];
  std::snprintf(text, sizeof text, "%s crc32 %08lx", SegmentationWriter::kMarker, checksum);
  return text;
}

// Returns the description field of the Analyze or NIfTI-1 header at path,
// false when the file is no such header.
bool ReadDescription(const std::string &path, std::string &description)
{
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
  {
    return false;
  }
  unsigned char header[348];
  const ssize_t got = read(fd, header, sizeof header);
  close(fd);
  if (got != static_cast<ssize_t>(sizeof header))
  {
    return false;
  }
  std::int32_t size;
  std::memcpy(&size, header, sizeof size);
  if (size != 348 && __builtin_bswap32(static_cast<std::uint32_t>(size)) != 348u)
  {
    return false;
  }
  const char *text = reinterpret_cast<const char *>(header + 148);
  description.assign(text, strnlen(text, 80));
  return true;
}

// The paths of a replacement and how far it went.
struct Placement
{
  std::string Header;
  std::string Image;
  std::string NewHeader;
  std::string NewImage;
  std::string OldHeader;
  std::string OldImage;
  bool HeaderAside = false;
  bool ImageAside = false;
  bool ImageInPlace = false;

  // Undoes the steps taken, the image first, and returns the end of the
  // failure message that says what is left under the final names.
  std::string PutBack() const
  {
    int failed = 0;
    if (ImageInPlace && !ImageAside && std::remove(Image.c_str()) != 0)
    {
      failed = errno;
    }
    if (!failed && ImageAside && std::rename(OldImage.c_str(), Image.c_str()) != 0)
    {
      failed = errno;
    }
    if (!failed && HeaderAside && std::rename(OldHeader.c_str(), Header.c_str()) != 0)
    {
      failed = errno;
    }
    if (failed)
    {
      return "; the earlier segmentation could not be put back either (" +
             std::string(std::strerror(failed)) + ") and is kept as " + OldHeader + " and " +
             OldImage + " until the next run.";
    }
    return HeaderAside || ImageAside ? "; the earlier segmentation is left as it was."
                                     : "; nothing is left under its name.";
  }

  // Puts the new pair in place of the earlier one, or throws EngineError
  // after putting the earlier one back.
  void Run()
  {
    PlacingSection section;
    DirectorySync directory(FolderPart(Header));
    int error = 0;
    if (Present(Header))
    {
      if ((error = Rename(SegmentationWriter::Step::OldHeaderAside, Header, OldHeader)))
      {
        throw EngineError(Header + ": the earlier segmentation header cannot be moved to make "
                                   "way for the new one (" +
                          std::strerror(error) + "); the earlier segmentation is left as it was.");
      }
      HeaderAside = true;
      directory.Sync();
    }
    if (Present(Image))
    {
      if ((error = Rename(SegmentationWriter::Step::OldImageAside, Image, OldImage)))
      {
        throw EngineError(Image + ": the earlier segmentation image file cannot be moved to make "
                                  "way for the new one (" +
                          std::strerror(error) + ")" + PutBack());
      }
      ImageAside = true;
      directory.Sync();
    }
    if ((error = Rename(SegmentationWriter::Step::NewImageInPlace, NewImage, Image)))
    {
      throw EngineError(Image + ": the segmentation image file cannot be put in place (" +
                        std::strerror(error) + ")" + PutBack());
    }
    ImageInPlace = true;
    directory.Sync();
    if ((error = Rename(SegmentationWriter::Step::NewHeaderInPlace, NewHeader, Header)))
    {
      throw EngineError(Header + ": the segmentation header file cannot be put in place (" +
                        std::strerror(error) + ")" + PutBack());
    }
    directory.Sync();
    if (g_hook)
    {
      g_hook(SegmentationWriter::Step::Done);
    }
    std::remove(OldImage.c_str());
    std::remove(OldHeader.c_str());
  }
};

} // namespace

void SegmentationWriter::SetStepHook(StepHook hook)
{
  g_hook = hook;
}

void SegmentationWriter::RemoveTemporaryFilesOnSignal()
{
  process::EndingSignals::Install(RemovePendingFiles);
}

void SegmentationWriter::AlsoRemoveOnSignal(const std::string &path)
{
  g_alsoRemoving = 0;
  if (!path.empty() && path.size() < sizeof g_alsoRemoved)
  {
    std::memcpy(g_alsoRemoved, path.c_str(), path.size() + 1);
    g_alsoRemoving = 1;
  }
}

int SegmentationWriter::ChooseDataType(const Volume<std::int32_t> &labels)
{
  const std::vector<std::int32_t> &values = labels.Values();
  if (values.empty())
  {
    return DT_UINT8;
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  if (*low >= 0 && *high <= 255)
  {
    return DT_UINT8;
  }
  if (*low >= std::numeric_limits<std::int16_t>::min() &&
      *high <= std::numeric_limits<std::int16_t>::max())
  {
    return DT_INT16;
  }
  return DT_INT32;
}

std::string SegmentationWriter::TemporaryPrefix(const std::string &headerPath)
{
  return HiddenPrefix(headerPath, "writing");
}

bool SegmentationWriter::HasMarker(const std::string &headerPath)
{
  std::string description;
  const std::string mark = std::string(kMarker) + " crc32 ";
  return ReadDescription(headerPath, description) && description.size() == mark.size() + 8 &&
         description.compare(0, mark.size(), mark) == 0;
}

void SegmentationWriter::CheckReplaceable(const std::string &headerPath)
{
  const std::string imagePath = MakeImageFileName(headerPath);
  struct stat header;
  struct stat image;
  const bool hasHeader = lstat(headerPath.c_str(), &header) == 0;
  const bool hasImage = lstat(imagePath.c_str(), &image) == 0;
  for (const auto &[present, info, path] :
       { std::tuple(hasHeader, header, headerPath), std::tuple(hasImage, image, imagePath) })
  {
    if (present && !S_ISREG(info.st_mode))
    {
      throw EngineError(path + ": this is not a regular file, so the segmentation cannot be "
                               "written in its place; it is left as it is.");
    }
  }
  std::string description;
  if (!hasHeader || !hasImage || !ReadDescription(headerPath, description))
  {
    return;
  }
  unsigned long checksum = 0;
  if (FileChecksum(imagePath, checksum) && description == MarkerText(checksum))
  {
    return;
  }
  throw EngineError(headerPath +
                    ": this segmentation was not written by the engine, or was changed since; it "
                    "looks like an atlas's labels and is not replaced (is the atlas count too "
                    "low?). Move the pair away to have this image segmented.");
}

void SegmentationWriter::Write(const AnalyzeImage &geometry, const Volume<std::int32_t> &labels,
                               const std::string &headerPath)
{
  const std::string imagePath = MakeImageFileName(headerPath);
  const int datatype = ChooseDataType(labels);
  std::vector<unsigned char> bytes = EncodeLabels(labels, datatype);

  NiftiImagePointer out(nifti_copy_nim_info(&geometry.Header()));
  if (!out)
  {
    throw std::bad_alloc();
  }
  out->datatype = datatype;
  nifti_datatype_sizes(datatype, &out->nbyper, &out->swapsize);
  out->scl_slope = 0.0f;
  out->scl_inter = 0.0f;
  const auto [low, high] = std::minmax_element(labels.Values().begin(), labels.Values().end());
  out->cal_min = labels.Values().empty() ? 0.0f : static_cast<float>(*low);
  out->cal_max = labels.Values().empty() ? 0.0f : static_cast<float>(*high);
  // The mark holds the checksum of the image file as it lies on disk, in
  // the target's byte order.
  std::vector<unsigned char> onDisk = bytes;
  if (geometry.BigEndian() != (nifti_short_order() == 2) && out->nbyper > 1)
  {
    nifti_swap_Nbytes(onDisk.size() / out->nbyper, out->nbyper, onDisk.data());
  }
  const unsigned long checksum =
    crc32(crc32(0L, Z_NULL, 0), onDisk.data(), static_cast<uInt>(onDisk.size()));
  onDisk.clear();
  std::snprintf(out->descrip, sizeof out->descrip, "%s", MarkerText(checksum).c_str());

  const std::string prefix = TemporaryPrefix(headerPath);
  if (nifti_set_filenames(out.get(), prefix.c_str(), 0, 1) != 0)
  {
    throw EngineError(headerPath + ": no file name can be formed for the segmentation.");
  }
  TemporaryPair temporary(out->fname, out->iname);
  const std::string temporaryHeader = out->fname;
  const std::string temporaryImage = out->iname;

  // The library reports no write errors but on the standard error stream;
  // read the pair back to find them.
  LibraryMessages library;
  out->data = bytes.data();
  nifti_image_write(out.get());
  out->data = nullptr;
  CopyGridOfTarget(geometry, temporaryHeader, temporaryImage);
  int unsynced = SyncFile(temporaryImage);
  if (!unsynced)
  {
    unsynced = SyncFile(temporaryHeader);
  }
  NiftiImagePointer check(nifti_image_read(temporaryHeader.c_str(), 1));
  const std::string said = library.TakeAsNote();
  // The library reads a short image file without complaint, zeros in place
  // of what is missing: its length is checked on its own.
  struct stat written;
  const bool whole = stat(temporaryImage.c_str(), &written) == 0 && check &&
                     check->iname_offset == 0 &&
                     static_cast<std::size_t>(written.st_size) == bytes.size();
  const bool same = whole && check->data && check->datatype == datatype &&
                    check->nx == geometry.Header().nx && check->ny == geometry.Header().ny &&
                    check->nz == geometry.Header().nz &&
                    check->nvox * static_cast<std::size_t>(check->nbyper) == bytes.size() &&
                    std::memcmp(check->data, bytes.data(), bytes.size()) == 0;
  if (!same || unsynced)
  {
    rlimit limit;
    const bool limited = getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                         limit.rlim_cur < bytes.size();
    const std::string why =
      limited ? ": the image file needs " + std::to_string(bytes.size()) +
                  " bytes, more than the file size limit of the engine (ulimit -f), " +
                  std::to_string(limit.rlim_cur) + " bytes"
              : " (is the disk full or the directory read-only?)";
    throw EngineError(headerPath + ": the segmentation could not be written in its directory" +
                      why + said +
                      (same && unsynced ? "; " + std::string(std::strerror(unsynced)) : "") + ".");
  }
  CheckReplaceable(headerPath);
  Placement placement{ headerPath,
                       imagePath,
                       temporaryHeader,
                       temporaryImage,
                       HiddenPrefix(headerPath, "old") + ".hdr",
                       HiddenPrefix(headerPath, "old") + ".img" };
  placement.Run();
  temporary.Keep();
}

std::vector<std::string> SegmentationWriter::RemoveLeftovers(const std::string &directory)
{
  static const std::regex hidden(R"(\..+\.(writing|old)-([0-9]+)\.(hdr|img))");
  std::vector<std::string> removed;
  std::error_code error;
  for (const auto &entry :
       std::filesystem::directory_iterator(directory.empty() ? "." : directory, error))
  {
    const std::string name = entry.path().filename().string();
    std::smatch match;
    if (std::regex_match(name, match, hidden) && match[2] != std::to_string(getpid()) &&
        entry.is_regular_file(error) && std::remove((directory + name).c_str()) == 0)
    {
      removed.push_back(directory + name);
    }
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

} // namespace quilor
