// AnalyzeImage: reading and checking Analyze 7.5 and NIfTI-1 file pairs.
#include "AnalyzeImage.h"

#include "EngineError.h"
#include "LibraryMessages.h"
#include "RegularFile.h"
#include "StudyLayout.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>

namespace quilor
{

namespace
{

// A header's first four bytes, sizeof_hdr, must give this size in one byte order or the other.
constexpr long kAnalyzeHeaderSize = 348;
// Where an Analyze 7.5 header keeps its orient byte and its originator.
constexpr std::size_t kOrientByte = 252;
// Five 16-bit values, ten bytes, start here; CopyGridFields and SwapHeader work on exactly these.
constexpr std::size_t kOriginatorBytes = 253;
// The library's code for big-endian files in nifti_image::byteorder.
constexpr int kMostSignificantFirst = 2;
// The file's order is kept in these codes, and LoadVoxels compares it with the machine's to decide
// whether to swap.
constexpr int kLeastSignificantFirst = 1;
// Largest voxel side, in millimetres, that any scanner gives; larger ones
// are a broken header, not a body.
constexpr double kLargestVoxelSize = 1000.0;

// Silences the library's own error lines once: every problem is reported by
// the engine in its own words.
void QuietLibrary()
{
  // The lambda runs once, on the first call, because a function-local static is initialised only
  // once.
  static const bool quiet = [] {
    nifti_set_debug_level(0);
    return true;
  }();
  (void)quiet;
}


// Uses the stream's default six significant digits: 0.5 gives "0.5", and 1234567 gives
// "1.23457e+06".
std::string Number(double value)
{
  std::ostringstream text;
  text << value;
  return text.str();
}

// Returns the bytes of one voxel of the other supported types whose voxels
// would fill 'bytes' exactly for 'voxels' voxels, as a hint: "2 bytes".
std::string VoxelSizeThatFits(long long bytes, long long voxels, int ownSize)
{
  // Sizes are tried from 1 up, and the first that fits wins. For 1000 voxels of int16 with 4000
  // bytes after the offset, the answer is "4". Zero voxels never fit.
  for (const int size : { 1, 2, 4, 8 })
  {
    if (size != ownSize && voxels > 0 && bytes == voxels * size)
    {
      return std::to_string(size);
    }
  }
  return "";
}

template <typename T> void Copy(const void *data, std::size_t i, double &value)
{
  value = static_cast<double>(static_cast<const T *>(data)[i]);
}

// Calls convert(index, value) for every voxel of a loaded image, with the
// voxel read as a double.
template <typename Convert> void ForEachVoxel(const nifti_image &image, Convert convert)
{
  // The callback runs once per voxel. For a type outside the list below it never runs, and the
  // output stays as its caller made it.
  const std::size_t count = image.nvox;
  double value = 0.0;
  auto each = [&](auto typed) {
    using T = decltype(typed);
    for (std::size_t i = 0; i < count; ++i)
    {
      Copy<T>(image.data, i, value);
      convert(i, value);
    }
  };
  switch (image.datatype)
  {
    case DT_UINT8:
      each(std::uint8_t());
      break;
    case DT_INT8:
      each(std::int8_t());
      break;
    case DT_INT16:
      each(std::int16_t());
      break;
    case DT_UINT16:
      each(std::uint16_t());
      break;
    case DT_INT32:
      each(std::int32_t());
      break;
    case DT_UINT32:
      each(std::uint32_t());
      break;
    case DT_FLOAT32:
      each(float());
      break;
    case DT_FLOAT64:
      each(double());
      break;
    default:
      break;
  }
}

std::uint32_t Swapped32(std::int32_t value)
{
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  // Reverses the four bytes. A big-endian 348 read on a little-endian machine arrives as
  // 0x5C010000, and this turns it back into 0x0000015C, which is 348.
  return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// The direction columns, in the NIfTI-1 world, of the six Analyze 7.5
// orientations: transverse, coronal and sagittal, unflipped (0 to 2) and
// flipped (3 to 5). Transverse unflipped is stored with x running from the
// right to the left, as the common readers of Analyze take it.
constexpr double kAnalyzeDirections[6][3][3] = {
  { { -1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },  // transverse
  { { -1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } },  // coronal
  { { 0, 1, 0 }, { 0, 0, 1 }, { -1, 0, 0 } },  // sagittal
  { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 } }, // transverse flipped
  { { -1, 0, 0 }, { 0, 0, -1 }, { 0, 1, 0 } }, // coronal flipped
  { { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } },   // sagittal flipped
};

} // namespace

bool AnalyzeImage::IsSupportedType(int datatype)
{
  // These cases must match those of ForEachVoxel, or a type accepted here would be read as
  // nothing.
  switch (datatype)
  {
    case DT_UINT8:
    case DT_INT8:
    case DT_INT16:
    case DT_UINT16:
    case DT_INT32:
    case DT_UINT32:
    case DT_FLOAT32:
    case DT_FLOAT64:
      return true;
    default:
      return false;
  }
}

void AnalyzeImage::SwapHeader(nifti_1_header &header, bool nifti)
{
  swap_nifti_header(&header, nifti ? 1 : 0);
  // For an Analyze header the five 16-bit originator values are swapped here as well, pair by
  // pair. The orient byte is a single byte and needs no swap.
  if (!nifti)
  {
    unsigned char *bytes = reinterpret_cast<unsigned char *>(&header) + kOriginatorBytes;
    for (int i = 0; i < 5; ++i)
    {
      std::swap(bytes[2 * i], bytes[2 * i + 1]);
    }
  }
}

/*
 *----------------------------------------------------------------------
 *
 * Open --
 *
 *	Reads the header from its regular file, checks what it describes,
 *	and checks that the image file is a regular file of exactly the size
 *	that the header gives.
 *
 *----------------------------------------------------------------------
 */

AnalyzeImage AnalyzeImage::Open(const std::string &headerPath)
{
  // Called before any library call, so none of the library's own error lines reach the output.
  QuietLibrary();
  AnalyzeImage image;
  image.headerPath_ = headerPath;
  image.imagePath_ = MakeImageFileName(headerPath);

  {
    // The header file is closed at the end of this block, before the image file is opened.
    const RegularFile file(headerPath);
    if (!file.IsOpen())
    {
      throw EngineError(headerPath + ": " + file.Problem() + ".");
    }
    // A file longer than the header is accepted; only sizeof raw_ bytes are read from its start.
    if (file.Size() < kAnalyzeHeaderSize)
    {
      throw EngineError(headerPath + ": this is not an Analyze 7.5 header (it holds " +
                        std::to_string(file.Size()) + " bytes, a header holds " +
                        std::to_string(kAnalyzeHeaderSize) + ").");
    }
    if (!file.ReadAt(&image.raw_, sizeof image.raw_, 0))
    {
      throw EngineError(headerPath + ": the header cannot be read (" + std::strerror(errno) +
                        ").");
    }
  }
  nifti_1_header &raw = image.raw_;
  bool swapped = false;
  if (raw.sizeof_hdr != kAnalyzeHeaderSize)
  {
    if (Swapped32(raw.sizeof_hdr) != kAnalyzeHeaderSize)
    {
      throw EngineError(headerPath + ": this is not an Analyze 7.5 header (its first four bytes "
                                     "do not give the header size 348 in either byte order).");
    }
    swapped = true;
  }
  // Only "n+1" is refused. "ni1" marks a two-file NIfTI-1 header, and any other magic is read as
  // Analyze 7.5.
  if (std::memcmp(raw.magic, "n+1\0", 4) == 0)
  {
    throw EngineError(headerPath + ": this is a single-file NIfTI-1 image, not an Analyze 7.5 "
                                   "header with a separate image file.");
  }
  image.nifti_ = std::memcmp(raw.magic, "ni1\0", 4) == 0;
  // The swap waits until the magic is known, because the originator is swapped only for Analyze
  // headers.
  if (swapped)
  {
    SwapHeader(raw, image.nifti_);
  }
  const bool bigEndianMachine = nifti_short_order() == kMostSignificantFirst;
  // The file is big-endian when exactly one holds: its bytes were swapped, or the machine is
  // big-endian. An unswapped file on a little-endian machine is little-endian.
  image.bigEndian_ = swapped != bigEndianMachine;

  const int dimensions = raw.dim[0];
  // dim[0] of 1 or 2 gets the 3-D-only message; anything else outside 3 to 7 is called no count of
  // dimensions at all.
  if (dimensions < 3 || dimensions > 7)
  {
    throw EngineError(headerPath + ": the header gives " + std::to_string(dimensions) +
                      " dimensions (dim[0] = " + std::to_string(dimensions) + ")" +
                      (dimensions >= 1 && dimensions < 3
                         ? "; the engine reads 3-D volumes only."
                         : ", which is not a number of dimensions from 1 to 7."));
  }
  for (int axis = 1; axis <= 3; ++axis)
  {
    if (raw.dim[axis] < 1)
    {
      throw EngineError(headerPath + ": the header gives " + std::to_string(raw.dim[axis]) +
                        " voxels along axis " + std::to_string(axis) + " (dim[" +
                        std::to_string(axis) + "]); an image needs at least one.");
    }
  }
  long long volumes = 1;
  for (int axis = 4; axis <= dimensions; ++axis)
  {
    // Counts below 1 count as 1. With dim[4] = 1 and dim[5] = 0 that is one volume and is
    // accepted, while dim[4] = 2 is refused.
    volumes *= std::max<long long>(1, raw.dim[axis]);
  }
  if (volumes != 1)
  {
    throw EngineError(headerPath + ": the header describes " + std::to_string(volumes) +
                      " volumes; the engine reads images of one 3-D volume only.");
  }

  {
    LibraryMessages library;
    image.header_.reset(nifti_convert_nhdr2nim(raw, headerPath.c_str()));
    // Whatever the library said during the conversion is added to the error message.
    const std::string said = library.TakeAsNote();
    if (!image.header_)
    {
      throw EngineError(headerPath + ": this Analyze 7.5 header is damaged" + said + ".");
    }
  }
  nifti_image &header = *image.header_;
  // Set from the order found here, whatever the conversion left.
  header.byteorder = image.bigEndian_ ? kMostSignificantFirst : kLeastSignificantFirst;
  // Read the voxels from the file named by the study's rule, whatever the
  // library would have looked for.
  std::free(header.iname);
  header.iname = static_cast<char *>(std::malloc(image.imagePath_.size() + 1));
  if (!header.iname)
  {
    throw std::bad_alloc();
  }
  std::memcpy(header.iname, image.imagePath_.c_str(), image.imagePath_.size() + 1);

  // Checked only after the conversion, because DataTypeName reads header_.
  if (!IsSupportedType(header.datatype))
  {
    throw EngineError(headerPath + ": the voxel type " + image.DataTypeName() + " (code " +
                      std::to_string(header.datatype) +
                      ") is not supported; the engine reads uint8, int8, int16, uint16, int32, "
                      "uint32, float32 and float64 voxels.");
  }

  const double offset = raw.vox_offset;
  // 352.0 passes, while 352.5, -4 and NaN are refused. The 1e15 bound keeps the cast to long long
  // in range.
  if (!std::isfinite(offset) || offset < 0 || offset != std::floor(offset) || offset > 1e15)
  {
    throw EngineError(headerPath + ": the header's voxel offset (vox_offset = " + Number(offset) +
                      ") is not a whole number of bytes from 0 up, so where the voxels start "
                      "in the image file cannot be known.");
  }
  image.voxelOffset_ = static_cast<long long>(offset);
  // Only the library's int field is clamped; LoadVoxels reads from voxelOffset_ itself.
  header.iname_offset = static_cast<int>(std::min<long long>(image.voxelOffset_, INT32_MAX));

  const RegularFile voxels(image.imagePath_);
  if (!voxels.IsOpen())
  {
    throw EngineError(image.imagePath_ + ": " + voxels.Problem() + ".");
  }
  const long long present = voxels.Size();
  const long long voxelBytes = static_cast<long long>(header.nvox) * header.nbyper;
  const long long needed = image.voxelOffset_ + voxelBytes;
  // A positive offset at or past the file's end gets its own message. Offset 0 with an empty file
  // falls to the size check below.
  if (image.voxelOffset_ > 0 && present <= image.voxelOffset_)
  {
    throw EngineError(image.imagePath_ + ": the image file holds " + std::to_string(present) +
                      " bytes, but its header " + headerPath + " puts the voxels after byte " +
                      std::to_string(image.voxelOffset_) +
                      " (vox_offset): the offset lies beyond the file's end.");
  }
  // The size must match exactly. For 64×64×32 int16 voxels at offset 0 that is 262144 bytes, and a
  // 131072-byte file is reported as too short, with the hint that it fits 1-byte voxels.
  if (present != needed)
  {
    const std::string fits =
      VoxelSizeThatFits(present - image.voxelOffset_, static_cast<long long>(header.nvox),
                        header.nbyper);
    throw EngineError(
      image.imagePath_ + ": the image file is too " + (present < needed ? "short" : "long") +
      ": it holds " + std::to_string(present) + " bytes, its header " + headerPath +
      " gives " + std::to_string(needed) + " (" + std::to_string(header.nvox) + " voxels of " +
      image.DataTypeName() + ", " + std::to_string(header.nbyper) + " byte" +
      (header.nbyper == 1 ? "" : "s") + " each" +
      (image.voxelOffset_ ? ", after " + std::to_string(image.voxelOffset_) + " bytes" : "") +
      ")" +
      (fits.empty() ? ""
                    : "; its size fits voxels of " + fits + " byte" + (fits == "1" ? "" : "s") +
                        ", so the header may not belong to this image file") +
      ".");
  }
  // The geometry is checked here too, so Open returns only images whose geometry can be used.
  image.geometry_ = image.ReadGeometry();
  return image;
}

GridSize AnalyzeImage::Size() const
{
  return { static_cast<int>(header_->nx), static_cast<int>(header_->ny),
           static_cast<int>(header_->nz) };
}

int AnalyzeImage::DataType() const
{
  return header_->datatype;
}

std::string AnalyzeImage::DataTypeName() const
{
  switch (header_->datatype)
  {
    case DT_UINT8:
      return "uint8";
    case DT_INT8:
      return "int8";
    case DT_INT16:
      return "int16";
    case DT_UINT16:
      return "uint16";
    case DT_INT32:
      return "int32";
    case DT_UINT32:
      return "uint32";
    case DT_FLOAT32:
      return "float32";
    case DT_FLOAT64:
      return "float64";
    case DT_BINARY:
      return "binary";
    case DT_COMPLEX64:
      return "complex64";
    case DT_RGB24:
      return "rgb24";
    default:
      return nifti_datatype_to_string(header_->datatype);
  }
}

bool AnalyzeImage::BigEndian() const
{
  return bigEndian_;
}

/*
 *----------------------------------------------------------------------
 *
 * ReadGeometry --
 *
 *	Forms the voxel-to-world matrix that the header gives (see
 *	Geometry) and splits it into voxel sizes, unit directions and origin.
 *
 * Results:
 *	The geometry. Throws EngineError naming the header when a voxel size
 *	is zero, not finite or beyond any scanner's, when the Analyze orient
 *	byte is none of the six orientations, or when the matrix is singular
 *	or not finite.
 *
 *----------------------------------------------------------------------
 */

ImageGeometry AnalyzeImage::ReadGeometry() const
{
  const nifti_image &header = *header_;
  const nifti_1_header &raw = raw_;
  auto refuse = [&](const std::string &why) {
    throw EngineError(headerPath_ + ": the geometry cannot be understood: " + why);
  };
  // Metres are multiplied by 1000 and microns by 0.001. Any other unit, and every Analyze header,
  // is taken as millimetres.
  double scale = 1.0; // millimetres per unit of the header
  if (nifti_)
  {
    switch (XYZT_TO_SPACE(raw.xyzt_units))
    {
      case NIFTI_UNITS_METER:
        scale = 1000.0;
        break;
      case NIFTI_UNITS_MICRON:
        scale = 0.001;
        break;
      default:
        break;
    }
  }
  for (int axis = 1; axis <= 3; ++axis)
  {
    // The sign is allowed, since only the absolute size is used below. In a NIfTI header in
    // metres, 0.5 becomes 500 mm and passes, while 2 becomes 2000 mm and is refused.
    const double size = raw.pixdim[axis];
    if (!std::isfinite(size) || size == 0.0)
    {
      refuse("the voxel size " + Number(size) + " along axis " + std::to_string(axis) +
             " is not a usable length.");
    }
    if (std::fabs(size) * scale > kLargestVoxelSize)
    {
      refuse("the voxel size along axis " + std::to_string(axis) + " is " +
             Number(std::fabs(size) * scale) + " mm, more than any scanner gives (" +
             Number(kLargestVoxelSize) + " mm); the header's pixdim field is damaged.");
    }
  }

  // The library reads a number that is not finite as 0, which would place
  // the image elsewhere without a word: the forms in use are judged as the
  // file holds them.
  if (nifti_)
  {
    // pixdim[0] is qfac, the sign of the third quaternion axis.
    const float qform[] = { raw.quatern_b, raw.quatern_c, raw.quatern_d,
                            raw.qoffset_x, raw.qoffset_y, raw.qoffset_z, raw.pixdim[0] };
    // A form is checked only when its code puts it in use.
    if (raw.qform_code > 0 && !std::all_of(std::begin(qform), std::end(qform),
                                           [](float v) { return std::isfinite(v); }))
    {
      refuse("its qform (quatern_b, quatern_c, quatern_d, qoffset_x, qoffset_y, qoffset_z or "
             "qfac) holds a value that is not a number.");
    }
    for (const float *row : { raw.srow_x, raw.srow_y, raw.srow_z })
    {
      if (raw.sform_code > 0 &&
          !std::all_of(row, row + 4, [](float v) { return std::isfinite(v); }))
      {
        refuse("its sform (srow_x, srow_y or srow_z) holds a value that is not a number.");
      }
    }
  }

  double matrix[3][4] = {};
  // The sform wins over the qform. A NIfTI header with neither gets a diagonal of voxel sizes with
  // its origin at 0, and Analyze uses its orient byte.
  const mat44 *form = !nifti_                  ? nullptr
                      : header.sform_code > 0   ? &header.sto_xyz
                      : header.qform_code > 0   ? &header.qto_xyz
                                                : nullptr;
  if (form)
  {
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 4; ++column)
      {
        matrix[row][column] = form->m[row][column] * scale;
      }
    }
  }
  else if (nifti_)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      matrix[axis][axis] = std::fabs(raw.pixdim[axis + 1]) * scale;
    }
  }
  else
  {
    const unsigned char orient = reinterpret_cast<const unsigned char *>(&raw)[kOrientByte];
    if (orient > 5)
    {
      refuse("its orient byte is " + std::to_string(orient) +
             ", none of the six orientations of Analyze 7.5 (0 to 5), so how its slices lie "
             "cannot be known.");
    }
    std::int16_t originator[5];
    std::memcpy(originator, reinterpret_cast<const char *>(&raw) + kOriginatorBytes,
                sizeof originator);
    const bool hasOrigin = originator[0] || originator[1] || originator[2];
    for (int column = 0; column < 3; ++column)
    {
      for (int row = 0; row < 3; ++row)
      {
        // kAnalyzeDirections[orient][column] is voxel axis column's direction, and row picks the
        // world axis, so each matrix column is that direction scaled by its voxel size.
        matrix[row][column] =
          kAnalyzeDirections[orient][column][row] * std::fabs(raw.pixdim[column + 1]);
      }
    }
    for (int row = 0; row < 3 && hasOrigin; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        // Moves the origin so that voxel (originator − 1), counted from 0, lands at world 0.
        // Transverse with 2 mm voxels and originator (46, 55, 46) gives an origin of (90, −108,
        // −90).
        matrix[row][3] -= matrix[row][column] * (originator[column] - 1.0);
      }
    }
  }
  ImageGeometry geometry;
  for (int column = 0; column < 3; ++column)
  {
    // A column's length is its voxel spacing, and the column divided by it is its unit direction:
    // (0, 0, −2.5) gives 2.5 and (0, 0, −1).
    double length = 0.0;
    for (int row = 0; row < 3; ++row)
    {
      length += matrix[row][column] * matrix[row][column];
    }
    length = std::sqrt(length);
    if (!std::isfinite(length) || length < 1e-6)
    {
      refuse("its orientation matrix gives voxel axis " + std::to_string(column + 1) +
             " no length.");
    }
    if (length > kLargestVoxelSize)
    {
      refuse("its orientation matrix gives voxel axis " + std::to_string(column + 1) +
             " a length of " + Number(length) + " mm, more than any scanner gives.");
    }
    geometry.Spacing[column] = length;
    for (int row = 0; row < 3; ++row)
    {
      geometry.Direction[row][column] = matrix[row][column] / length;
    }
  }
  const auto &d = geometry.Direction;
  const double determinant = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) -
                             d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                             d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
  // Unit axes at right angles give ±1 here. A negative sign, a mirrored image, is allowed; only a
  // near-zero value is refused.
  if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-3)
  {
    refuse("its voxel axes are (nearly) parallel.");
  }
  for (int row = 0; row < 3; ++row)
  {
    geometry.Origin[row] = matrix[row][3];
    // 1e7 mm is ten kilometres.
    if (!std::isfinite(geometry.Origin[row]) || std::fabs(geometry.Origin[row]) > 1e7)
    {
      refuse("its origin (" + Number(geometry.Origin[row]) + " mm along world axis " +
             std::to_string(row + 1) + ") is not finite or lies kilometres away.");
    }
  }
  return geometry;
}

