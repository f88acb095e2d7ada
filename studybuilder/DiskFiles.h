// The file steps that the builder takes to put what it wrote in place:
// flushing to the disk and renaming without replacing.
#ifndef DiskFiles_h
#define DiskFiles_h

#include "NiftiImagePointer.h"

#include <string>

namespace quilor
{

class DiskFiles
{
public:
  // Throws EngineError "<path>: <what> (<the system's reason for error>)."
  [[noreturn]] static void Fail(const std::string &path, const std::string &what, int error);

  // Flushes the file or folder at path to the disk. Throws EngineError
  // naming path when it cannot.
  static void Sync(const std::string &path);

  // Renames from to to unless something stands under to; returns 0, or
  // the error number (EEXIST when something does).
  static int RenameNoReplace(const std::string &from, const std::string &to);

  // Writes image to path as a NIfTI-1 file pair when path ends in ".hdr",
  // else as one file (gzip-compressed when path ends in ".gz"), in the
  // machine's byte order; reads it back and compares voxels, qform and
  // sform with image, and flushes the files. Throws EngineError naming
  // source when any of this fails.
  static void WriteNifti(nifti_image &image, const std::string &path,
                         const std::string &source);
};

} // namespace quilor

#endif
