#include "IntensityRange.h"

#include <algorithm>
#include <cmath>

namespace quilor
{

IntensityRange IntensityRange::Of(std::vector<float> &values)
{
  IntensityRange range;
  if (values.empty())
  {
    return range;
  }
  const double last = static_cast<double>(values.size() - 1);
  const auto rank = [&](double share) {
    return values.begin() + static_cast<std::ptrdiff_t>(std::lround(share * last));
  };
  const auto high = rank(1.0 - kTail);
  std::nth_element(values.begin(), high, values.end());
  const auto low = rank(kTail);
  std::nth_element(values.begin(), low, high + 1);
  const double width = static_cast<double>(*high) - *low;
  range.Low = static_cast<float>(*low - kMargin * width);
  range.High = static_cast<float>(*high + kMargin * width);
  return range;
}

} // namespace quilor
