// LabelResampling: an atlas's labels carried onto a target's grid through a transform.
#ifndef LabelResampling_h
#define LabelResampling_h

// Labels are categories, so they cannot be averaged: nearest neighbour picks
// the label of the one closest voxel, which breaks a structure one or two
// voxels thin wherever the target's voxel centres fall between its voxels.
// Linear (the default) is per-label linear interpolation with the arg-max:
// every label among the eight voxels around the point gets the sum of their
// trilinear weights and the heaviest label wins (ties go to the nearest
// voxel's label), so a thin structure keeps the points where it is the
// largest share. It costs the same whatever the number of labels. Gaussian
// is ITK's label Gaussian interpolation (sigma of one atlas voxel), kept for
// comparison.

#include <itkImage.h>
#include <itkTransform.h>

#include <cstdint>

namespace quilor
{

class LabelResampling
{
public:
  using LabelImage = itk::Image<std::int32_t, 3>;
  using Transform = itk::Transform<double, 3, 3>;

  enum class Interpolation
  {
    Nearest,
    Linear,
    Gaussian
  };

  // Returns labels resampled onto the grid of reference: each voxel of the
  // reference takes the label found at transform(its centre) in labels, 0
  // outside them.
  static LabelImage::Pointer Resample(const LabelImage *labels, const itk::ImageBase<3> *reference,
                                      const Transform *transform,
                                      Interpolation interpolation = Interpolation::Linear);
};

} // namespace quilor

#endif
