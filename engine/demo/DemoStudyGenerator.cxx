#include "DemoStudyGenerator.h"

#include "DemoLabelTable.h"
#include "EngineError.h"
#include "NiftiImagePointer.h"
#include "RandomStream.h"
#include "SmoothField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#ifndef QUILOR_TEMPLATE_DIRECTORY
#define QUILOR_TEMPLATE_DIRECTORY "/usr/share/mricron/templates"
#endif

namespace quilor
{

namespace
{

// Spacing of the deformation's control points and deviation of their
// displacements, in millimetres.
constexpr double kWarpSpacing = 24.0;
constexpr double kWarpAmplitude = 2.0;
// Spacing and deviation of the multiplicative bias field.
constexpr double kBiasSpacing = 60.0;
constexpr double kBiasAmplitude = 0.06;
// Deviation of the noise, as a fraction of the brightest template voxel.
constexpr double kNoise = 0.03;
// Stored intensities are the template's times this factor.
constexpr double kIntensityScale = 8.0;
// Each head's pose: a shift of up to kMostShift millimetres, a rotation of
// up to kMostRotation degrees about the template's centre, and a scale
// within 1 +- kMostScaleChange.
constexpr double kMostShift = 10.0;
constexpr double kMostRotation = 10.0;
constexpr double kMostScaleChange = 0.05;
constexpr double kRadiansPerDegree = 3.14159265358979 / 180.0;

using Point = std::array<double, 3>;

// How a head lies in its image: the template point that an image point p
// (both in template millimetres) shows is Centre + Matrix (p - Centre) +
// Shift.
struct HeadPose
{
  Point Centre{ 0, 0, 0 };
  std::array<Point, 3> Matrix{ { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };
  Point Shift{ 0, 0, 0 };

  // Returns a pose about centre drawn from random: a direction and length
  // of shift, an axis and angle of rotation, and a scale.
  static HeadPose Draw(const Point &centre, RandomStream &random)
  {
    auto direction = [&] {
      Point v{ random.Normal(), random.Normal(), random.Normal() };
      const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      for (double &c : v)
      {
        c = length > 0.0 ? c / length : 0.0;
      }
      return v;
    };
    HeadPose pose;
    pose.Centre = centre;
    const Point towards = direction();
    const double distance = random.Uniform(0.0, kMostShift);
    const Point axis = direction();
    const double angle = random.Uniform(-kMostRotation, kMostRotation) * kRadiansPerDegree;
    const double scale = random.Uniform(1.0 - kMostScaleChange, 1.0 + kMostScaleChange);
    // Rodrigues' rotation about axis, times the scale.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int row = 0; row < 3; ++row)
    {
      pose.Shift[row] = distance * towards[row];
      for (int column = 0; column < 3; ++column)
      {
        const double cross = row == column                 ? 0.0
                             : (column - row + 3) % 3 == 1 ? -axis[3 - row - column]
                                                           : axis[3 - row - column];
        pose.Matrix[row][column] =
          scale * ((row == column ? c : 0.0) + (1.0 - c) * axis[row] * axis[column] + s * cross);
      }
    }
    return pose;
  }

  Point Apply(const Point &p) const
  {
    Point out;
    for (int row = 0; row < 3; ++row)
    {
      out[row] = Centre[row] + Shift[row];
      for (int column = 0; column < 3; ++column)
      {
        out[row] += Matrix[row][column] * (p[column] - Centre[column]);
      }
    }
    return out;
  }
};

// A motion of a head about a centre: a turn about the z axis, a scale, then a
// shift, in millimetres.
class TargetMotion
{
public:
  TargetMotion(const Point &centre, const Point &shift, double degrees, double scale)
      : centre_(centre)
      , shift_(shift)
      , cosine_(std::cos(degrees * kRadiansPerDegree))
      , sine_(std::sin(degrees * kRadiansPerDegree))
      , scale_(scale)
      , identity_(degrees == 0.0 && scale == 1.0 && shift == Point{ 0, 0, 0 })
  {}

  bool IsIdentity() const { return identity_; }

