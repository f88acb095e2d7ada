#ifndef RandomStream_h
#define RandomStream_h

// Seeded random numbers that are the same on every machine and with every
// standard library: the 32-bit Mersenne Twister (whose sequence the C++
// standard fixes) turned into uniform and normal numbers here, not by the
// library's distributions, whose algorithms are left to each library.

#include <cstdint>
#include <random>

namespace quilor
{

class RandomStream
{
public:
  explicit RandomStream(std::uint32_t seed)
      : engine_(seed)
  {}

  // Returns a number in [0, 1) and advances the stream.
  double Uniform();

  // Returns a number in [low, high) and advances the stream.
  double Uniform(double low, double high) { return low + (high - low) * Uniform(); }

  // Returns a normally distributed number of mean 0 and deviation 1
  // (Box-Muller) and advances the stream.
  double Normal();

private:
  std::mt19937 engine_;
  bool haveSpare_ = false;
  double spare_ = 0.0;
};

} // namespace quilor

#endif