void AnalyzeImage::CopyGridFields(nifti_1_header &header) const
{
  // Gives another header this image's grid, sizes and orientation fields exactly as they were
  // read, in the form (NIfTI-1 or Analyze) this header had.
  std::memcpy(header.dim, raw_.dim, sizeof header.dim);
  std::memcpy(header.pixdim, raw_.pixdim, sizeof header.pixdim);
  if (nifti_)
  {
    header.xyzt_units = raw_.xyzt_units;
    header.qform_code = raw_.qform_code;
    header.sform_code = raw_.sform_code;
    header.quatern_b = raw_.quatern_b;
    header.quatern_c = raw_.quatern_c;
    header.quatern_d = raw_.quatern_d;
    header.qoffset_x = raw_.qoffset_x;
    header.qoffset_y = raw_.qoffset_y;
    header.qoffset_z = raw_.qoffset_z;
    std::memcpy(header.srow_x, raw_.srow_x, sizeof header.srow_x);
    std::memcpy(header.srow_y, raw_.srow_y, sizeof header.srow_y);
    std::memcpy(header.srow_z, raw_.srow_z, sizeof header.srow_z);
  }
  else
  {
    // The Analyze orient byte and originator lie where NIfTI-1 keeps its
    // form codes and the first quaternion parameters.
    char *to = reinterpret_cast<char *>(&header);
    const char *from = reinterpret_cast<const char *>(&raw_);
    to[kOrientByte] = from[kOrientByte];
    std::memcpy(to + kOriginatorBytes, from + kOriginatorBytes, 10);
  }
}

