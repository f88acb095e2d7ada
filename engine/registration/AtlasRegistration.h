#ifndef AtlasRegistration_h
#define AtlasRegistration_h

// Aligns an atlas to a target in physical space and resamples the atlas's
// image (linear) and labels (per-label linear, see LabelResampling) onto
// the target's grid.
// Each image is first made ready once: its intensities are mapped onto 0..1
// by robust percentiles, and its head is found (an Otsu threshold, the
// largest component, closed and filled) on a pyramid of shrunk, smoothed
// copies. The affine stage starts from the centres of the heads, tries a
// few turns of the head at the coarsest level with a short rigid search,
// and refines the best with an affine transform level by level, the metric
// sampled at a fixed number of points inside the target's head. The
// optional deformable stage (DeformableStage) adds a dense symmetric
// diffeomorphic field on top.

#include "ImageGeometry.h"
#include "Volume.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  // The deformable stage's similarity: the settings' Similarity, ITK's
  // neighbourhood correlation of the normalised images, or their mean
  // squared difference.
  enum class FieldMetric
  {
    Similarity,
    NeighbourhoodCorrelation,
    MeanSquares
  };

  // How the deformable stage (DeformableStage) runs. The defaults were
  // chosen on the realistic study's tuning set at 2 mm with 3 atlases
  // (realistic_benchmark 2 3 tuning --deformable --field=...): see the README.
  struct FieldSettings
  {
    // The finest spacing of the displacement field, mm; each coarser level
    // doubles it.
    double FinestSpacing = 4.0;
    // Iterations at each level, coarsest first (their count the levels).
    std::vector<int> Iterations{ 20, 10 };
    // Least change of the metric, over the last ConvergenceWindow
    // iterations, below which a level ends early.
    double ConvergenceThreshold = 1e-6;
    int ConvergenceWindow = 10;
    FieldMetric Similarity = FieldMetric::NeighbourhoodCorrelation;
    int Radius = 1; // of the neighbourhood correlation, voxels of the level
    // Share of the field's voxels where the metric is measured, on a
    // regular grid; 1 for every voxel.
    double Sampling = 1.0;
  };

  struct Settings
  {
    Mode Stages = Mode::Affine;
    Metric Similarity = Metric::MutualInformation;
    int Levels = 3; // pyramid levels, the finest at full resolution
    int Iterations = 100; // most optimiser iterations per level
    // Least share of the best atlas's similarity to the same target below
    // which an atlas counts as not aligned. The similarity is measured at
    // the voxels of the target's head: for mutual information its share of
    // the target's own (the mutual information of the target with itself),
    // for correlation the correlation.
    double LeastSimilarity = 0.0;
    FieldSettings Field;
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
    double VolumeScale = 1.0; // the determinant of the affine stage's matrix
    bool Aligned = false;
    std::string Problem; // why not aligned, when not
  };

  // An image made ready for registration: normalised, its head found, its
  // pyramid built and, for a target, its own information measured. It is
  // only read by the registrations that use it, so pairs on several
  // threads may share one.
  struct Prepared;

  // Least and largest determinant of an affine stage that counts as a
  // head aligned to a head; outside them the atlas was shrunk or blown up
  // to fit, which is a failure to align.
  static constexpr double kLeastVolumeScale = 0.7;
  static constexpr double kLargestVolumeScale = 1.4;

  // Returns the default least similarity of metric.
  static double DefaultLeastSimilarity(Metric metric);

  // Makes every later registration run on one thread, so that pairs can run
  // side by side without oversubscribing the cores, and sets up the
  // library's process-wide state on the calling thread. Call it before
  // registering pairs on several threads.
  static void UseOneThreadEach();

  // Returns the atlas (image and labels on one grid) aligned to target. A
  // registration whose affine stage scales the head's volume outside
  // kLeastVolumeScale..kLargestVolumeScale, that leaves too little of the
  // atlas on the target's head, or that the library gives up because the
  // images came apart or hold nothing to match, gives Aligned false and the
  // Problem; the volumes are then empty. The least similarity is not
  // looked at: LeaveOutPoorMatches compares the atlases of a target. Any other
  // failure is no poor match and is thrown: std::bad_alloc when memory ran
  // out, EngineError with the library's words otherwise.
  static Result Register(const Settings &settings, const Placed<float> &target,
                         const Placed<float> &atlasImage, const Volume<std::int32_t> &atlasLabels);

  // Returns target made ready for registration with settings, to register
  // every atlas to it with the overload below: the target's own share of
  // the work is then done once, not once per atlas. Throws as Register.
  static std::shared_ptr<const Prepared> Prepare(const Settings &settings,
                                                 const Placed<float> &target);

  // Returns the atlas aligned to the prepared target, as Register above.
  static Result Register(const Settings &settings, const Prepared &target,
                         const Placed<float> &atlasImage, const Volume<std::int32_t> &atlasLabels);

  // Leaves out of results, the registrations of every atlas to one target,
  // the atlases that failed to align although their registration ended:
  // those whose similarity is not above 0 or falls below the settings'
  // least share of the best atlas's. Each gets Aligned false, its Problem
  // and empty volumes; the others are kept.
  static void LeaveOutPoorMatches(const Settings &settings, std::vector<Result> &results);
};

} // namespace quilor

#endif
