// Registration of small synthetic volumes: a known affine motion is undone
// within a voxel, moved copies keep their segmentation quality, a target of
// other voxel size and orientation gets labels on its own grid, a smooth
// local deformation is followed by the deformable stage, and a thin
// structure survives resampling onto a coarser grid.

#include "AtlasRegistration.h"
#include "ImageGeometry.h"
#include "LabelOverlap.h"
#include "Volume.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <functional>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace quilor
{
namespace
{

using Point = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

// A head-like phantom in millimetres around the origin: an ellipsoid (label
// 3) holding two blobs (labels 1 and 2) of other brightness, placed so that
// no symmetry of the whole maps it onto itself.
struct Phantom
{
  static double Inside(const Point &p, const Point &centre, const Point &radii)
  {
    double sum = 0.0;
    for (int a = 0; a < 3; ++a)
    {
      const double d = (p[a] - centre[a]) / radii[a];
      sum += d * d;
    }
    return std::sqrt(sum);
  }
  static int Label(const Point &p)
  {
    if (Inside(p, { 6, 4, 1 }, { 5, 4, 4 }) <= 1.0)
      return 1;
    if (Inside(p, { -6, -3, 3 }, { 4, 5, 3 }) <= 1.0)
      return 2;
    if (Inside(p, { 0, 0, 0 }, { 19, 16, 13 }) <= 1.0)
      return 3;
    return 0;
  }
  static float Intensity(const Point &p)
  {
    auto edge = [](double r) { return 1.0 / (1.0 + std::exp((r - 1.0) * 12.0)); };
    return static_cast<float>(100.0 * edge(Inside(p, { 0, 0, 0 }, { 19, 16, 13 })) +
                              90.0 * edge(Inside(p, { 6, 4, 1 }, { 5, 4, 4 })) -
                              60.0 * edge(Inside(p, { -6, -3, 3 }, { 4, 5, 3 })));
  }
};

// A rigid-or-affine motion of the phantom: p -> Matrix p + Shift.
struct Motion
{
  const char *Name;
  double Shift[3];
  double AngleDegrees; // about the z axis
  double Scale;

  // Returns where the phantom point was that the motion brought to p.
  Point Undo(const Point &p) const
  {
    const double a = AngleDegrees * kPi / 180.0;
    const double x = p[0] - Shift[0], y = p[1] - Shift[1], z = p[2] - Shift[2];
    return { (std::cos(a) * x + std::sin(a) * y) / Scale,
             (-std::sin(a) * x + std::cos(a) * y) / Scale, z / Scale };
  }
};

struct Grid
{
  GridSize Size;
  ImageGeometry Geometry;

  Point At(int i, int j, int k) const
  {
    const int index[3] = { i, j, k };
    Point p = Geometry.Origin;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        p[row] += Geometry.Direction[row][column] * Geometry.Spacing[column] * index[column];
    return p;
  }
};

// A cube of size voxels of spacing mm, centred on the origin.
Grid CentredGrid(int size, double spacing)
{
  Grid grid{ { size, size, size }, {} };
  grid.Geometry.Spacing = { spacing, spacing, spacing };
  const double half = -0.5 * spacing * (size - 1);
  grid.Geometry.Origin = { half, half, half };
  return grid;
}

template <typename T> Volume<T> Sample(const Grid &grid, const std::function<T(const Point &)> &f)
{
  Volume<T> volume(grid.Size);
  for (int k = 0; k < grid.Size[2]; ++k)
    for (int j = 0; j < grid.Size[1]; ++j)
      for (int i = 0; i < grid.Size[0]; ++i)
        volume(i, j, k) = f(grid.At(i, j, k));
  return volume;
}

struct Moved
{
  Volume<float> Image;
  Volume<std::int32_t> Truth;
};

Moved Move(const Grid &grid, const Motion &motion)
{
  return { Sample<float>(grid, [&](const Point &p) { return Phantom::Intensity(motion.Undo(p)); }),
           Sample<std::int32_t>(grid,
                                [&](const Point &p) { return Phantom::Label(motion.Undo(p)); }) };
}

// Returns the physical centre of the voxels of label.
Point Centroid(const Grid &grid, const Volume<std::int32_t> &labels, int label)
{
  Point sum{ 0, 0, 0 };
  double count = 0;
  for (int k = 0; k < grid.Size[2]; ++k)
    for (int j = 0; j < grid.Size[1]; ++j)
      for (int i = 0; i < grid.Size[0]; ++i)
        if (labels(i, j, k) == label)
        {
          const Point p = grid.At(i, j, k);
          for (int a = 0; a < 3; ++a)
            sum[a] += p[a];
          ++count;
        }
  for (double &value : sum)
    value /= count;
  return sum;
}

class RegistrationTest : public ::testing::Test
{
protected:
  RegistrationTest()
      : atlasGrid(CentredGrid(24, 2.5))
      , atlasImage(Sample<float>(atlasGrid, Phantom::Intensity))
      , atlasLabels(Sample<std::int32_t>(atlasGrid, Phantom::Label))
  {
    settings.Stages = AtlasRegistration::Mode::Affine;
  }

  AtlasRegistration::Result Register(const Grid &grid, const Volume<float> &target) const
  {
    return AtlasRegistration::Register(settings, { target, grid.Geometry },
                                       { atlasImage, atlasGrid.Geometry }, atlasLabels);
  }

  // Returns the atlas labels carried onto grid by the exact inverse of
  // motion with nearest-neighbour lookup: the best a registration can give.
  Volume<std::int32_t> Ideal(const Grid &grid, const Motion &motion) const
  {
    return Sample<std::int32_t>(grid, [&](const Point &p) {
      const Point q = motion.Undo(p);
      int index[3];
      for (int a = 0; a < 3; ++a)
      {
        index[a] = static_cast<int>(
          std::lround((q[a] - atlasGrid.Geometry.Origin[a]) / atlasGrid.Geometry.Spacing[a]));
        if (index[a] < 0 || index[a] >= atlasGrid.Size[a])
          return 0;
      }
      return atlasLabels(index[0], index[1], index[2]);
    });
  }

  AtlasRegistration::Settings settings;
  Grid atlasGrid;
  Volume<float> atlasImage;
  Volume<std::int32_t> atlasLabels;
};

TEST_F(RegistrationTest, UndoesAKnownAffineMotionWithinAVoxel)
{
  const Motion motion{ "affine", { 4.0, -3.0, 2.0 }, 8.0, 1.05 };
  const Moved target = Move(atlasGrid, motion);
  const AtlasRegistration::Result result = Register(atlasGrid, target.Image);
  ASSERT_TRUE(result.Aligned) << result.Problem;
  for (int label = 1; label <= 3; ++label)
  {
    const Point found = Centroid(atlasGrid, result.Labels, label);
    const Point truth = Centroid(atlasGrid, target.Truth, label);
    const double distance =
      std::hypot(found[0] - truth[0], found[1] - truth[1], found[2] - truth[2]);
    EXPECT_LT(distance, atlasGrid.Geometry.Spacing[0]) << "label " << label;
  }
}

// The labels of a small phantom lose some Dice to resampling alone; the
// registration may lose little more than that.
TEST_F(RegistrationTest, MovedCopiesAreSegmentedNearlyAsWellAsAnExactAlignmentWould)
{
  const Motion motions[] = { { "aligned", { 0, 0, 0 }, 0.0, 1.0 },
                             { "shifted", { 7.0, 5.0, -4.0 }, 0.0, 1.0 },
                             { "rotated", { 0, 0, 0 }, 10.0, 1.0 },
                             { "scaled", { 0, 0, 0 }, 0.0, 0.93 },
                             { "all three", { -5.0, 3.0, 2.0 }, -9.0, 1.06 } };
  for (const Motion &motion : motions)
  {
    const Moved target = Move(atlasGrid, motion);
    const AtlasRegistration::Result result = Register(atlasGrid, target.Image);
    ASSERT_TRUE(result.Aligned) << motion.Name << ": " << result.Problem;
    const double best = LabelOverlap::MeanDice(Ideal(atlasGrid, motion), target.Truth);
    EXPECT_GT(LabelOverlap::MeanDice(result.Labels, target.Truth), best - 0.05) << motion.Name;
  }
}

TEST_F(RegistrationTest, TargetOfOtherVoxelSizeAndOrientationIsLabelledOnItsOwnGrid)
{
  // The deformable stage has little to work with on a 20-voxel image and may
  // lose a little of what the affine stage gained.
  const std::pair<AtlasRegistration::Mode, double> cases[] = {
    { AtlasRegistration::Mode::Affine, 0.05 }, { AtlasRegistration::Mode::AffineDeformable, 0.1 }
  };
  for (const auto &[stages, tolerance] : cases)
  {
    settings.Stages = stages;
    // 3 mm voxels, x running right to left, y and z axes swapped.
    Grid grid{ { 21, 18, 20 }, {} };
    grid.Geometry.Spacing = { 3.0, 3.5, 3.0 };
    grid.Geometry.Direction = { { { -1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } } };
    grid.Geometry.Origin = { 30.0, -28.5, -29.75 };
    const Motion motion{ "", { 2.0, 1.0, 0.0 }, 5.0, 1.0 };
    const Moved target = Move(grid, motion);
    const AtlasRegistration::Result result = Register(grid, target.Image);
    ASSERT_TRUE(result.Aligned) << result.Problem;
    EXPECT_EQ(result.Labels.Size(), grid.Size);
    EXPECT_EQ(result.Image.Size(), grid.Size);
    EXPECT_GT(LabelOverlap::MeanDice(result.Labels, target.Truth),
              LabelOverlap::MeanDice(Ideal(grid, motion), target.Truth) - tolerance);
  }
}

TEST_F(RegistrationTest, ImageWithoutStructureIsNotAligned)
{
  const Volume<float> flat(atlasGrid.Size, 50.0f);
  const AtlasRegistration::Result result = Register(atlasGrid, flat);
  EXPECT_FALSE(result.Aligned);
  EXPECT_FALSE(result.Problem.empty());
  EXPECT_EQ(result.Labels.VoxelCount(), 0u);
}

// The similarity is the share of the target's own information that the
// atlas holds where it lies: all of it for an exact copy, too little beside
// it for a copy left a third or more of the phantom's width away, which the
// rule that compares a target's atlases leaves out.
TEST_F(RegistrationTest, AtlasLeftInAWrongPoseIsNotAligned)
{
  settings.Stages = AtlasRegistration::Mode::None;
  settings.LeastSimilarity =
    AtlasRegistration::DefaultLeastSimilarity(AtlasRegistration::Metric::MutualInformation);
  std::vector<AtlasRegistration::Result> results;
  results.push_back(Register(atlasGrid, atlasImage));
  ASSERT_TRUE(results[0].Aligned) << results[0].Problem;
  EXPECT_NEAR(results[0].Similarity, 1.0, 0.02);
  for (const double shift : { 12.0, 20.0 })
  {
    const Moved shifted = Move(atlasGrid, { "shifted", { shift, 0, -shift / 2 }, 0, 1.0 });
    results.push_back(Register(atlasGrid, shifted.Image));
    EXPECT_TRUE(results.back().Aligned) << shift << ": " << results.back().Problem;
  }
  AtlasRegistration::LeaveOutPoorMatches(settings, results);
  EXPECT_TRUE(results[0].Aligned);
  for (std::size_t shifted = 1; shifted < results.size(); ++shifted)
  {
    EXPECT_FALSE(results[shifted].Aligned) << shifted << ": " << results[shifted].Similarity;
    EXPECT_EQ(results[shifted].Problem,
              "the similarity reached is too low beside the best atlas's");
    EXPECT_EQ(results[shifted].Labels.VoxelCount(), 0u);
  }
}

// The library sets up its factories and singletons on first use, without a
// lock. Pairs registered on several threads at once in a fresh process must
// still find them made once: each child below is such a process, and under
// the leak checker a list made twice ends it with a non-zero status. A flat
// target keeps each registration short; only the library's set-up matters.
TEST_F(RegistrationTest, PairsStartedTogetherInAFreshProcessShareTheLibrarySafely)
{
  settings.Levels = 1;
  settings.Iterations = 1;
  const Volume<float> flat(atlasGrid.Size, 50.0f);
  constexpr int kThreads = 4;
  for (int child = 0; child < 24; ++child)
  {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
      AtlasRegistration::UseOneThreadEach();
      std::atomic<int> waiting{ kThreads };
      std::vector<std::thread> threads;
      for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
          --waiting;
          while (waiting.load() > 0)
          {}
          Register(atlasGrid, flat);
        });
      for (std::thread &thread : threads)
        thread.join();
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "child " << child << ": status " << status;
  }
}

