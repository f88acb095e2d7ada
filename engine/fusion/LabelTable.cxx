#include "LabelTable.h"

#include "EngineError.h"
#include "ParallelLoop.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quilor
{

namespace
{

// Widest span of label values, largest minus smallest, kept as a direct table.
constexpr std::int64_t kDenseSpan = 1 << 22;

} // namespace

LabelTable LabelTable::FromVolumes(const std::vector<Volume<std::int32_t>> &volumes,
                                   unsigned threads)
{
  LabelTable table;
  // The smallest and largest value of each volume.
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges(volumes.size());
  ParallelLoop::Run(volumes.size(), threads, [&](std::size_t v, unsigned) {
    const std::int32_t *value = volumes[v].Data();
    const std::size_t count = volumes[v].VoxelCount();
    if (count > 0)
    {
      std::int32_t l = value[0];
      std::int32_t h = value[0];
      for (std::size_t i = 1; i < count; ++i)
      {
        l = std::min(l, value[i]);
        h = std::max(h, value[i]);
      }
      ranges[v] = { l, h };
    }
  });
  bool any = false;
  std::int32_t low = 0;
  std::int32_t high = 0;
  for (std::size_t v = 0; v < volumes.size(); ++v)
  {
    if (volumes[v].VoxelCount() == 0)
    {
      continue;
    }
    low = any ? std::min(low, ranges[v].first) : ranges[v].first;
    high = any ? std::max(high, ranges[v].second) : ranges[v].second;
    any = true;
  }
  if (!any)
  {
    return table;
  }

  const std::int64_t span = static_cast<std::int64_t>(high) - low;
  if (span < kDenseSpan)
  {
    // Each worker marks the values it meets; the marks are merged after.
    const unsigned workers = ParallelLoop::ThreadCount(threads);
    std::vector<std::vector<std::uint8_t>> present(workers);
    ParallelLoop::Run(volumes.size(), workers, [&](std::size_t v, unsigned worker) {
      std::vector<std::uint8_t> &marks = present[worker];
      marks.resize(static_cast<std::size_t>(span + 1), 0);
      std::uint8_t *mark = marks.data();
      const std::int32_t *value = volumes[v].Data();
      const std::size_t count = volumes[v].VoxelCount();
      // Every value lies in low .. low + span, so the difference fits.
      for (std::size_t i = 0; i < count; ++i)
      {
        mark[static_cast<std::uint32_t>(value[i] - low)] = 1;
      }
    });
    for (std::size_t i = 0; i <= static_cast<std::size_t>(span); ++i)
    {
      for (const std::vector<std::uint8_t> &marks : present)
      {
        if (!marks.empty() && marks[i])
        {
          table.values_.push_back(static_cast<std::int32_t>(low + static_cast<std::int64_t>(i)));
          break;
        }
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

LabelTable::Index LabelTable::SearchIndexOf(std::int32_t value) const
{
  const auto found = std::lower_bound(values_.begin(), values_.end(), value);
  if (found == values_.end() || *found != value)
  {
    return kNone;
  }
  return static_cast<Index>(found - values_.begin());
}

} // namespace quilor
