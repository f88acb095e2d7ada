#ifndef SmoothField_h
#define SmoothField_h

// A smooth random scalar field: a cubic B-spline whose control points lie a
// fixed spacing apart and carry normally distributed values. Evaluating it
// on a regular grid runs axis by axis, four control points per axis.

#include "RandomStream.h"
#include "Volume.h"

#include <vector>

namespace quilor
{

class SmoothField
{
public:
  // Makes a field over a box of extent millimetres per axis with control
  // points spacing millimetres apart, their values drawn from random with
  // deviation amplitude.
  SmoothField(const std::array<double, 3> &extent, double spacing, double amplitude,
              RandomStream &random);

  // Returns the field at the centres of a grid of size voxels, voxelSize
  // millimetres wide, whose first voxel's centre lies at origin millimetres.
  Volume<float> Sample(const GridSize &size, double voxelSize, double origin) const;

  // Returns the field at the point p, in the millimetres of Sample's
  // positions.
  double At(const std::array<double, 3> &p) const;

private:
  double spacing_;
  GridSize controls_;
  std::vector<double> values_; // x fastest
};

} // namespace quilor

#endif
