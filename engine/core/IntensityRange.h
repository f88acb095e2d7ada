#ifndef IntensityRange_h
#define IntensityRange_h

// The range beyond which an intensity counts as an outlier: the range that
// holds all but the brightest and darkest kTail of the voxels, widened by
// kMargin times its width on either side. Clamping to it keeps a handful of
// faulty voxels (a scanner's hot voxel, say) from ruling a normalisation or
// a histogram, while a small structure brighter than the rest keeps its
// contrast.

#include <vector>

namespace quilor
{

struct IntensityRange
{
  // Share of the voxels at each end left out of the range's core.
  static constexpr double kTail = 0.005;
  // Widening of the core on each side, in core widths.
  static constexpr double kMargin = 1.0;

  float Low = 0.0f;
  float High = 0.0f;

  // Returns the range of values: its core runs from the value of rank
  // kTail (n - 1) to that of rank (1 - kTail) (n - 1), each rank rounded to
  // the nearest; Low = High = 0 when values is empty. Reorders values.
  static IntensityRange Of(std::vector<float> &values);

  float Clamp(float value) const { return value < Low ? Low : (value > High ? High : value); }
};

} // namespace quilor

#endif
