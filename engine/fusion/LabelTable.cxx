#include "LabelTable.h"

#include "EngineError.h"

#include <algorithm>

namespace quilor
{

namespace
{

// Widest span of label values, largest minus smallest, kept as a direct table.
constexpr std::int64_t kDenseSpan = 1 << 22;

} // namespace

LabelTable LabelTable::FromVolumes(const std::vector<Volume<std::int32_t>> &volumes)
{
  LabelTable table;
  bool any = false;
  std::int32_t low = 0;
  std::int32_t high = 0;
  for (const Volume<std::int32_t> &volume : volumes)
  {
    if (volume.VoxelCount() == 0)
    {
      continue;
    }
    const auto [l, h] = std::minmax_element(volume.Values().begin(), volume.Values().end());
    low = any ? std::min(low, *l) : *l;
    high = any ? std::max(high, *h) : *h;
    any = true;
  }
  if (!any)
  {
    return table;
  }

  const std::int64_t span = static_cast<std::int64_t>(high) - low;
  if (span < kDenseSpan)
  {
    std::vector<bool> present(static_cast<std::size_t>(span + 1), false);
    for (const Volume<std::int32_t> &volume : volumes)
    {
      for (std::int32_t value : volume.Values())
      {
        present[static_cast<std::size_t>(static_cast<std::int64_t>(value) - low)] = true;
      }
    }
    for (std::size_t i = 0; i < present.size(); ++i)
    {
      if (present[i])
      {
        table.values_.push_back(static_cast<std::int32_t>(low + static_cast<std::int64_t>(i)));
      }
    }
  }
  else
  {
    for (const Volume<std::int32_t> &volume : volumes)
    {
      std::vector<std::int32_t> values = volume.Values();
      std::sort(values.begin(), values.end());
      values.erase(std::unique(values.begin(), values.end()), values.end());
      std::vector<std::int32_t> merged;
      std::set_union(table.values_.begin(), table.values_.end(), values.begin(), values.end(),
                     std::back_inserter(merged));
      table.values_.swap(merged);
    }
  }
  if (table.values_.size() > kMaxLabels)
  {
    throw EngineError("The atlas segmentations hold " + std::to_string(table.values_.size()) +
                      " different labels; the engine handles at most " +
                      std::to_string(kMaxLabels) + ".");
  }
  if (span < kDenseSpan)
  {
    table.dense_.assign(static_cast<std::size_t>(span + 1), kNone);
    for (std::size_t i = 0; i < table.values_.size(); ++i)
    {
      table.dense_[static_cast<std::size_t>(static_cast<std::int64_t>(table.values_[i]) - low)] =
          static_cast<Index>(i);
    }
  }
  return table;
}

LabelTable::Index LabelTable::IndexOf(std::int32_t value) const
{
  if (values_.empty())
  {
    return kNone;
  }
  if (!dense_.empty())
  {
    const std::int64_t offset = static_cast<std::int64_t>(value) - values_.front();
    if (offset < 0 || offset >= static_cast<std::int64_t>(dense_.size()))
    {
      return kNone;
    }
    return dense_[static_cast<std::size_t>(offset)];
  }
  const auto found = std::lower_bound(values_.begin(), values_.end(), value);
  if (found == values_.end() || *found != value)
  {
    return kNone;
  }
  return static_cast<Index>(found - values_.begin());
}

} // namespace quilor
