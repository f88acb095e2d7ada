// OutputTail: the last bytes of a stream, in bounded memory.

#include "OutputTail.h"

namespace quilor
{

void OutputTail::Append(const char *data, std::size_t size)
{
  this->Total += size;
  if (size >= this->Capacity)
  {
    this->Bytes.assign(data + size - this->Capacity, this->Capacity);
    return;
  }
  this->Bytes.append(data, size);
  // Cut back only once twice the capacity is held, so that each byte is
  // moved a bounded number of times.
  if (this->Bytes.size() > 2 * this->Capacity)
  {
    this->Bytes.erase(0, this->Bytes.size() - this->Capacity);
  }
}

std::string OutputTail::GetText() const
{
  if (this->Bytes.size() <= this->Capacity)
  {
    return this->Bytes;
  }
  return this->Bytes.substr(this->Bytes.size() - this->Capacity);
}

std::uint64_t OutputTail::GetNumberOfDroppedBytes() const
{
  return this->Total - (this->Bytes.size() < this->Capacity ? this->Bytes.size() : this->Capacity);
}

} // namespace quilor