/*
 *----------------------------------------------------------------------
 *
 * LoadVoxels --
 *
 *	Reads the voxels from the image file, opened anew as a regular file,
 *	into the machine's byte order. They are read here rather than by the
 *	library, which would turn every NaN and infinity into 0 without a
 *	word.
 *
 *----------------------------------------------------------------------
 */

NiftiImagePointer AnalyzeImage::LoadVoxels() const
{
  // A copy of the header with its own buffer. calloc of at least one byte gives data a non-null
  // pointer even for zero bytes.
  NiftiImagePointer loaded(nifti_copy_nim_info(header_.get()));
  if (!loaded)
  {
    throw std::bad_alloc();
  }
  const std::size_t bytes = loaded->nvox * static_cast<std::size_t>(loaded->nbyper);
  loaded->data = std::calloc(bytes ? bytes : 1, 1);
  if (!loaded->data)
  {
    throw std::bad_alloc();
  }
  const RegularFile file(imagePath_);
  if (!file.IsOpen())
  {
    throw EngineError(imagePath_ + ": " + file.Problem() + ".");
  }
  // Rechecked because the file may have changed since Open measured it.
  if (file.Size() != static_cast<off_t>(voxelOffset_ + static_cast<long long>(bytes)))
  {
    throw EngineError(imagePath_ + ": the image file changed its size since it was checked.");
  }
  if (!file.ReadAt(loaded->data, bytes, static_cast<off_t>(voxelOffset_)))
  {
    // errno of 0 means the read came up short without a system error.
    throw EngineError(imagePath_ + ": the image file cannot be read (" +
                      (errno ? std::strerror(errno) : "it ended early") + ").");
  }
  // Swapped only when the file's order differs from the machine's; one-byte voxels have no order.
  if (bigEndian_ != (nifti_short_order() == kMostSignificantFirst) && loaded->nbyper > 1)
  {
    nifti_swap_Nbytes(loaded->nvox, loaded->nbyper, loaded->data);
  }
  return loaded;
}

