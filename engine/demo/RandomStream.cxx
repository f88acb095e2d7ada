#include "RandomStream.h"

#include <cmath>

namespace quilor
{

double RandomStream::Uniform()
{
  // 53 random bits, as many as a double holds.
  const std::uint64_t high = engine_() >> 5;
  const std::uint64_t low = engine_() >> 6;
  return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

double RandomStream::Normal()
{
  if (haveSpare_)
  {
    haveSpare_ = false;
    return spare_;
  }
  const double u = 1.0 - Uniform(); // in (0, 1]
  const double v = Uniform();
  const double radius = std::sqrt(-2.0 * std::log(u));
  const double angle = 6.283185307179586 * v;
  spare_ = radius * std::sin(angle);
  haveSpare_ = true;
  return radius * std::cos(angle);
}

} // namespace quilor
