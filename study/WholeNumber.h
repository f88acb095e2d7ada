// WholeNumber: a text read as a whole number in a range, or refused.
#ifndef WholeNumber_h
#define WholeNumber_h

#include <charconv>
#include <string_view>
#include <system_error>

namespace quilor
{

// Returns whether text is, as a whole, a whole number in decimal digits (a
// leading '-' for a negative one; no blank, no '+', nothing after it) from
// low to high, and then stores it in value. Leaves value alone when it is
// not.
template <typename Integer>
bool ReadWholeNumber(std::string_view text, Integer low, Integer high, Integer &value)
{
  Integer read = 0;
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, read);
  if (text.empty() || error != std::errc() || stop != end || read < low || read > high)
  {
    return false;
  }
  value = read;
  return true;
}

} // namespace quilor

#endif
