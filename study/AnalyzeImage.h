#ifndef AnalyzeImage_h
#define AnalyzeImage_h

// One Analyze 7.5 file pair, a header file (.hdr) and its image file (.img),
// read through the NIfTI C library. Open checks everything that can be
// checked without reading the voxels, so that a study can be validated as a
// whole before any work starts; the Read methods then load the voxels.
//
// Accepted: a 348-byte Analyze 7.5 header (a NIfTI-1 pair header keeps that
// layout and is accepted too) in either byte order, holding one 3-D volume of
// uint8, int8, int16, uint16, int32, uint32, float32 or float64 voxels, with
// an image file of exactly the size that the header gives. Only regular
// files are opened, and without waiting, so that a named pipe or a device in
// a file's place is refused instead of blocking the engine.

#include "ImageGeometry.h"
#include "NiftiImagePointer.h"
#include "Volume.h"

#include <cstdint>
#include <string>

namespace quilor
{

class AnalyzeImage
{
public:
  // Returns the opened pair of the header file headerPath and the image file
  // whose name ends in ".img" instead of ".hdr". Throws EngineError, with a
  // message that names the file, when a file is missing, unreadable or not a
  // regular file, when the header is not an Analyze 7.5 header, does not
  // describe one 3-D volume, gives an unsupported voxel type or a bad voxel
  // offset, when its geometry cannot be understood (see Geometry), and when
  // the image file's size differs from the one that the header gives.
  static AnalyzeImage Open(const std::string &headerPath);

  const std::string &HeaderPath() const { return headerPath_; }
  const std::string &ImagePath() const { return imagePath_; }
  GridSize Size() const;
  int DataType() const;
  // Returns "uint8", "int16", ... for the voxel type.
  std::string DataTypeName() const;
  bool BigEndian() const;

  bool IsNifti() const { return nifti_; }

  // Returns where the voxels lie in space, in millimetres of the NIfTI-1
  // world (x to the right, y to the front, z up). A NIfTI-1 header gives it
  // by its sform when the sform code is set, else by its qform (qfac
  // included) when the qform code is set, else by its voxel sizes alone;
  // its spatial unit (metre, millimetre, micron) is honoured. An Analyze 7.5
  // header gives it by its voxel sizes, its orient byte (transverse,
  // coronal or sagittal, each unflipped or flipped, read as the common
  // tools read it: transverse unflipped has x running to the left) and its
  // originator (the voxel, counted from 1, at the world's origin, as SPM
  // writes it; none set puts the first voxel there).
  const ImageGeometry &Geometry() const { return geometry_; }

  // The header as it lies on disk, turned into the machine's byte order
  // (the Analyze originator's five 16-bit numbers included).
  const nifti_1_header &RawHeader() const { return raw_; }

  // Copies into header, which is in the machine's byte order, every field
  // that places this image's grid: dims, voxel sizes with qfac, units,
  // qform and sform with their codes, and for an Analyze header the orient
  // byte and the originator.
  void CopyGridFields(nifti_1_header &header) const;

  // Turns header from one byte order into the other, the Analyze
  // originator included.
  static void SwapHeader(nifti_1_header &header, bool nifti);

  // Returns whether the reader takes voxels of datatype, a NIfTI DT_ code.
  static bool IsSupportedType(int datatype);

  // Returns the voxels as floats, scaled by the header's slope and intercept
  // when it sets them; values that are not finite become 0 and are counted
  // in nonFinite when it is given. Throws EngineError when the image file
  // cannot be read.
  Volume<float> ReadIntensities(std::size_t *nonFinite = nullptr) const;

  // Returns the voxels as whole-number labels, unscaled. Throws EngineError
  // when the image file cannot be read or a floating-point voxel holds a
  // value that is not a whole number within the int32 range.
  Volume<std::int32_t> ReadLabels() const;

  // The header as the library holds it, without voxel data: the geometry
  // that a segmentation of this image copies.
  const nifti_image &Header() const { return *header_; }

private:
  AnalyzeImage() = default;

  NiftiImagePointer LoadVoxels() const;

  ImageGeometry ReadGeometry() const;

  std::string headerPath_;
  std::string imagePath_;
  NiftiImagePointer header_;
  nifti_1_header raw_{};
  bool nifti_ = false;
  bool bigEndian_ = false;
  long long voxelOffset_ = 0;
  ImageGeometry geometry_;
};

} // namespace quilor

#endif
