// Flushing, renaming without replacing, and checked NIfTI-1 writes.

#include "DiskFiles.h"

#include "EngineError.h"
#include "NiftiImagePointer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quilor
{

void DiskFiles::Fail(const std::string &path, const std::string &what, int error)
{
  // strerror gives the system's text for error, for example for ENOSPC.
  throw EngineError(path + ": " + what + " (" + std::strerror(error) + ").");
}

void DiskFiles::Sync(const std::string &path)
{
  // Opening read-only works for a folder as well as a file, so Sync can also flush a folder's
  // entries after a rename.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0)
  {
    // errno is saved at once, before close can change it.
    const int error = errno;
    if (fd >= 0)
    {
      close(fd);
    }
    Fail(path, "cannot be flushed to the disk", error);
  }
  close(fd);
}

int DiskFiles::RenameNoReplace(const std::string &from, const std::string &to)
{
  // With RENAME_NOREPLACE the existence check and the rename are one step, failing with EEXIST
  // when to exists, so nothing is overwritten.
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                         : errno;
}

void DiskFiles::WriteNifti(nifti_image &image, const std::string &path, const std::string &source)
{
  // Only a path ending in ".hdr" gives a file pair; any other path is one file.
  const bool pair = path.size() > 4 && path.compare(path.size() - 4, 4, ".hdr") == 0;
  image.nifti_type = pair ? NIFTI_FTYPE_NIFTI1_2 : NIFTI_FTYPE_NIFTI1_1;
  // The library derives the header and image names from path and the nifti_type set just above.
  if (nifti_set_filenames(&image, path.c_str(), 0, 1) != 0)
  {
    throw EngineError(path + ": the file name cannot be set.");
  }
  // nifti_image_write reports no failure, so the file is read back and compared field by field
  // instead.
  nifti_image_write(&image);
  NiftiImagePointer back(nifti_image_read(path.c_str(), 1));
  // bytes is nvox times bytes per voxel: 256×256×120 voxels of int16 give 15,728,640 bytes.
  const std::size_t bytes = image.nvox * static_cast<std::size_t>(image.nbyper);
  if (!back || !back->data || back->nvox != image.nvox || back->datatype != image.datatype ||
      std::memcmp(back->data, image.data, bytes) != 0 || back->qform_code != image.qform_code ||
      back->sform_code != image.sform_code ||
      std::memcmp(&back->sto_xyz, &image.sto_xyz, sizeof image.sto_xyz) != 0 ||
      back->quatern_b != image.quatern_b || back->quatern_c != image.quatern_c ||
      back->quatern_d != image.quatern_d || back->qoffset_x != image.qoffset_x ||
      back->qoffset_y != image.qoffset_y || back->qoffset_z != image.qoffset_z ||
      back->qfac != image.qfac)
  {
    throw EngineError(source + ": the copy written to " + path +
                      " does not read back as written (is the disk full?).");
  }
  Sync(path);
  if (pair)
  {
    // For a pair, the .img beside the header is flushed as well.
    Sync(path.substr(0, path.size() - 4) + ".img");
  }
}

} // namespace quilor
