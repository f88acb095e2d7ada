// DeformableStage: the symmetric diffeomorphic (SyN) stage that follows the affine one.
#ifndef DeformableStage_h
#define DeformableStage_h

// Finds a dense displacement field, with ITK's SyNImageRegistrationMethod,
// that takes the target's points to the atlas's after the affine transform
// has done its part. The field lies on the target's grid, within the
// region given (the target's head with a margin), coarsened to at
// least the settings' finest spacing, over levels each twice as fine as the
// one before, so that anatomy differing by several millimetres at scales of
// about a centimetre and more is followed, while time and memory per pair
// do not grow below that spacing; the transform interpolates the field
// linearly between its voxels.
//
// Memory while it runs, in bytes, for a field grid of F voxels (F = G / s³
// for a target region of G voxels of v mm and a finest spacing s·v),
// counted from ITK's code: about 280·F, that is the four displacement
// fields to the middle from each side and their inverses (96·F, 3 doubles a
// voxel), the output field and its inverse (48·F), and one iteration's
// gradient, update and composed fields and the metric's derivative (about
// 130·F); the metric takes its gradients where it measures, without
// gradient images. Besides: the target's region cropped, the two images
// smoothed for the level and the atlas image (about 16·G in all).

#include "AtlasRegistration.h"

#include <itkImage.h>
#include <itkImageToImageMetricv4.h>
#include <itkTransform.h>

namespace quilor
{

class DeformableStage
{
public:
  using Image = itk::Image<float, 3>;
  using Metric = itk::ImageToImageMetricv4<Image, Image>;
  using Transform = itk::Transform<double, 3, 3>;

  // Returns the transform that, applied to the target's points before
  // affine, maps them onto the matching points of moving, found by metric
  // (a new one, not shared) between the region of fixed and moving as
  // settings say, in at most mostIterations iterations per level; outside
  // the region it leaves points where they are. Throws ITK's exceptions.
  static Transform::Pointer Register(const AtlasRegistration::FieldSettings &settings,
                                     const Metric::Pointer &metric, const Image::Pointer &fixed,
                                     const Image::RegionType &region, const Image::Pointer &moving,
                                     const Transform *affine, int mostIterations);
};

} // namespace quilor

#endif