// The anatomy of two heads differs locally, not only by an affine motion:
// the phantom's blobs and outline are pushed by a smooth field of up to
// 4 mm that no affine transform undoes. The deformable stage must recover
// clearly more of the labels than the affine stage alone, and most of them
// (measured: 0.862 against 0.473). The grid is finer than the other cases'
// so that the two small blobs hold some hundred voxels each: on the 2.5 mm
// grid they hold 11 and 23, and their Dice tells sub-voxel luck rather than
// alignment.
TEST_F(RegistrationTest, DeformableStageFollowsASmoothLocalDisplacement)
{
  const Grid grid = CentredGrid(48, 1.25);
  const auto displaced = [](const Point &p) -> Point {
    return { p[0] + 4.0 * std::sin(kPi * p[1] / 20.0), p[1] + 3.0 * std::sin(kPi * p[2] / 16.0),
             p[2] + 2.5 * std::cos(kPi * p[0] / 24.0) };
  };
  const Volume<float> atlas = Sample<float>(grid, Phantom::Intensity);
  const Volume<std::int32_t> labels = Sample<std::int32_t>(grid, Phantom::Label);
  const Volume<float> target =
    Sample<float>(grid, [&](const Point &p) { return Phantom::Intensity(displaced(p)); });
  const Volume<std::int32_t> truth =
    Sample<std::int32_t>(grid, [&](const Point &p) { return Phantom::Label(displaced(p)); });
  double dice[2] = { 0.0, 0.0 };
  const AtlasRegistration::Mode modes[2] = { AtlasRegistration::Mode::Affine,
                                             AtlasRegistration::Mode::AffineDeformable };
  for (int m = 0; m < 2; ++m)
  {
    settings.Stages = modes[m];
    const AtlasRegistration::Result result = AtlasRegistration::Register(
      settings, { target, grid.Geometry }, { atlas, grid.Geometry }, labels);
    ASSERT_TRUE(result.Aligned) << result.Problem;
    dice[m] = LabelOverlap::MeanDice(result.Labels, truth);
  }
  EXPECT_GT(dice[1], dice[0] + 0.08) << "affine " << dice[0] << ", deformable " << dice[1];
  EXPECT_GT(dice[1], 0.75) << "affine " << dice[0] << ", deformable " << dice[1];
}

