#include "AtlasLibrary.h"

#include "IntensityRange.h"
#include "ParallelLoop.h"

#include <algorithm>
#include <cmath>

namespace quilor
{

VoxelBox AtlasLibrary::LabelledRegion(const std::vector<Volume<std::int32_t>> &labels, int margin,
                                      unsigned threads)
{
  VoxelBox box;
  if (labels.empty())
  {
    return box;
  }
  const GridSize size = labels.front().Size();
  // Per atlas, the smallest and largest coordinates of a labelled voxel.
  std::vector<std::array<int, 3>> lows(labels.size(), size);
  std::vector<std::array<int, 3>> highs(labels.size(), { -1, -1, -1 });
  ParallelLoop::Run(labels.size(), threads, [&](std::size_t atlas, unsigned) {
    std::array<int, 3> &low = lows[atlas];
    std::array<int, 3> &high = highs[atlas];
    const std::int32_t *value = labels[atlas].Data();
    for (int z = 0; z < size[2]; ++z)
    {
      for (int y = 0; y < size[1]; ++y, value += size[0])
      {
        int first = 0;
        while (first < size[0] && value[first] == 0)
        {
          ++first;
        }
        if (first == size[0])
        {
          continue;
        }
        int last = size[0] - 1;
        while (value[last] == 0)
        {
          --last;
        }
        low = { std::min(low[0], first), std::min(low[1], y), std::min(low[2], z) };
        high = { std::max(high[0], last), std::max(high[1], y), std::max(high[2], z) };
      }
    }
  });
  std::array<int, 3> low = size;
  std::array<int, 3> high{ -1, -1, -1 };
  for (std::size_t atlas = 0; atlas < labels.size(); ++atlas)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      low[axis] = std::min(low[axis], lows[atlas][axis]);
      high[axis] = std::max(high[axis], highs[atlas][axis]);
    }
  }
  if (high[0] < 0)
  {
    return box;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    box.Lower[axis] = std::max(0, low[axis] - margin);
    box.Upper[axis] = std::min(size[axis], high[axis] + 1 + margin);
  }
  return box;
}

AtlasLibrary::AtlasLibrary(const std::vector<Volume<float>> &images,
                           const std::vector<Volume<std::int32_t>> &labels,
                           const Preparation &preparation)
    : imageSize_(labels.empty() ? GridSize{ 0, 0, 0 } : labels.front().Size())
    , region_(LabelledRegion(labels, preparation.Margin, preparation.Threads))
    , pad_(preparation.Pad)
    , withIntensities_(preparation.Intensities)
    , labels_(LabelTable::FromVolumes(labels, preparation.Threads))
{
  if (region_.Empty())
  {
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    paddedSize_[axis] = region_.Extent(axis) + 2 * pad_;
  }
  const std::size_t atlases = labels.size();
  labelIndices_.resize(atlases);
  intensities_.resize(withIntensities_ ? atlases : 0);
  // Items: the label copies first, then the intensity copies.
  ParallelLoop::Run(atlases + intensities_.size(), preparation.Threads,
                    [&](std::size_t item, unsigned) {
                      if (item < atlases)
                      {
                        labelIndices_[item] = CopyIndices(labels[item]);
                      }
                      else
                      {
                        intensities_[item - atlases] = CopyNormalised(images[item - atlases]);
                      }
                    });
}

std::vector<int> AtlasLibrary::SourceColumns() const
{
  std::vector<int> columns(static_cast<std::size_t>(paddedSize_[0]));
  for (int x = 0; x < paddedSize_[0]; ++x)
  {
    columns[x] = std::clamp(region_.Lower[0] + x - pad_, 0, imageSize_[0] - 1);
  }
  return columns;
}

Volume<LabelTable::Index> AtlasLibrary::CopyIndices(const Volume<std::int32_t> &labels) const
{
  const std::vector<int> columns = SourceColumns();
  Volume<LabelTable::Index> indices(paddedSize_);
  LabelTable::Index *out = indices.Data();
  for (int z = 0; z < paddedSize_[2]; ++z)
  {
    const int iz = std::clamp(region_.Lower[2] + z - pad_, 0, imageSize_[2] - 1);
    for (int y = 0; y < paddedSize_[1]; ++y)
    {
      const int iy = std::clamp(region_.Lower[1] + y - pad_, 0, imageSize_[1] - 1);
      const std::int32_t *row = &labels(0, iy, iz);
      for (int x = 0; x < paddedSize_[0]; ++x)
      {
        *out++ = labels_.IndexOf(row[columns[x]]);
      }
    }
  }
  return indices;
}

Volume<float> AtlasLibrary::CopyNormalised(const Volume<float> &image) const
{
  std::vector<float> values;
  values.reserve(region_.VoxelCount());
  for (int z = region_.Lower[2]; z < region_.Upper[2]; ++z)
  {
    for (int y = region_.Lower[1]; y < region_.Upper[1]; ++y)
    {
      const float *row = &image(0, y, z);
      values.insert(values.end(), row + region_.Lower[0], row + region_.Upper[0]);
    }
  }
  const IntensityRange range = IntensityRange::Of(values);
  double sum = 0.0;
  double squares = 0.0;
  for (float value : values)
  {
    const double clamped = range.Clamp(value);
    sum += clamped;
    squares += clamped * clamped;
  }
  const double count = static_cast<double>(values.size());
  const double mean = sum / count;
  const double variance = std::max(0.0, squares / count - mean * mean);
  const double deviation = variance > 0.0 ? std::sqrt(variance) : 1.0;
  const float scale = static_cast<float>(1.0 / deviation);
  const float shift = static_cast<float>(mean);

  const std::vector<int> columns = SourceColumns();
  Volume<float> copy(paddedSize_);
  float *out = copy.Data();
  for (int z = 0; z < paddedSize_[2]; ++z)
  {
    const int iz = std::clamp(region_.Lower[2] + z - pad_, 0, imageSize_[2] - 1);
    for (int y = 0; y < paddedSize_[1]; ++y)
    {
      const int iy = std::clamp(region_.Lower[1] + y - pad_, 0, imageSize_[1] - 1);
      const float *row = &image(0, iy, iz);
      for (int x = 0; x < paddedSize_[0]; ++x)
      {
        *out++ = (range.Clamp(row[columns[x]]) - shift) * scale;
      }
    }
  }
  return copy;
}

Volume<float> AtlasLibrary::PrepareTarget(const Volume<float> &target) const
{
  if (region_.Empty() || !withIntensities_)
  {
    return Volume<float>();
  }
  return CopyNormalised(target);
}

Volume<std::int32_t> AtlasLibrary::Expand(const Volume<LabelTable::Index> &regionLabels) const
{
  Volume<std::int32_t> result(imageSize_, 0);
  if (region_.Empty())
  {
    return result;
  }
  const LabelTable::Index *in = regionLabels.Data();
  for (int z = region_.Lower[2]; z < region_.Upper[2]; ++z)
  {
    for (int y = region_.Lower[1]; y < region_.Upper[1]; ++y)
    {
      std::int32_t *row = &result(0, y, z);
      for (int x = region_.Lower[0]; x < region_.Upper[0]; ++x)
      {
        row[x] = labels_.Value(*in++);
      }
    }
  }
  return result;
}

} // namespace quilor
