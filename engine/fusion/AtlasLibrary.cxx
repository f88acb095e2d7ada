#include "AtlasLibrary.h"

#include <algorithm>
#include <cmath>

namespace quilor
{

VoxelBox AtlasLibrary::LabelledRegion(const std::vector<Volume<std::int32_t>> &labels, int margin)
{
  VoxelBox box;
  if (labels.empty())
  {
    return box;
  }
  const GridSize size = labels.front().Size();
  std::array<int, 3> low = size;
  std::array<int, 3> high{-1, -1, -1};
  for (const Volume<std::int32_t> &volume : labels)
  {
    const std::int32_t *value = volume.Data();
    for (int z = 0; z < size[2]; ++z)
    {
      for (int y = 0; y < size[1]; ++y)
      {
        for (int x = 0; x < size[0]; ++x, ++value)
        {
          if (*value != 0)
          {
            low = {std::min(low[0], x), std::min(low[1], y), std::min(low[2], z)};
            high = {std::max(high[0], x), std::max(high[1], y), std::max(high[2], z)};
          }
        }
      }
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
                           const std::vector<Volume<std::int32_t>> &labels, int margin, int pad)
    : imageSize_(labels.empty() ? GridSize{0, 0, 0} : labels.front().Size()),
      region_(LabelledRegion(labels, margin)), pad_(pad),
      labels_(LabelTable::FromVolumes(labels))
{
  if (region_.Empty())
  {
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    paddedSize_[axis] = region_.Extent(axis) + 2 * pad_;
  }
  for (const Volume<float> &image : images)
  {
    intensities_.push_back(CopyNormalised(image));
  }
  for (const Volume<std::int32_t> &volume : labels)
  {
    Volume<LabelTable::Index> indices(paddedSize_);
    LabelTable::Index *out = indices.Data();
    for (int z = 0; z < paddedSize_[2]; ++z)
    {
      const int iz = std::clamp(region_.Lower[2] + z - pad_, 0, imageSize_[2] - 1);
      for (int y = 0; y < paddedSize_[1]; ++y)
      {
        const int iy = std::clamp(region_.Lower[1] + y - pad_, 0, imageSize_[1] - 1);
        for (int x = 0; x < paddedSize_[0]; ++x)
        {
          const int ix = std::clamp(region_.Lower[0] + x - pad_, 0, imageSize_[0] - 1);
          *out++ = labels_.IndexOf(volume(ix, iy, iz));
        }
      }
    }
    labelIndices_.push_back(std::move(indices));
  }
}

Volume<float> AtlasLibrary::CopyNormalised(const Volume<float> &image) const
{
  double sum = 0.0;
  double squares = 0.0;
  for (int z = region_.Lower[2]; z < region_.Upper[2]; ++z)
  {
    for (int y = region_.Lower[1]; y < region_.Upper[1]; ++y)
    {
      const float *row = &image(0, y, z);
      for (int x = region_.Lower[0]; x < region_.Upper[0]; ++x)
      {
        sum += row[x];
        squares += static_cast<double>(row[x]) * row[x];
      }
    }
  }
  const double count = static_cast<double>(region_.VoxelCount());
  const double mean = sum / count;
  const double variance = std::max(0.0, squares / count - mean * mean);
  const double deviation = variance > 0.0 ? std::sqrt(variance) : 1.0;
  const float scale = static_cast<float>(1.0 / deviation);
  const float shift = static_cast<float>(mean);

  Volume<float> copy(paddedSize_);
  float *out = copy.Data();
  for (int z = 0; z < paddedSize_[2]; ++z)
  {
    const int iz = std::clamp(region_.Lower[2] + z - pad_, 0, imageSize_[2] - 1);
    for (int y = 0; y < paddedSize_[1]; ++y)
    {
      const int iy = std::clamp(region_.Lower[1] + y - pad_, 0, imageSize_[1] - 1);
      for (int x = 0; x < paddedSize_[0]; ++x)
      {
        const int ix = std::clamp(region_.Lower[0] + x - pad_, 0, imageSize_[0] - 1);
        *out++ = (image(ix, iy, iz) - shift) * scale;
      }
    }
  }
  return copy;
}

Volume<float> AtlasLibrary::PrepareTarget(const Volume<float> &target) const
{
  if (region_.Empty())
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
