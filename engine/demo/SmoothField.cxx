#include "SmoothField.h"

#include <algorithm>
#include <cmath>

namespace quilor
{

namespace
{

// The first control point, on one axis, of the four that shape position p
// (in millimetres), and their weights.
struct Span
{
  int First;
  double Weight[4];
};

// Returns the span of the cubic B-spline at position, in millimetres along
// one axis, for control points spacing millimetres apart.
Span SpanAt(double position, double spacing)
{
  const double s = position / spacing;
  const double cell = std::floor(s);
  const double t = s - cell;
  Span span;
  // Control point c sits at (c - 1) * spacing.
  span.First = static_cast<int>(cell);
  span.Weight[0] = (1.0 - t) * (1.0 - t) * (1.0 - t) / 6.0;
  span.Weight[1] = (3.0 * t * t * t - 6.0 * t * t + 4.0) / 6.0;
  span.Weight[2] = (-3.0 * t * t * t + 3.0 * t * t + 3.0 * t + 1.0) / 6.0;
  span.Weight[3] = t * t * t / 6.0;
  return span;
}

// Returns the span of position clamped to the controls along an axis.
Span ClampedSpanAt(double position, double spacing, int controls)
{
  Span span = SpanAt(position, spacing);
  span.First = std::max(0, std::min(span.First, controls - 4));
  return span;
}

} // namespace

SmoothField::SmoothField(const std::array<double, 3> &extent, double spacing, double amplitude,
                         RandomStream &random)
    : spacing_(spacing)
{
  for (int axis = 0; axis < 3; ++axis)
  {
    controls_[axis] = static_cast<int>(std::ceil(extent[axis] / spacing)) + 4;
  }
  values_.resize(static_cast<std::size_t>(controls_[0]) * controls_[1] * controls_[2]);
  for (double &value : values_)
  {
    value = amplitude * random.Normal();
  }
}

Volume<float> SmoothField::Sample(const GridSize &size, double voxelSize, double origin) const
{
  std::array<std::vector<Span>, 3> spans;
  for (int axis = 0; axis < 3; ++axis)
  {
    for (int i = 0; i < size[axis]; ++i)
    {
      spans[axis].push_back(ClampedSpanAt(origin + i * voxelSize, spacing_, controls_[axis]));
    }
  }
  // Contract x, then y, then z.
  const std::size_t cx = controls_[0], cy = controls_[1], cz = controls_[2];
  std::vector<double> alongX(static_cast<std::size_t>(size[0]) * cy * cz);
  for (std::size_t z = 0; z < cz; ++z)
    for (std::size_t y = 0; y < cy; ++y)
      for (int x = 0; x < size[0]; ++x)
      {
        const Span &s = spans[0][x];
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
          sum += s.Weight[k] * values_[(z * cy + y) * cx + s.First + k];
        alongX[(z * cy + y) * size[0] + x] = sum;
      }
  std::vector<double> alongY(static_cast<std::size_t>(size[0]) * size[1] * cz);
  for (std::size_t z = 0; z < cz; ++z)
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
      {
        const Span &s = spans[1][y];
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
          sum += s.Weight[k] * alongX[(z * cy + s.First + k) * size[0] + x];
        alongY[(z * size[1] + y) * size[0] + x] = sum;
      }
  Volume<float> field(size);
  for (int z = 0; z < size[2]; ++z)
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
      {
        const Span &s = spans[2][z];
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
          sum += s.Weight[k] *
                 alongY[((static_cast<std::size_t>(s.First) + k) * size[1] + y) * size[0] + x];
        field(x, y, z) = static_cast<float>(sum);
      }
  return field;
}

double SmoothField::At(const std::array<double, 3> &p) const
{
  const Span sx = ClampedSpanAt(p[0], spacing_, controls_[0]);
  const Span sy = ClampedSpanAt(p[1], spacing_, controls_[1]);
  const Span sz = ClampedSpanAt(p[2], spacing_, controls_[2]);
  const std::size_t cx = controls_[0], cy = controls_[1];
  double sum = 0.0;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
    {
      const std::size_t row = ((static_cast<std::size_t>(sz.First) + k) * cy + sy.First + j) * cx;
      double alongX = 0.0;
      for (int i = 0; i < 4; ++i)
        alongX += sx.Weight[i] * values_[row + sx.First + i];
      sum += sz.Weight[k] * sy.Weight[j] * alongX;
    }
  return sum;
}

} // namespace quilor