// A structure one voxel thin on the diagonal between two large labels, as a
// thin gyrus lies between its neighbours, carried onto a grid twice as
// coarse whose every voxel covers a 2x2x2 block of the atlas's. Where the
// structure crosses a coarse voxel it fills half of it, a quarter each going
// to its neighbours, so each such voxel must take its label; the nearest
// neighbour looks at one corner of the block only and loses the structure
// altogether.
TEST_F(RegistrationTest, ThinStructureSurvivesResamplingOntoACoarserGrid)
{
  constexpr int kDiagonal = 15; // odd: the structure halves the blocks it crosses
  const Grid fine = CentredGrid(16, 1.0);
  Grid coarse = CentredGrid(8, 2.0);
  const auto label = [&](int i, int j) {
    return i + j < kDiagonal ? 1 : i + j == kDiagonal ? 2 : 3;
  };
  Volume<std::int32_t> labels(fine.Size);
  Volume<float> image(fine.Size);
  for (int k = 0; k < fine.Size[2]; ++k)
    for (int j = 0; j < fine.Size[1]; ++j)
      for (int i = 0; i < fine.Size[0]; ++i)
      {
        labels(i, j, k) = label(i, j);
        image(i, j, k) = 40.0f * static_cast<float>(labels(i, j, k)) + static_cast<float>(k);
      }
  const Volume<float> target =
    Sample<float>(coarse, [](const Point &p) { return static_cast<float>(80.0 + p[0] + p[1]); });
  settings.Stages = AtlasRegistration::Mode::None;
  settings.LeastSimilarity = -std::numeric_limits<double>::infinity();
  const AtlasRegistration::Result result = AtlasRegistration::Register(
    settings, { target, coarse.Geometry }, { image, fine.Geometry }, labels);
  ASSERT_TRUE(result.Aligned) << result.Problem;
  int thin = 0;
  for (int k = 0; k < coarse.Size[2]; ++k)
    for (int j = 0; j < coarse.Size[1]; ++j)
      for (int i = 0; i < coarse.Size[0]; ++i)
      {
        const int sum = 2 * i + 2 * j;
        const int expected = sum + 1 == kDiagonal ? 2 : sum + 1 < kDiagonal ? 1 : 3;
        EXPECT_EQ(result.Labels(i, j, k), expected) << "at " << i << " " << j << " " << k;
        thin += result.Labels(i, j, k) == 2;
      }
  EXPECT_EQ(thin, 8 * coarse.Size[2]);
}

// Memory that runs out during a registration is an error of the run, not a
// poor match that would leave the atlas out of the fusion.
TEST_F(RegistrationTest, RunningOutOfMemoryIsNoPoorMatch)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more memory than any limit allows";
#endif
  const Grid grid = CentredGrid(64, 1.0);
  const Volume<float> target = Sample<float>(grid, Phantom::Intensity);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    // The images' and fields' blocks must take new address space, not the
    // heap that earlier cases of this process freed but still hold.
    mallopt(M_MMAP_THRESHOLD, 64 << 10);
    malloc_trim(0);
    long pages = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
      _exit(4);
    std::fclose(statm);
    const rlim_t bytes = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256 << 10);
    const rlimit limit{ bytes, bytes };
    setrlimit(RLIMIT_AS, &limit);
    try
    {
      const AtlasRegistration::Result result = Register(grid, target);
      _exit(result.Aligned ? 2 : 1);
    }
    catch (const std::bad_alloc &)
    {
      _exit(0);
    }
    catch (...)
    {
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
    << "status " << status << " (exit 1: the atlas was left out as not aligned)";
}

} // namespace
} // namespace quilor
