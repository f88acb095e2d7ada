#ifndef DemoStudyGenerator_h
#define DemoStudyGenerator_h

// Builds a demo study from one brain image and its label atlas on the same
// grid (Debian's mricron-data templates: the Colin27 brain ch2bet and the
// aal atlas). Every image of the study is the brain resampled to the study's
// voxel size, warped by its own random smooth deformation and then moved into
// its own head pose (a shift of up to 10 mm, a rotation of up to 10 degrees,
// a scale within 5%), with its own gain, gamma, bias field and noise; its
// labels are the atlas warped and moved the same way, so that the true
// labels of a target lie in the target's pose. The first atlas-count images get their segmentation pairs; the
// true labels of the others go to truth/. The same options always give the
// same files.

#include "Volume.h"

#include <array>
#include <cstdint>
#include <string>

namespace quilor
{

class DemoStudyGenerator
{
public:
  struct Options
  {
    std::string BrainPath;
    std::string LabelPath;
    int VoxelSize = 2; // millimetres, a whole number
    int ImageCount = 12;
    int AtlasCount = 10;
    std::uint32_t Seed = 20070913;
    // A motion of every target's head on top of its own pose, about the
    // centre of the grid: a rotation by TargetTurn degrees about the z axis,
    // a scale by TargetScale, then a shift by TargetShift millimetres. The
    // target is scanned moved, so its image and true labels are drawn in
    // the moved pose, not resampled; the atlases keep their poses.
    std::array<double, 3> TargetShift{ 0, 0, 0 };
    double TargetTurn = 0.0;
    double TargetScale = 1.0;
  };

  static constexpr const char kIDListName[] = "ids.txt";
  static constexpr const char kTruthDirectory[] = "truth";

  // Returns the options of the demo study: the templates of the
  // mricron-data package, 2 mm voxels, 12 images, 10 atlases.
  static Options DefaultOptions();

  explicit DemoStudyGenerator(const Options &options)
      : options_(options)
  {}

  // Writes the study into directory, creating it and its truth directory
  // when missing and replacing the files of an earlier study there (a
  // segmentation left by an engine run included). Throws EngineError when a
  // template cannot be read or a file cannot be written.
  void Generate(const std::string &directory) const;

  // Returns the ID of image number index (0-based): "01", "02", ...
  static std::string MakeID(int index);

private:
  Options options_;
};

} // namespace quilor

#endif
