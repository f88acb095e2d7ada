// Analyze 7.5 headers and voxels for tests, written byte by byte.
#include "AnalyzeTestFile.h"

#include "ScratchDirectory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace quilor
{

namespace
{

// Puts the bytes of value at offset of buffer, in the byte order asked for
// (the machine is little-endian).
template <typename T> void Put(std::string &buffer, std::size_t offset, T value, bool bigEndian)
{
  // The value's bytes are copied out in the machine's own order, which is little-endian, so
  // reversing them gives big-endian: an Int16 of 258 becomes 02 01, or 01 02 when bigEndian is
  // set.
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if (bigEndian)
  {
    std::reverse(bytes, bytes + sizeof(T));
  }
  // replace with an equal count overwrites exactly the sizeof(T) bytes at offset and leaves the
  // rest of the buffer as it was.
  buffer.replace(offset, sizeof(T), bytes, sizeof(T));
}

} // namespace

// Unknown codes throw std::invalid_argument, which also stops Header and Voxels before they
// produce anything for such a layout.
int AnalyzeTestFile::BytesPerVoxel(int datatype)
{
  switch (datatype)
  {
    case UInt8:
      return 1;
    case Int16:
      return 2;
    case Int32:
    case Float32:
      return 4;
    case Complex64:
    case Float64:
      return 8;
    case RGB24:
      return 3;
    default:
      throw std::invalid_argument("unknown Analyze type");
  }
}

std::string AnalyzeTestFile::Header(const Layout &layout)
{
  const bool big = layout.BigEndian;
  // The header starts as 348 zero bytes, so every field not written below stays zero.
  std::string header(348, '\0');
  Put<std::int32_t>(header, 0, 348, big); // sizeof_hdr
  Put<std::int32_t>(header, 32, 16384, big); // extents
  header[38] = 'r'; // regular
  // Writes 4 dimensions when there are several volumes, else 3; the three sizes and the volume
  // count follow at offsets 42 to 48.
  Put<std::int16_t>(header, 40, layout.Volumes > 1 ? 4 : 3, big);
  Put<std::int16_t>(header, 42, static_cast<std::int16_t>(layout.Size[0]), big);
  Put<std::int16_t>(header, 44, static_cast<std::int16_t>(layout.Size[1]), big);
  Put<std::int16_t>(header, 46, static_cast<std::int16_t>(layout.Size[2]), big);
  Put<std::int16_t>(header, 48, static_cast<std::int16_t>(layout.Volumes), big);
  // The type code, then its bits per voxel from BytesPerVoxel: Int16 gives 8 * 2 = 16.
  Put<std::int16_t>(header, 70, static_cast<std::int16_t>(layout.DataType), big);
  Put<std::int16_t>(header, 72, static_cast<std::int16_t>(8 * BytesPerVoxel(layout.DataType)), big);
  for (int axis = 1; axis <= 3; ++axis)
  {
    // The same voxel size goes to offsets 80, 84 and 88, one for each of axes 1 to 3.
    Put<float>(header, 76 + 4 * axis, layout.VoxelSize, big);
  }
  Put<float>(header, 108, 0.0f, big); // vox_offset
  // Ten characters are copied without a terminator; the zero bytes after them end the text.
  std::memcpy(&header[148], "test image", 10);
  return header;
}

std::string AnalyzeTestFile::Voxels(const Layout &layout, const std::vector<double> &values)
{
  // BytesPerVoxel throws for an unknown type before any byte is written, so the switch below needs
  // no default; empty values give an empty string.
  const int size = BytesPerVoxel(layout.DataType);
  std::string bytes(values.size() * static_cast<std::size_t>(size), '\0');
  const bool big = layout.BigEndian;
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    // Each value goes at its index times the voxel size: with Int16, value 2 starts at byte 4.
    const std::size_t at = i * static_cast<std::size_t>(size);
    // Conversions to the integer types truncate toward zero, so 2.7 is written as 2 for UInt8,
    // Int16 and Int32.
    const double v = values[i];
    switch (layout.DataType)
    {
      case UInt8:
        Put<std::uint8_t>(bytes, at, static_cast<std::uint8_t>(v), big);
        break;
      case Int16:
        Put<std::int16_t>(bytes, at, static_cast<std::int16_t>(v), big);
        break;
      case Int32:
        Put<std::int32_t>(bytes, at, static_cast<std::int32_t>(v), big);
        break;
      case Float32:
        Put<float>(bytes, at, static_cast<float>(v), big);
        break;
      case Complex64:
        // Only the first four bytes, the real part, are written; the imaginary part keeps the
        // zeros the string started with.
        Put<float>(bytes, at, static_cast<float>(v), big);
        break;
      case Float64:
        Put<double>(bytes, at, v, big);
        break;
      case RGB24:
        // The same byte goes to all three channels, with no byte order to apply since each channel
        // is one byte.
        bytes[at] = bytes[at + 1] = bytes[at + 2] = static_cast<char>(v);
        break;
    }
  }
  return bytes;
}

std::string AnalyzeTestFile::ImagePath(const std::string &headerPath)
{
  // Drops the last three characters and appends img, so name.hdr becomes name.img.
  return headerPath.substr(0, headerPath.size() - 3) + "img";
}

void AnalyzeTestFile::Write(const std::string &headerPath, const Layout &layout,
                            const std::vector<double> &values)
{
  // WriteFile throws on failure, so when the header cannot be written the image file is not
  // written either.
  ScratchDirectory::WriteFile(headerPath, Header(layout));
  ScratchDirectory::WriteFile(ImagePath(headerPath), Voxels(layout, values));
}

} // namespace quilor
