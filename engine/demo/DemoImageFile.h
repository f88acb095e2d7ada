// Reading the templates and writing the images of a demo study.
#ifndef DemoImageFile_h
#define DemoImageFile_h

// The study library's writer, SegmentationWriter, does not serve here, and
// its reader, AnalyzeImage, does not either:
// - the demo writes intensities (int16, and float32 bias fields) as well as
//   labels, where the study writer writes whole-number labels only;
// - the demo's atlas labels and truths must not carry the engine's mark,
//   which the study writer puts in every header it writes: a pair so marked
//   counts as the engine's own output, and an atlas count set too low would
//   then let the engine replace an atlas's labels;
// - the demo makes each grid from an ImageGeometry, where the study writer
//   copies every grid field from the header of the image it segments;
// - the demo fills a fresh folder of its own, so the study writer's
//   replacement in steps, with its lock and its signal handling, has
//   nothing to guard;
// - the templates are single gzipped NIfTI-1 files (.nii.gz), which the
//   study's reader, made for Analyze and NIfTI-1 pairs, rightly refuses.

#include "ImageGeometry.h"
#include "Volume.h"

#include <string>

namespace quilor
{

class DemoImageFile
{
public:
  // Returns the voxels of the NIfTI or Analyze image at path as floats and,
  // when geometry is given, sets it to where they lie (the sform, else the
  // qform, else the voxel sizes). Throws EngineError when the file cannot be
  // read or its voxel type is not uint8, int16 or float32.
  static Volume<float> ReadTemplate(const std::string &path, ImageGeometry *geometry = nullptr);

  // Writes an Analyze 7.5 pair for headerPath with the voxels of volume,
  // rounded and converted to datatype (DT_UINT8 or DT_INT16), voxelSize
  // millimetres wide. Throws EngineError when the pair cannot be written.
  static void WriteAnalyze(const std::string &headerPath, const Volume<float> &volume, int datatype,
                           double voxelSize);

  // Writes a NIfTI-1 pair (.hdr and .img) for headerPath with the voxels of
  // volume converted to datatype (DT_UINT8 or DT_INT16, rounded, or
  // DT_FLOAT32), lying where geometry says: its sform and qform both give
  // it. Throws EngineError when the pair cannot be written.
  static void WriteNifti(const std::string &headerPath, const Volume<float> &volume, int datatype,
                         const ImageGeometry &geometry);

  // Removes the pair of header, when there is one.
  static void RemovePair(const std::string &headerPath);
};

} // namespace quilor

#endif
