// One DICOM series in a folder, read through ITK's GDCM-based reader.
#ifndef DicomSeries_h
#define DicomSeries_h

#include "NiftiImagePointer.h"

#include <string>

namespace quilor
{

class DicomSeries
{
public:
  // Returns the series of folder as an image in the NIfTI world (x to the
  // right, y to the front, z up: DICOM's patient x and y turned round), its
  // qform and sform set to where ITK places the voxels, its voxels rescaled
  // as the files say. Throws EngineError naming folder when it holds no
  // DICOM series, more than one, a series of more than one component per
  // voxel, or files that cannot be read.
  static NiftiImagePointer Read(const std::string &folder);
};

} // namespace quilor

#endif