Volume<float> AnalyzeImage::ReadIntensities(std::size_t *nonFinite) const
{
  std::size_t bad = 0;
  const NiftiImagePointer loaded = LoadVoxels();
  double slope = loaded->scl_slope;
  double intercept = loaded->scl_inter;
  // A slope of 0 or any value that is not finite means no scaling. With slope 0.5 and intercept
  // −10, a stored 100 becomes 40.
  if (!std::isfinite(slope) || slope == 0.0 || !std::isfinite(intercept))
  {
    slope = 1.0;
    intercept = 0.0;
  }
  Volume<float> volume(Size());
  float *out = volume.Data();
  ForEachVoxel(*loaded, [&](std::size_t i, double value) {
    const double scaled = value * slope + intercept;
    if (std::isfinite(scaled))
    {
      out[i] = static_cast<float>(scaled);
    }
    else
    {
      // A value that is not finite after scaling becomes 0 and is counted in nonFinite.
      out[i] = 0.0f;
      ++bad;
    }
  });
  if (nonFinite)
  {
    *nonFinite = bad;
  }
  return volume;
}

Volume<std::int32_t> AnalyzeImage::ReadLabels() const
{
  const NiftiImagePointer loaded = LoadVoxels();
  Volume<std::int32_t> volume(Size());
  std::int32_t *out = volume.Data();
  bool whole = true;
  double offending = 0.0;
  ForEachVoxel(*loaded, [&](std::size_t i, double value) {
    // Labels are taken unscaled. They must be whole and within int32: a stored 3.0 becomes label
    // 3, and 2.5 is refused.
    if (!std::isfinite(value) || value != std::floor(value) ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
    {
      if (whole)
      {
        offending = value;
        whole = false;
      }
      out[i] = 0;
      return;
    }
    out[i] = static_cast<std::int32_t>(value);
  });
  // The error is thrown only after every voxel has been read, and it reports the first offending
  // value.
  if (!whole)
  {
    std::ostringstream value;
    value << offending;
    throw EngineError(imagePath_ + ": the segmentation holds the value " + value.str() +
                      ", which is not a whole-number label.");
  }
  return volume;
}

} // namespace quilor
