#ifndef AtlasRegistration_h
#define AtlasRegistration_h

// Aligns an atlas to a target in physical space and resamples the atlas's
// image (linear) and labels (per-label linear, see LabelResampling) onto
// the target's grid. The affine stage starts from the centres of mass and
// runs over a pyramid of shrunk, smoothed images; the optional deformable
// stage (DeformableStage) adds a dense symmetric diffeomorphic field on top.

#include "ImageGeometry.h"
#include "Volume.h"

#include <cstdint>
#include <string>

namespace quilor
{

class AtlasRegistration
{
public:
  enum class Mode
  {
    None,
    Affine,
    AffineDeformable
  };
  enum class Metric
  {
    MutualInformation, // Mattes
    Correlation
  };

  struct Settings
  {
    Mode Stages = Mode::Affine;
    Metric Similarity = Metric::MutualInformation;
    int Levels = 3; // pyramid levels, the finest at full resolution
    int Iterations = 100; // most optimiser iterations per level
    // Least similarity below which the atlas counts as not aligned: for
    // mutual information its share of the target's own (the mutual
    // information of the target with itself), for correlation the
    // correlation.
    double LeastSimilarity = 0.0;
  };

  // A volume and where its voxels lie.
  template <typename T> struct Placed
  {
    const Volume<T> &Voxels;
    const ImageGeometry &Geometry;
  };

  struct Result
  {
    Volume<float> Image; // on the target's grid
    Volume<std::int32_t> Labels; // on the target's grid
    double Similarity = 0.0; // reached at the end, as LeastSimilarity measures it
    bool Aligned = false;
    std::string Problem; // why not aligned, when not
  };

  // Returns the default least similarity of metric.
  static double DefaultLeastSimilarity(Metric metric);

  // Makes every later registration run on one thread, so that pairs can run
  // side by side without oversubscribing the cores, and sets up the
  // library's process-wide state on the calling thread. Call it before
  // registering pairs on several threads.
  static void UseOneThreadEach();

  // Returns the atlas (image and labels on one grid) aligned to target. A
  // registration that ends below the least similarity, or that the library
  // gives up because the images came apart or hold nothing to match, gives
  // Aligned false and the Problem; the volumes are then empty. Any other
  // failure is no poor match and is thrown: std::bad_alloc when memory ran
  // out, EngineError with the library's words otherwise.
  static Result Register(const Settings &settings, const Placed<float> &target,
                         const Placed<float> &atlasImage, const Volume<std::int32_t> &atlasLabels);
};

} // namespace quilor

#endif
