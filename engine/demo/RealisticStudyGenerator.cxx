// The realistic mode of the demo study generator.
#include "RealisticStudyGenerator.h"

#include "DemoImageFile.h"
#include "EngineError.h"
#include "HeadPose.h"
#include "RandomStream.h"
#include "SmoothField.h"
#include "VolumeSampling.h"

#include <nifti1_io.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace quilor
{

namespace
{

using Point = HeadPose::Point;
using Matrix = std::array<Point, 3>;

// The scales of anatomical variation: control spacing and deviation of the
// control displacements, in millimetres. A cubic B-spline moves a point by
// about a third of its controls' deviation along each axis, so the three
// fields move the anatomy by about 3, 2 and 1 mm along each axis, up to
// three times as much here and there. They are composed one after the
// other, each with a displacement gradient well below 1, so the anatomy
// never folds: over six draws its Jacobian determinant lay within 0.26-2.7.
constexpr std::array<std::array<double, 2>, 3> kAnatomyScales{
  { { 60.0, 9.0 }, { 30.0, 6.0 }, { 12.0, 3.0 } }
};
// Control spacing of the bias field, in millimetres.
constexpr double kBiasSpacing = 80.0;
// Stored intensities are the template's times this factor.
constexpr double kIntensityScale = 8.0;
// Field of the smooth fields beyond the template's box, in millimetres.
constexpr double kFieldMargin = 60.0;
// Least intensity of the head template (of 255) that counts as head where
// the field of view is cut.
constexpr double kHeadLevel = 25.0;

// What one image shows and how it is stored.
struct Recipe
{
  std::string Condition; // empty for an atlas
  double BiasRange = 0.30; // the bias factor lies within 1 +- BiasRange
  double Noise = 0.03; // deviation, a fraction of the brightest brain voxel
  bool OtherContrast = false;
  bool ThickSlices = false;
  bool Oblique = false;
  bool Flipped = false;
  double KeptTop = 1.0; // share of the head kept, from its top
  double TurnDegrees = 0.0; // about z, about the head's centre
  Point Shift{ 0, 0, 0 };
  bool SkullStripped = false;
  bool ZScored = false;
};

// Returns the recipe of a target of condition.
Recipe MakeRecipe(const std::string &condition)
{
  Recipe recipe;
  recipe.Condition = condition;
  if (condition == "bias-noise")
  {
    recipe.BiasRange = 0.50;
    recipe.Noise = 0.08;
  }
  recipe.OtherContrast = condition == "other-contrast";
  recipe.ThickSlices = condition == "thick-slices";
  recipe.Oblique = condition == "oblique";
  recipe.Flipped = condition == "flipped";
  if (condition == "partial-view")
    recipe.KeptTop = 0.6;
  if (condition == "turned")
  {
    recipe.TurnDegrees = 30.0;
    recipe.Shift = { 15.0, -15.0, 13.23 };
  }
  recipe.SkullStripped = condition == "skull-stripped";
  recipe.ZScored = condition == "z-scored";
  return recipe;
}

// Returns the recipe of an atlas: the plain whole head, a mild bias and noise.
Recipe AtlasRecipe()
{
  Recipe recipe;
  recipe.BiasRange = 0.10;
  recipe.Noise = 0.02;
  return recipe;
}

// Returns the rotation by degrees about x, then y, then z.
Matrix Rotation(double x, double y, double z)
{
  const double a = x * HeadPose::kRadiansPerDegree;
  const double b = y * HeadPose::kRadiansPerDegree;
  const double c = z * HeadPose::kRadiansPerDegree;
  const Matrix rx{
    { { 1, 0, 0 }, { 0, std::cos(a), -std::sin(a) }, { 0, std::sin(a), std::cos(a) } }
  };
  const Matrix ry{
    { { std::cos(b), 0, std::sin(b) }, { 0, 1, 0 }, { -std::sin(b), 0, std::cos(b) } }
  };
  const Matrix rz{
    { { std::cos(c), -std::sin(c), 0 }, { std::sin(c), std::cos(c), 0 }, { 0, 0, 1 } }
  };
  auto times = [](const Matrix &l, const Matrix &r) {
    Matrix out{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
          out[i][j] += l[i][k] * r[k][j];
    return out;
  };
  return times(rz, times(ry, rx));
}

// The templates on their common grid, in the template's millimetres, with
// their block averages for coarser grids.
class Templates
{
public:
  // Reads the head, brain and label templates named in options and makes
  // the brain mask. Throws EngineError when a template cannot be read or
  // they do not lie on one axis-aligned grid of 1 mm voxels.
  explicit Templates(const DemoStudyGenerator::Options &options)
  {
    ImageGeometry brainGeometry, labelGeometry;
    head_ = DemoImageFile::ReadTemplate(options.HeadPath, &geometry_);
    brain_ = DemoImageFile::ReadTemplate(options.BrainPath, &brainGeometry);
    labels_ = DemoImageFile::ReadTemplate(options.LabelPath, &labelGeometry);
    auto same = [&](const ImageGeometry &g) {
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          if (std::fabs(g.Direction[a][b] - (a == b ? 1.0 : 0.0)) > 1e-4 ||
              std::fabs(g.Direction[a][b] - geometry_.Direction[a][b]) > 1e-4 ||
              std::fabs(g.Spacing[a] - 1.0) > 1e-4 ||
              std::fabs(g.Origin[a] - geometry_.Origin[a]) > 1e-3)
            return false;
      return true;
    };
    if (head_.Size() != brain_.Size() || head_.Size() != labels_.Size() || !same(geometry_) ||
        !same(brainGeometry) || !same(labelGeometry))
    {
      throw EngineError(options.HeadPath + ", " + options.BrainPath + " and " + options.LabelPath +
                        ": the templates do not lie on one axis-aligned grid of 1 mm voxels.");
    }
    brightestBrain_ = *std::max_element(brain_.Values().begin(), brain_.Values().end());
    mask_ = Volume<float>(head_.Size());
    for (std::size_t i = 0; i < mask_.VoxelCount(); ++i)
      mask_.Values()[i] = brain_.Values()[i] > 0.0f ? 1.0f : 0.0f;
  }

  const GridSize &Size() const { return head_.Size(); }
  const Point &Origin() const { return geometry_.Origin; }
  double BrightestBrain() const { return brightestBrain_; }
  const Volume<float> &Labels() const { return labels_; }

  // Returns the head (T1 or T2-like), or the brain mask, averaged over
  // blocks of factor voxels.
  const Volume<float> &Head(int factor, bool otherContrast)
  {
    return Level(otherContrast ? 1 : 0, factor);
  }
  const Volume<float> &Mask(int factor) { return Level(2, factor); }

private:
  // Returns the head (kind 0), the T2-like head (1) or the mask (2)
  // averaged over blocks of factor voxels, made on first asking and kept.
  const Volume<float> &Level(int kind, int factor)
  {
    std::unique_ptr<Volume<float>> &level = levels_[{ kind, factor }];
    if (!level)
    {
      const Volume<float> &full = kind == 0 ? head_ : kind == 1 ? OtherContrast() : mask_;
      level = std::make_unique<Volume<float>>(
        factor == 1 ? full : VolumeSampling::BlockAverage(full, factor));
    }
    return *level;
  }

  // Returns the T2-like head, made once: per tissue, from the intensity
  // classes of the T1 head and the aal labels. In the brain, fluid (dark in
  // T1) turns bright, the grey matter of the labelled structures lies above
  // the white matter; outside it fat stays bright and bone and air dark.
  const Volume<float> &OtherContrast()
  {
    if (otherContrast_.VoxelCount() == 0)
    {
      const double b = brightestBrain_;
      auto ramp = [](double t, const std::vector<std::array<double, 2>> &knots) {
        if (t <= knots.front()[0])
          return knots.front()[1];
        for (std::size_t k = 1; k < knots.size(); ++k)
          if (t <= knots[k][0])
            return knots[k - 1][1] + (knots[k][1] - knots[k - 1][1]) * (t - knots[k - 1][0]) /
                                       (knots[k][0] - knots[k - 1][0]);
        return knots.back()[1];
      };
      const std::vector<std::array<double, 2>> brainMap{
        { 0.0, 1.00 * b },      { 0.30 * b, 0.95 * b }, { 0.55 * b, 0.72 * b },
        { 0.75 * b, 0.60 * b }, { 0.82 * b, 0.45 * b }, { 1.00 * b, 0.38 * b }
      };
      const std::vector<std::array<double, 2>> outsideMap{ { 0.0, 0.0 },
                                                           { 40.0, 0.12 * b },
                                                           { 100.0, 0.28 * b },
                                                           { 150.0, 0.55 * b },
                                                           { 255.0, 0.80 * b } };
      otherContrast_ = Volume<float>(head_.Size());
      for (std::size_t i = 0; i < head_.VoxelCount(); ++i)
      {
        const double t = head_.Values()[i];
        double value = 0.0;
        if (brain_.Values()[i] > 0.0f)
        {
          value = ramp(t, brainMap);
          // Grey matter of a labelled structure, however bright in T1.
          if (labels_.Values()[i] > 0.0f)
            value = std::max(value, 0.62 * b - 0.3 * (t - 0.7 * b));
        }
        else
          value = ramp(t, outsideMap);
        otherContrast_.Values()[i] = static_cast<float>(value);
      }
    }
    return otherContrast_;
  }

  ImageGeometry geometry_;
  Volume<float> head_;
  Volume<float> brain_;
  Volume<float> labels_;
  Volume<float> mask_;
  Volume<float> otherContrast_;
  double brightestBrain_ = 1.0;
  std::map<std::array<int, 2>, std::unique_ptr<Volume<float>>> levels_;
};

// A grid and where it lies: voxel (i, j, k) lies at Origin + Direction
// (Spacing * (i, j, k)).
struct Grid
{
  GridSize Size{ 0, 0, 0 };
  ImageGeometry Geometry;

  // Returns the physical point, in millimetres, of the voxel (i, j, k),
  // which need not be whole.
  Point At(double i, double j, double k) const
  {
    const double index[3] = { i * Geometry.Spacing[0], j * Geometry.Spacing[1],
                              k * Geometry.Spacing[2] };
    Point p = Geometry.Origin;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        p[row] += Geometry.Direction[row][column] * index[column];
    return p;
  }
};

// Returns the grid of spacing over the template's box, turned by direction
// about its centre.
Grid MakeGrid(const GridSize &templateSize, const Point &templateOrigin,
              const std::array<double, 3> &spacing, const Matrix &direction)
{
  Point centre;
  for (int a = 0; a < 3; ++a)
    centre[a] = templateOrigin[a] + (templateSize[a] - 1) / 2.0;
  // Extent of the box along each axis of the grid.
  Point low{ 1e30, 1e30, 1e30 }, high{ -1e30, -1e30, -1e30 };
  for (int corner = 0; corner < 8; ++corner)
  {
    Point offset;
    for (int a = 0; a < 3; ++a)
      offset[a] = ((corner >> a) & 1 ? 0.5 : -0.5) * templateSize[a];
    for (int column = 0; column < 3; ++column)
    {
      double along = 0.0;
      for (int row = 0; row < 3; ++row)
        along += direction[row][column] * offset[row];
      low[column] = std::min(low[column], along);
      high[column] = std::max(high[column], along);
    }
  }
  Grid grid;
  grid.Geometry.Spacing = spacing;
  grid.Geometry.Direction = direction;
  Point first;
  for (int a = 0; a < 3; ++a)
  {
    grid.Size[a] = static_cast<int>(std::ceil((high[a] - low[a]) / spacing[a] - 1e-9));
    // The voxels' centres, the grid centred on the box.
    first[a] = -(grid.Size[a] - 1) * spacing[a] / 2.0;
  }
  grid.Geometry.Origin = centre;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      grid.Geometry.Origin[row] += direction[row][column] * first[column];
  return grid;
}

// Returns the number of cores this process may use.
unsigned UsableCores()
{
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Runs body(z) for every z in [0, count) on the usable cores.
template <typename Body> void ForEachSlice(int count, const Body &body)
{
  const unsigned threads = std::min<unsigned>(UsableCores(), static_cast<unsigned>(count));
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int z = static_cast<int>(t); z < count; z += static_cast<int>(threads))
        body(z);
    });
  for (std::thread &worker : workers)
    worker.join();
}

// One image drawn: its voxels, true labels and bias factor on its grid.
struct Drawn
{
  Grid Where;
  Volume<float> Image;
  Volume<float> Labels;
  Volume<float> Bias;
};

// Returns vol with its x axis reversed.
Volume<float> MirrorX(const Volume<float> &vol)
{
  const GridSize &s = vol.Size();
  Volume<float> out(s);
  for (int z = 0; z < s[2]; ++z)
    for (int y = 0; y < s[1]; ++y)
      for (int x = 0; x < s[0]; ++x)
        out(x, y, z) = vol(s[0] - 1 - x, y, z);
  return out;
}

// Returns the slices from first on of vol.
Volume<float> SlicesFrom(const Volume<float> &vol, int first)
{
  const GridSize &s = vol.Size();
  Volume<float> out(GridSize{ s[0], s[1], s[2] - first });
  std::copy(vol.Values().begin() + static_cast<std::ptrdiff_t>(vol.Index(0, 0, first)),
            vol.Values().end(), out.Values().begin());
  return out;
}

// Returns the image of recipe drawn from seed on the grid that its condition
// and voxelSize ask for (axis-aligned, unflipped and whole with
// plainStorage), with its true labels and bias factor. Adds the block
// averages that it needs to templates.
Drawn Draw(const Recipe &recipe, std::uint32_t seed, int voxelSize, bool plainStorage,
           Templates &templates)
{
  const GridSize &templateSize = templates.Size();
  const Point &templateOrigin = templates.Origin();
  Point centre;
  std::array<double, 3> extent;
  Point fieldOrigin;
  for (int a = 0; a < 3; ++a)
  {
    centre[a] = templateOrigin[a] + (templateSize[a] - 1) / 2.0;
    extent[a] = templateSize[a] + 2.0 * kFieldMargin;
    fieldOrigin[a] = templateOrigin[a] - kFieldMargin;
  }

  RandomStream random(seed);
  std::vector<SmoothField> anatomy;
  for (const auto &[spacing, deviation] : kAnatomyScales)
    for (int axis = 0; axis < 3; ++axis)
      anatomy.emplace_back(extent, spacing, deviation, random);
  const SmoothField biasField(extent, kBiasSpacing, 1.0, random);
  const double gain = random.Uniform(0.85, 1.15);
  const double gamma = random.Uniform(0.85, 1.15);
  const HeadPose pose = HeadPose::Draw(centre, random);

  // The grid: the study's voxels, or thick slices, axis-aligned or turned.
  const double v = voxelSize;
  const double inPlane = std::max(1.0, v / 2.0);
  const std::array<double, 3> spacing = recipe.ThickSlices
                                          ? std::array<double, 3>{ inPlane, inPlane, 4.0 * inPlane }
                                          : std::array<double, 3>{ v, v, v };
  const Matrix direction = recipe.Oblique && !plainStorage ? Rotation(15.0, -8.0, 6.0)
                                                           : Rotation(0.0, 0.0, 0.0);
  Drawn drawn;
  drawn.Where = MakeGrid(templateSize, templateOrigin, spacing, direction);
  const Grid &grid = drawn.Where;
  const GridSize &size = grid.Size;
  const int subSamples = recipe.ThickSlices ? 4 : 1;
  const int factor = std::max(1, static_cast<int>(std::lround(std::min(spacing[0], spacing[2]))));
  const Volume<float> &head = templates.Head(factor, recipe.OtherContrast);
  const Volume<float> &mask = templates.Mask(factor);
  const Volume<float> &labels = templates.Labels();
  const double brightest = templates.BrightestBrain();
  const double turn = recipe.TurnDegrees * HeadPose::kRadiansPerDegree;
  const double cosine = std::cos(turn), sine = std::sin(turn);

  Volume<float> clean(size);
  Volume<float> inBrain(size);
  drawn.Labels = Volume<float>(size);
  drawn.Bias = Volume<float>(size);
  // Returns the template voxel that the physical point p shows: the
  // target's own motion undone, then the head's pose, then its anatomy.
  auto templateVoxel = [&](const Point &p) {
    const double rx = p[0] - recipe.Shift[0] - centre[0];
    const double ry = p[1] - recipe.Shift[1] - centre[1];
    Point h = pose.Apply({ centre[0] + cosine * rx + sine * ry, centre[1] - sine * rx + cosine * ry,
                           p[2] - recipe.Shift[2] });
    for (std::size_t scale = 0; scale < kAnatomyScales.size(); ++scale)
    {
      const Point f{ h[0] - fieldOrigin[0], h[1] - fieldOrigin[1], h[2] - fieldOrigin[2] };
      for (int axis = 0; axis < 3; ++axis)
        h[axis] += anatomy[3 * scale + axis].At(f);
    }
    return Point{ h[0] - templateOrigin[0], h[1] - templateOrigin[1], h[2] - templateOrigin[2] };
  };
  ForEachSlice(size[2], [&](int z) {
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
      {
        double value = 0.0, brain = 0.0;
        for (int s = 0; s < subSamples; ++s)
        {
          const double dz = subSamples == 1 ? 0.0 : (s + 0.5) / subSamples - 0.5;
          const Point u = templateVoxel(grid.At(x, y, z + dz));
          // Outside the template lies air.
          if (u[0] > -0.5 && u[1] > -0.5 && u[2] > -0.5 && u[0] < templateSize[0] - 0.5 &&
              u[1] < templateSize[1] - 0.5 && u[2] < templateSize[2] - 0.5)
          {
            const double lx = (u[0] - (factor - 1) / 2.0) / factor;
            const double ly = (u[1] - (factor - 1) / 2.0) / factor;
            const double lz = (u[2] - (factor - 1) / 2.0) / factor;
            value += VolumeSampling::Trilinear(head, lx, ly, lz) / subSamples;
            brain += VolumeSampling::Trilinear(mask, lx, ly, lz) / subSamples;
          }
        }
        clean(x, y, z) = static_cast<float>(value);
        inBrain(x, y, z) = static_cast<float>(brain);
        const Point p = grid.At(x, y, z);
        const Point u = templateVoxel(p);
        drawn.Labels(x, y, z) = VolumeSampling::Nearest(labels, u[0], u[1], u[2]);
        drawn.Bias(x, y, z) = static_cast<float>(
          biasField.At({ p[0] - fieldOrigin[0], p[1] - fieldOrigin[1], p[2] - fieldOrigin[2] }));
      }
  });

  // The bias factor spans 1 +- BiasRange over the grid.
  double most = 1e-12;
  for (const float b : drawn.Bias.Values())
    most = std::max(most, static_cast<double>(std::fabs(b)));
  for (float &b : drawn.Bias.Values())
    b = static_cast<float>(1.0 + recipe.BiasRange * b / most);

  // Intensities, Rician noise (the magnitude of a complex signal with noise
  // on both parts), the brain alone.
  const double deviation = recipe.Noise * brightest;
  drawn.Image = Volume<float>(size);
  for (std::size_t i = 0; i < clean.VoxelCount(); ++i)
  {
    const double value = std::max(0.0, static_cast<double>(clean.Values()[i]));
    const double shaded = brightest * std::pow(value / brightest, gamma);
    const double signal = gain * shaded * drawn.Bias.Values()[i];
    const double re = signal + deviation * random.Normal();
    const double im = deviation * random.Normal();
    double noisy = std::sqrt(re * re + im * im);
    if (recipe.SkullStripped && inBrain.Values()[i] < 0.5f)
      noisy = 0.0;
    drawn.Image.Values()[i] = static_cast<float>(noisy * kIntensityScale);
  }
  if (recipe.ZScored)
  {
    double sum = 0.0, squares = 0.0;
    for (const float value : drawn.Image.Values())
    {
      sum += value;
      squares += static_cast<double>(value) * value;
    }
    const double n = static_cast<double>(drawn.Image.VoxelCount());
    const double mean = sum / n;
    const double sd = std::sqrt(std::max(1e-12, squares / n - mean * mean));
    for (float &value : drawn.Image.Values())
      value = static_cast<float>((value - mean) / sd);
  }

  if (plainStorage)
    return drawn;
  if (recipe.KeptTop < 1.0)
  {
    // The head's slices, from the noise-free head.
    int lowest = size[2], highest = -1;
    for (int z = 0; z < size[2]; ++z)
    {
      int count = 0;
      for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
          count += clean(x, y, z) > kHeadLevel;
      if (count >= 20)
      {
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
      }
    }
    if (highest >= lowest)
    {
      const int first =
        static_cast<int>(std::floor(highest + 1 - recipe.KeptTop * (highest - lowest + 1) + 0.5));
      drawn.Image = SlicesFrom(drawn.Image, first);
      drawn.Labels = SlicesFrom(drawn.Labels, first);
      drawn.Bias = SlicesFrom(drawn.Bias, first);
      drawn.Where.Geometry.Origin = grid.At(0, 0, first);
      drawn.Where.Size[2] -= first;
    }
  }
  if (recipe.Flipped)
  {
    drawn.Image = MirrorX(drawn.Image);
    drawn.Labels = MirrorX(drawn.Labels);
    drawn.Bias = MirrorX(drawn.Bias);
    ImageGeometry &g = drawn.Where.Geometry;
    g.Origin = grid.At(size[0] - 1, 0, 0);
    for (int row = 0; row < 3; ++row)
      g.Direction[row][0] = -g.Direction[row][0];
  }
  return drawn;
}

// Returns value with two decimals.
std::string FormatFigure(double value)
{
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

} // namespace

const std::vector<std::string> &RealisticStudyGenerator::ConditionNames()
{
  static const std::vector<std::string> names{ "plain",        "bias-noise", "other-contrast",
                                               "thick-slices", "oblique",    "flipped",
                                               "partial-view", "turned",     "skull-stripped",
                                               "z-scored" };
  return names;
}

std::string RealisticStudyGenerator::BiasFileName(const std::string &id)
{
  return id + "_bias_000.hdr";
}

RealisticStudyGenerator::RealisticStudyGenerator(const DemoStudyGenerator::Options &options)
    : options_(options)
    , conditions_(options.Conditions.empty() ? ConditionNames() : options.Conditions)
{
  const std::vector<std::string> &known = ConditionNames();
  for (const std::string &condition : conditions_)
  {
    if (std::find(known.begin(), known.end(), condition) == known.end())
    {
      std::string list;
      for (const std::string &name : known)
        list += (list.empty() ? "" : ", ") + name;
      throw EngineError("\"" + condition + "\" is not a condition of the realistic study (" + list +
                        ").");
    }
  }
}

void RealisticStudyGenerator::Generate(const std::string &directory) const
{
  Templates templates(options_);
  namespace fs = std::filesystem;
  const fs::path root(directory);
  const fs::path truth = root / DemoStudyGenerator::kTruthDirectory;
  std::error_code error;
  fs::create_directories(truth, error);
  if (error)
  {
    throw EngineError(truth.string() + ": the directory cannot be made (" + error.message() + ").");
  }
  const int voxelSize = std::max(1, options_.VoxelSize);
  const int atlasCount = std::max(1, options_.AtlasCount);
  const int imageCount = atlasCount + static_cast<int>(conditions_.size());
  std::string conditionList;
  for (int index = 0; index < imageCount; ++index)
  {
    const bool atlas = index < atlasCount;
    const std::string condition = atlas ? "" : conditions_[index - atlasCount];
    const Recipe recipe = atlas ? AtlasRecipe() : MakeRecipe(condition);
    // A target's seed follows its condition, not its place in the list.
    const auto &names = ConditionNames();
    const std::uint32_t number =
      atlas ? static_cast<std::uint32_t>(index)
            : 1000u + static_cast<std::uint32_t>(std::find(names.begin(), names.end(), condition) -
                                                 names.begin());
    const Drawn drawn =
      Draw(recipe, options_.Seed + 7919u * number, voxelSize, options_.PlainStorage, templates);

    const std::string id = DemoStudyGenerator::MakeID(index);
    const ImageGeometry &geometry = drawn.Where.Geometry;
    DemoImageFile::WriteNifti((root / (id + "_cbq_000.hdr")).string(), drawn.Image,
                              recipe.ZScored ? DT_FLOAT32 : DT_INT16, geometry);
    const fs::path atlasHeader = root / (id + "_seg_000.hdr");
    const fs::path truthHeader = truth / (id + "_seg_000.hdr");
    const fs::path biasHeader = truth / BiasFileName(id);
    if (atlas)
    {
      DemoImageFile::WriteNifti(atlasHeader.string(), drawn.Labels, DT_UINT8, geometry);
      DemoImageFile::RemovePair(truthHeader.string());
      DemoImageFile::RemovePair(biasHeader.string());
    }
    else
    {
      DemoImageFile::WriteNifti(truthHeader.string(), drawn.Labels, DT_UINT8, geometry);
      DemoImageFile::WriteNifti(biasHeader.string(), drawn.Bias, DT_FLOAT32, geometry);
      DemoImageFile::RemovePair(atlasHeader.string());
      conditionList += id + " " + condition + " bias " + FormatFigure(recipe.BiasRange) +
                       " noise " + FormatFigure(recipe.Noise) + "\n";
    }
  }
  const fs::path listPath = truth / kConditionsFile;
  std::ofstream list(listPath, std::ios::binary | std::ios::trunc);
  list << conditionList;
  list.close();
  if (!list)
  {
    throw EngineError(listPath.string() + ": the list of conditions cannot be written.");
  }
  DemoStudyGenerator::WriteIDListAndLabelTable(directory, imageCount);
}

} // namespace quilor
