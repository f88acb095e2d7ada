#ifndef LabelTable_h
#define LabelTable_h

// The distinct label values of a set of atlases, in increasing order, each
// with a compact index 0, 1, 2, ... Fusion votes over the indices, so that its
// memory follows the number of labels present, not the largest label value.

#include "Volume.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quilor
{

class LabelTable
{
public:
  using Index = std::uint16_t;
  // Marks "no label": never the index of a value.
  static constexpr Index kNone = 0xFFFF;
  static constexpr std::size_t kMaxLabels = 0xFFFF;

  LabelTable() = default;

  // Returns the table of every value that occurs in volumes, looked for on
  // the given number of threads (0: every core). Throws EngineError when they
  // hold more than kMaxLabels distinct values.
  static LabelTable FromVolumes(const std::vector<Volume<std::int32_t>> &volumes,
                                unsigned threads = 0);

  std::size_t Count() const { return values_.size(); }
  std::int32_t Value(Index index) const { return values_[index]; }
  const std::vector<std::int32_t> &Values() const { return values_; }

  // Returns the index of value, or kNone when the table lacks it.
  Index IndexOf(std::int32_t value) const
  {
    if (!dense_.empty())
    {
      const std::int64_t offset = static_cast<std::int64_t>(value) - values_.front();
      return offset >= 0 && offset < static_cast<std::int64_t>(dense_.size())
               ? dense_[static_cast<std::size_t>(offset)]
               : kNone;
    }
    return SearchIndexOf(value);
  }

private:
  Index SearchIndexOf(std::int32_t value) const;

  std::vector<std::int32_t> values_;
  // For a narrow span of values, the index of every value from the smallest
  // on; empty when the span is too wide and IndexOf searches values_.
  std::vector<Index> dense_;
};

} // namespace quilor

#endif
