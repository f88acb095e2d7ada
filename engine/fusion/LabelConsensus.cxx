#include "LabelConsensus.h"

#include "ParallelLoop.h"

#include <algorithm>
#include <vector>

namespace quilor
{

namespace
{

using Index = LabelTable::Index;

// Scratch grids of one worker, of the library's padded size.
struct Scratch
{
  std::vector<Index> low;
  std::vector<Index> high;
  std::vector<Index> low2;
  std::vector<Index> high2;
};

// Runs a running minimum and maximum of width 2 * radius + 1 along one axis
// (stride apart in memory) over the voxels given by the ranges, reading
// inLow/inHigh and writing outLow/outHigh.
void FilterAxis(const GridSize &size, std::ptrdiff_t stride, int radius,
                const std::array<int, 3> &from, const std::array<int, 3> &to, const Index *inLow,
                const Index *inHigh, Index *outLow, Index *outHigh)
{
  for (int z = from[2]; z < to[2]; ++z)
  {
    for (int y = from[1]; y < to[1]; ++y)
    {
      const std::ptrdiff_t row =
        (static_cast<std::ptrdiff_t>(z) * size[1] + y) * static_cast<std::ptrdiff_t>(size[0]);
      for (int x = from[0]; x < to[0]; ++x)
      {
        const std::ptrdiff_t centre = row + x;
        Index low = inLow[centre - radius * stride];
        Index high = inHigh[centre - radius * stride];
        for (int k = -radius + 1; k <= radius; ++k)
        {
          low = std::min(low, inLow[centre + k * stride]);
          high = std::max(high, inHigh[centre + k * stride]);
        }
        outLow[centre] = low;
        outHigh[centre] = high;
      }
    }
  }
}

} // namespace

Volume<Index> LabelConsensus::Compute(const AtlasLibrary &library, int radius, unsigned threads)
{
  const VoxelBox &region = library.Region();
  const GridSize extent{ region.Extent(0), region.Extent(1), region.Extent(2) };
  const GridSize &padded = library.PaddedSize();
  const int pad = library.Pad();
  const std::size_t atlases = library.AtlasCount();
  const std::size_t paddedCount = static_cast<std::size_t>(padded[0]) * padded[1] * padded[2];
  const std::ptrdiff_t strideY = padded[0];
  const std::ptrdiff_t strideZ = static_cast<std::ptrdiff_t>(padded[0]) * padded[1];

  // Per atlas: the label where it is uniform over the cube, else kNone.
  std::vector<Volume<Index>> uniform(atlases);
  const unsigned workers = ParallelLoop::ThreadCount(threads);
  std::vector<Scratch> scratch(workers);

  ParallelLoop::Run(atlases, workers, [&](std::size_t atlas, unsigned worker) {
    Scratch &s = scratch[worker];
    s.low.resize(paddedCount);
    s.high.resize(paddedCount);
    s.low2.resize(paddedCount);
    s.high2.resize(paddedCount);
    const Index *labels = library.LabelIndices(atlas).Data();
    const int r = radius;
    FilterAxis(padded, 1, r, { pad, pad - r, pad - r },
               { pad + extent[0], pad + extent[1] + r, pad + extent[2] + r }, labels, labels,
               s.low.data(), s.high.data());
    FilterAxis(padded, strideY, r, { pad, pad, pad - r },
               { pad + extent[0], pad + extent[1], pad + extent[2] + r }, s.low.data(),
               s.high.data(), s.low2.data(), s.high2.data());
    FilterAxis(padded, strideZ, r, { pad, pad, pad },
               { pad + extent[0], pad + extent[1], pad + extent[2] }, s.low2.data(), s.high2.data(),
               s.low.data(), s.high.data());
    Volume<Index> mask(extent);
    Index *out = mask.Data();
    for (int z = 0; z < extent[2]; ++z)
    {
      for (int y = 0; y < extent[1]; ++y)
      {
        const std::size_t row =
          (static_cast<std::size_t>(z + pad) * padded[1] + (y + pad)) * padded[0] + pad;
        for (int x = 0; x < extent[0]; ++x)
        {
          const Index low = s.low[row + x];
          *out++ = low == s.high[row + x] ? low : LabelTable::kNone;
        }
      }
    }
    uniform[atlas] = std::move(mask);
  });

  Volume<Index> consensus = std::move(uniform.front());
  for (std::size_t atlas = 1; atlas < atlases; ++atlas)
  {
    Index *agreed = consensus.Data();
    const Index *other = uniform[atlas].Data();
    for (std::size_t i = 0; i < consensus.VoxelCount(); ++i)
    {
      if (agreed[i] != other[i])
      {
        agreed[i] = LabelTable::kNone;
      }
    }
  }
  return consensus;
}

} // namespace quilor
