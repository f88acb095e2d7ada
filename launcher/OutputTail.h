#ifndef OutputTail_h
#define OutputTail_h

// The last bytes of a stream of any length: keeps at most its capacity of
// the most recent bytes and counts the bytes it had to let go.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quilor
{

class OutputTail
{
public:
  explicit OutputTail(std::size_t capacity = 64 * 1024)
      : Capacity(capacity)
  {}

  void Append(const char *data, std::size_t size);

  // The kept bytes, oldest first: at most the capacity of them.
  std::string GetText() const;

  // The number of bytes appended but no longer kept.
  std::uint64_t GetNumberOfDroppedBytes() const;

  std::size_t GetCapacity() const { return this->Capacity; }

private:
  std::size_t Capacity;
  std::string Bytes; // up to twice the capacity; the tail is its end
  std::uint64_t Total = 0;
};

} // namespace quilor

#endif
