#ifndef VoxelBox_h
#define VoxelBox_h

// An axis-aligned box of voxels: Lower is inclusive, Upper exclusive, per
// axis x, y, z. A box with Upper <= Lower on any axis is empty.

#include <algorithm>
#include <array>
#include <cstddef>

namespace quilor
{

class VoxelBox
{
public:
  std::array<int, 3> Lower{ 0, 0, 0 };
  std::array<int, 3> Upper{ 0, 0, 0 };

  int Extent(int axis) const { return std::max(0, Upper[axis] - Lower[axis]); }

  bool Empty() const { return Extent(0) == 0 || Extent(1) == 0 || Extent(2) == 0; }

  std::size_t VoxelCount() const
  {
    return static_cast<std::size_t>(Extent(0)) * static_cast<std::size_t>(Extent(1)) *
           static_cast<std::size_t>(Extent(2));
  }

  bool Contains(int x, int y, int z) const
  {
    return x >= Lower[0] && x < Upper[0] && y >= Lower[1] && y < Upper[1] && z >= Lower[2] &&
           z < Upper[2];
  }

  bool operator==(const VoxelBox &other) const
  {
    return Lower == other.Lower && Upper == other.Upper;
  }
};

} // namespace quilor

#endif
