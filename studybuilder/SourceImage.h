// One image as a user brings it: a NIfTI-1 file (.nii or .nii.gz), an
// Analyze 7.5 or NIfTI-1 file pair (.hdr and .img), or a folder holding one
// DICOM series; loaded whole, ready to be written into a study.
#ifndef SourceImage_h
#define SourceImage_h

#include "ImageGeometry.h"
#include "NiftiImagePointer.h"

#include <string>

namespace quilor
{

class SourceImage
{
public:
  enum class Kind
  {
    NiftiFile,
    FilePair,
    DicomSeries
  };

  // Returns the kind of source that path names: a folder is a DICOM series,
  // a name ending in ".nii" or ".nii.gz" a NIfTI-1 file, one ending in
  // ".hdr" or ".img" a file pair. Throws EngineError naming path when it is
  // missing, is neither a regular file nor a folder, or has another ending.
  static Kind KindOf(const std::string &path);

  // Returns the image of path, read without changing anything there: one
  // 3-D volume of a voxel type that the engine reads, its voxels in the
  // machine's byte order, no header extensions, and its placement in space
  // exactly as the source gives it: a NIfTI-1 source keeps its qform and
  // sform with their codes, an Analyze pair or a DICOM series gets both set
  // to the placement read from it. A description that marks a segmentation
  // of the engine's own is cleared, so that a copy never passes for one.
  // Throws EngineError naming path when it cannot be read, holds more than
  // one volume or a voxel type that the engine does not read.
  static NiftiImagePointer Load(const std::string &path);

  // Returns the subject's name that path suggests: a folder's own name, or
  // the file's name without its ending; a BIDS name such as
  // "sub-01_ses-2_T1w" loses its last part, the suffix ("sub-01_ses-2").
  static std::string SubjectName(const std::string &path);

  // Sets image's qform and sform, with the scanner code, its voxel sizes
  // and its unit (mm) to place its voxels as geometry does.
  static void SetPlacement(nifti_image &image, const ImageGeometry &geometry);

  // Returns the grid placement that image's header gives, as the engine
  // reads it (the sform when its code is set, else the qform).
  static ImageGeometry PlacementOf(const nifti_image &image);
};

} // namespace quilor

#endif