  // Returns the point that the motion takes to p.
  Point Undo(const Point &p) const
  {
    const double x = (p[0] - shift_[0] - centre_[0]) / scale_;
    const double y = (p[1] - shift_[1] - centre_[1]) / scale_;
    const double z = (p[2] - shift_[2] - centre_[2]) / scale_;
    return { centre_[0] + cosine_ * x + sine_ * y, centre_[1] - sine_ * x + cosine_ * y,
             centre_[2] + z };
  }

private:
  Point centre_;
  Point shift_;
  double cosine_;
  double sine_;
  double scale_;
  bool identity_;
};

// Returns the voxels of the NIfTI or Analyze image at path as floats.
Volume<float> ReadTemplate(const std::string &path)
{
  nifti_set_debug_level(0);
  NiftiImagePointer image(nifti_image_read(path.c_str(), 1));
  if (!image || !image->data)
  {
    throw EngineError(path + ": the template image cannot be read (is the package "
                             "mricron-data installed?).");
  }
  Volume<float> volume(GridSize{ static_cast<int>(image->nx), static_cast<int>(image->ny),
                                 static_cast<int>(image->nz) });
  const std::size_t count = volume.VoxelCount();
  for (std::size_t i = 0; i < count; ++i)
  {
    double value = 0.0;
    switch (image->datatype)
    {
      case DT_UINT8:
        value = static_cast<const std::uint8_t *>(image->data)[i];
        break;
      case DT_INT16:
        value = static_cast<const std::int16_t *>(image->data)[i];
        break;
      case DT_FLOAT32:
        value = static_cast<const float *>(image->data)[i];
        break;
      default:
        throw EngineError(path + ": the template's voxel type is not uint8, int16 or float32.");
    }
    volume.Values()[i] = static_cast<float>(value);
  }
  return volume;
}

// Writes an Analyze 7.5 pair for headerPath with the voxels of volume,
// converted to datatype (DT_UINT8 or DT_INT16), voxelSize millimetres wide.
void WriteAnalyze(const std::string &headerPath, const Volume<float> &volume, int datatype,
                  double voxelSize)
{
  const GridSize &size = volume.Size();
  int dims[8] = { 3, size[0], size[1], size[2], 1, 1, 1, 1 };
  NiftiImagePointer image(nifti_make_new_nim(dims, datatype, 1));
  if (!image)
  {
    throw std::bad_alloc();
  }
  image->nifti_type = NIFTI_FTYPE_ANALYZE;
  image->dx = image->dy = image->dz = static_cast<float>(voxelSize);
  image->pixdim[1] = image->pixdim[2] = image->pixdim[3] = static_cast<float>(voxelSize);
  image->xyz_units = NIFTI_UNITS_MM;
  std::snprintf(image->descrip, sizeof image->descrip, "QUILOR demo study");
  for (std::size_t i = 0; i < volume.VoxelCount(); ++i)
  {
    const float value = std::round(volume.Values()[i]);
    if (datatype == DT_UINT8)
      static_cast<std::uint8_t *>(image->data)[i] =
        static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
    else
      static_cast<std::int16_t *>(image->data)[i] =
        static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
  }
  std::string prefix = headerPath.substr(0, headerPath.size() - 4);
  if (nifti_set_filenames(image.get(), prefix.c_str(), 0, 1) != 0)
  {
    throw EngineError(headerPath + ": no file name can be formed.");
  }
  nifti_image_write(image.get());
  NiftiImagePointer check(nifti_image_read(headerPath.c_str(), 0));
  if (!check || std::filesystem::file_size(prefix + ".img") !=
                  volume.VoxelCount() * static_cast<std::size_t>(image->nbyper))
  {
    throw EngineError(headerPath + ": the file could not be written.");
  }
}

// Returns the mean of every block of factor^3 voxels of image; blocks that
// reach past the image edge average the voxels inside it.
Volume<float> BlockAverage(const Volume<float> &image, int factor)
{
  const GridSize &in = image.Size();
  const GridSize out{ (in[0] + factor - 1) / factor, (in[1] + factor - 1) / factor,
                      (in[2] + factor - 1) / factor };
  Volume<float> sums(out, 0.0f);
  Volume<float> counts(out, 0.0f);
  for (int z = 0; z < in[2]; ++z)
    for (int y = 0; y < in[1]; ++y)
      for (int x = 0; x < in[0]; ++x)
      {
        sums(x / factor, y / factor, z / factor) += image(x, y, z);
        counts(x / factor, y / factor, z / factor) += 1.0f;
      }
  for (std::size_t i = 0; i < sums.VoxelCount(); ++i)
  {
    sums.Values()[i] /= counts.Values()[i];
  }
  return sums;
}

// Returns image at the continuous voxel position (x, y, z) by trilinear
// interpolation, the edge repeated beyond the image.
float Trilinear(const Volume<float> &image, double x, double y, double z)
{
  const GridSize &size = image.Size();
  const double p[3] = { std::clamp(x, 0.0, size[0] - 1.0), std::clamp(y, 0.0, size[1] - 1.0),
                        std::clamp(z, 0.0, size[2] - 1.0) };
  int lo[3];
  int hi[3];
  double t[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    lo[axis] = static_cast<int>(p[axis]);
    hi[axis] = std::min(lo[axis] + 1, size[axis] - 1);
    t[axis] = p[axis] - lo[axis];
  }
  double value = 0.0;
  for (int corner = 0; corner < 8; ++corner)
  {
    const int cx = (corner & 1) ? hi[0] : lo[0];
    const int cy = (corner & 2) ? hi[1] : lo[1];
    const int cz = (corner & 4) ? hi[2] : lo[2];
    const double w = ((corner & 1) ? t[0] : 1.0 - t[0]) * ((corner & 2) ? t[1] : 1.0 - t[1]) *
                     ((corner & 4) ? t[2] : 1.0 - t[2]);
    value += w * image(cx, cy, cz);
  }
  return static_cast<float>(value);
}

// Returns labels at the voxel nearest to (x, y, z), or 0 outside the image.
float Nearest(const Volume<float> &labels, double x, double y, double z)
{
  const GridSize &size = labels.Size();
  const int ix = static_cast<int>(std::lround(x));
  const int iy = static_cast<int>(std::lround(y));
  const int iz = static_cast<int>(std::lround(z));
  if (ix < 0 || iy < 0 || iz < 0 || ix >= size[0] || iy >= size[1] || iz >= size[2])
  {
    return 0.0f;
  }
  return labels(ix, iy, iz);
}

void RemovePair(const std::filesystem::path &header)
{
  std::filesystem::path image = header;
  image.replace_extension(".img");
  std::error_code ignored;
  std::filesystem::remove(header, ignored);
  std::filesystem::remove(image, ignored);
}

} // namespace

DemoStudyGenerator::Options DemoStudyGenerator::DefaultOptions()
{
  Options options;
  options.BrainPath = std::string(QUILOR_TEMPLATE_DIRECTORY) + "/ch2bet.nii.gz";
  options.LabelPath = std::string(QUILOR_TEMPLATE_DIRECTORY) + "/aal.nii.gz";
  return options;
}

std::string DemoStudyGenerator::MakeID(int index)
{
  char id[8];
  std::snprintf(id, sizeof id, "%02d", (index + 1) % 100);
  return id;
}

void DemoStudyGenerator::Generate(const std::string &directory) const
{
  const Volume<float> brain = ReadTemplate(options_.BrainPath);
  const Volume<float> labels = ReadTemplate(options_.LabelPath);
  if (brain.Size() != labels.Size())
  {
    throw EngineError(options_.LabelPath + ": the label atlas does not lie on the grid of " +
                      options_.BrainPath + ".");
  }
  const int factor = std::max(1, options_.VoxelSize);
  const double voxel = factor;
  const Volume<float> coarse = BlockAverage(brain, factor);
  const GridSize &size = coarse.Size();
  const float brightest = *std::max_element(brain.Values().begin(), brain.Values().end());
  const std::array<double, 3> extent{ size[0] * voxel, size[1] * voxel, size[2] * voxel };
  // Centre of the first study voxel in template voxels (1 mm each).
  const double origin = (factor - 1) / 2.0;
  const Point centre{ origin + (size[0] - 1) * voxel / 2.0, origin + (size[1] - 1) * voxel / 2.0,
                      origin + (size[2] - 1) * voxel / 2.0 };

  const TargetMotion motion(centre, options_.TargetShift, options_.TargetTurn,
                            options_.TargetScale);

  namespace fs = std::filesystem;
  const fs::path root(directory);
  const fs::path truth = root / kTruthDirectory;
  std::error_code error;
  fs::create_directories(truth, error);
  if (error)
  {
    throw EngineError(truth.string() + ": the directory cannot be made (" + error.message() + ").");
  }

  for (int index = 0; index < options_.ImageCount; ++index)
  {
    RandomStream random(options_.Seed + 7919u * static_cast<std::uint32_t>(index));
    const SmoothField warpX(extent, kWarpSpacing, kWarpAmplitude, random);
    const SmoothField warpY(extent, kWarpSpacing, kWarpAmplitude, random);
    const SmoothField warpZ(extent, kWarpSpacing, kWarpAmplitude, random);
    const SmoothField bias(extent, kBiasSpacing, kBiasAmplitude, random);
    const double gain = random.Uniform(0.85, 1.15);
    const double gamma = random.Uniform(0.85, 1.15);
    const double offset = random.Uniform(-0.03, 0.03) * brightest;
    const HeadPose pose = HeadPose::Draw(centre, random);

    const Volume<float> ux = warpX.Sample(size, voxel, origin);
    const Volume<float> uy = warpY.Sample(size, voxel, origin);
    const Volume<float> uz = warpZ.Sample(size, voxel, origin);
    const Volume<float> field = bias.Sample(size, voxel, origin);

    const bool moved = index >= options_.AtlasCount && !motion.IsIdentity();
    Volume<float> image(size);
    Volume<float> segmentation(size);
    for (int z = 0; z < size[2]; ++z)
      for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
        {
          // Position in template millimetres (= template voxels): the
          // deformation, then the head's pose.
          Point p{ origin + x * voxel, origin + y * voxel, origin + z * voxel };
          if (moved)
          {
            p = motion.Undo(p);
            p = { p[0] + warpX.At(p), p[1] + warpY.At(p), p[2] + warpZ.At(p) };
          }
          else
          {
            p = { p[0] + ux(x, y, z), p[1] + uy(x, y, z), p[2] + uz(x, y, z) };
          }
          const auto [px, py, pz] = pose.Apply(p);
          const double value =
            Trilinear(coarse, (px - origin) / voxel, (py - origin) / voxel, (pz - origin) / voxel);
          const double shaded = brightest * std::pow(std::max(0.0, value) / brightest, gamma);
          const double signal = (gain * shaded + offset) * (1.0 + field(x, y, z));
          const double noisy = std::fabs(signal + kNoise * brightest * random.Normal());
          image(x, y, z) = static_cast<float>(noisy * kIntensityScale);
          segmentation(x, y, z) = Nearest(labels, px, py, pz);
        }

    const std::string id = MakeID(index);
    WriteAnalyze((root / (id + "_cbq_000.hdr")).string(), image, DT_INT16, voxel);
    const fs::path atlasHeader = root / (id + "_seg_000.hdr");
    const fs::path truthHeader = truth / (id + "_seg_000.hdr");
    if (index < options_.AtlasCount)
    {
      WriteAnalyze(atlasHeader.string(), segmentation, DT_UINT8, voxel);
      RemovePair(truthHeader);
    }
    else
    {
      WriteAnalyze(truthHeader.string(), segmentation, DT_UINT8, voxel);
      RemovePair(atlasHeader);
    }
  }

  const fs::path listPath = root / kIDListName;
  std::ofstream list(listPath, std::ios::binary | std::ios::trunc);
  for (int index = 0; index < options_.ImageCount; ++index)
  {
    list << MakeID(index) << '\n';
  }
  list.close();
  if (!list)
  {
    throw EngineError(listPath.string() + ": the ID list cannot be written.");
  }
  DemoLabelTable::Write(root.string(), DemoLabelTable::DefaultNamesSource(),
                        DemoLabelTable::DefaultColorsSource());
}

} // namespace quilor
