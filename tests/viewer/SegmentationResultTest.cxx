// The result viewer's volumes put upright: Analyze pairs stored in
// transverse, coronal and sagittal slices come out along the world's axes;
// the world points and the direction letters of NIfTI-1 headers whose
// sform flips, swaps or turns the voxel axes; and a segmentation opened
// over an image named freely.

#include "SegmentationResult.h"
#include "ScratchDirectory.h"
#include "StudyFiles.h"

#include <gtest/gtest.h>
#include <nifti1_io.h>

#include <array>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Sets the Analyze orient byte of the header at path.
void SetOrient(const std::string &path, char orient)
{
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(252);
  file.put(orient);
}

TEST(SegmentationResult, StoredSlicesAreShownUpright)
{
  const std::array<int, 3> stored{ 4, 3, 2 };
  struct Case
  {
    const char *Name;
    char Orient;
    std::array<int, 3> Size; // of the upright volume
    std::array<double, 3> Spacing;
    // The stored voxel that the upright voxel (x, y, z) shows.
    std::function<std::array<int, 3>(int, int, int)> Source;
  };
  const Case cases[] = {
    { "transverse: x runs to the left", 0, { 4, 3, 2 }, { 1, 2, 3 },
      [](int x, int y, int z) { return std::array<int, 3>{ 3 - x, y, z }; } },
    { "coronal: slices along y, stored z upwards", 1, { 4, 2, 3 }, { 1, 3, 2 },
      [](int x, int y, int z) { return std::array<int, 3>{ 3 - x, z, y }; } },
    { "sagittal: slices from the right to the left", 2, { 2, 4, 3 }, { 3, 1, 2 },
      [](int x, int y, int z) { return std::array<int, 3>{ y, z, 1 - x }; } },
  };
  const quilor::ScratchDirectory scratch;
  const std::string study = scratch.Folder();
  std::filesystem::create_directory(study + "/truth");
  std::vector<double> values;
  for (int i = 0; i < stored[0] * stored[1] * stored[2]; ++i)
  {
    values.push_back(i);
  }
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    WriteAnalyzePair(study + "/02_cbq_000.hdr", stored, { 1, 2, 3 }, DT_INT16, values);
    WriteAnalyzePair(study + "/02_seg_000.hdr", stored, { 1, 2, 3 }, DT_INT16, values);
    SetOrient(study + "/02_cbq_000.hdr", c.Orient);
    SetOrient(study + "/02_seg_000.hdr", c.Orient);
    SegmentationResult result;
    ASSERT_TRUE(result.LoadImages(study + "/02_seg_000.hdr")) << result.Problem();
    EXPECT_EQ(result.Image().Size(), c.Size);
    EXPECT_EQ(result.Labels().Size(), c.Size);
    EXPECT_EQ(result.Spacing(), c.Spacing);
    for (int z = 0; z < c.Size[2]; ++z)
      for (int y = 0; y < c.Size[1]; ++y)
        for (int x = 0; x < c.Size[0]; ++x)
        {
          const std::array<int, 3> s = c.Source(x, y, z);
          const double expected = s[0] + stored[0] * (s[1] + stored[1] * s[2]);
          ASSERT_EQ(result.Image()(x, y, z), expected) << x << " " << y << " " << z;
          ASSERT_EQ(result.Labels()(x, y, z), expected) << x << " " << y << " " << z;
        }
    // The truth, stored as its image is, is compared whatever the order.
    WriteAnalyzePair(study + "/truth/02_seg_000.hdr", stored, { 1, 2, 3 }, DT_INT16, values);
    SetOrient(study + "/truth/02_seg_000.hdr", c.Orient);
    SegmentationResult full;
    ASSERT_TRUE(full.Load(study + "/02_seg_000.hdr")) << full.Problem();
    EXPECT_TRUE(full.HasTruth()) << full.Notes();
    EXPECT_EQ(full.MeanDice(), 1.0);
  }
  SetOrient(study + "/02_seg_000.hdr", 3);
  SegmentationResult mirrored;
  EXPECT_FALSE(mirrored.LoadImages(study + "/02_seg_000.hdr"));
  EXPECT_NE(mirrored.Problem().find("does not lie where its image"), std::string::npos)
    << mirrored.Problem();
}

// A NIfTI-1 header and what the viewer must make of it: the upright
// volume's size, the world point of one upright voxel, the letters that
// each upright axis runs towards as it grows, and the obliquity.
struct GeometryCase
{
  const char *Name;
  std::array<std::array<double, 4>, 3> Sform;
  std::array<int, 3> UprightSize;
  std::array<int, 3> Voxel;
  std::array<double, 3> World;
  std::string Letters; // of upright axes 0, 1, 2 growing, then falling
  double Obliquity;
};

TEST(SegmentationResult, WorldPointsAndLettersFollowTheHeader)
{
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const GeometryCase cases[] = {
    // Stored along the world's axes: voxel (1, 2, 1) lies at 10 + 2, -20 +
    // 6, 30 + 4.
    { "stored along the world's axes",
      { { { 2, 0, 0, 10 }, { 0, 3, 0, -20 }, { 0, 0, 4, 30 } } },
      { 4, 3, 2 }, { 1, 2, 1 }, { 12, -14, 34 }, "RASLPI", 0 },
    // x and z stored against the world: upright (0, 0, 0) is stored (3, 0,
    // 1), at 10 - 6, -20, 30 - 4.
    { "x and z flipped",
      { { { -2, 0, 0, 10 }, { 0, 3, 0, -20 }, { 0, 0, -4, 30 } } },
      { 4, 3, 2 }, { 0, 0, 0 }, { 4, -20, 26 }, "RASLPI", 0 },
    // y stored against the world: upright (0, 0, 0) is stored (0, 2, 0).
    { "y flipped",
      { { { 1, 0, 0, 0 }, { 0, -1, 0, 0 }, { 0, 0, 1, 0 } } },
      { 4, 3, 2 }, { 0, 0, 0 }, { 0, -2, 0 }, "RASLPI", 0 },
    // i runs to the back, j up, k to the right: upright (1, 0, 2) is
    // stored (3, 2, 1), at 5 + 1, 5 - 3, 5 + 2.
    { "axes swapped and mirrored",
      { { { 0, 0, 1, 5 }, { -1, 0, 0, 5 }, { 0, 1, 0, 5 } } },
      { 2, 4, 3 }, { 1, 0, 2 }, { 6, 2, 7 }, "RASLPI", 0 },
    // Turned by 30 degrees about z: stored (2, 1, 0) lies at
    // 2 (c, s) + (-s, c).
    { "turned by 30 degrees",
      { { { c, -s, 0, 0 }, { s, c, 0, 0 }, { 0, 0, 2, 0 } } },
      { 4, 3, 2 }, { 2, 1, 0 }, { 2 * c - s, 2 * s + c, 0 }, "RASLPI", 30 },
    // k runs to the right, i mostly to the back and j mostly up, turned by
    // 30 degrees about the world's x: upright (1, 3, 0) is stored (0, 0, 1).
    { "sagittal and turned",
      { { { 0, 0, 1, 0 }, { -c, -s, 0, 0 }, { -s, c, 0, 0 } } },
      { 2, 4, 3 }, { 1, 3, 0 }, { 1, 0, 0 }, "RASLPI", 30 },
  };
  const std::array<int, 3> stored{ 4, 3, 2 };
  std::vector<double> values;
  for (int i = 0; i < 24; ++i)
  {
    values.push_back(i);
  }
  const quilor::ScratchDirectory scratch;
  const std::string study = scratch.Folder();
  for (const GeometryCase &g : cases)
  {
    SCOPED_TRACE(g.Name);
    WriteNiftiPair(study + "/03_cbq_000.hdr", stored, g.Sform, DT_INT16, values);
    WriteNiftiPair(study + "/03_seg_000.hdr", stored, g.Sform, DT_UINT8, values);
    SegmentationResult result;
    ASSERT_TRUE(result.LoadImages(study + "/03_seg_000.hdr")) << result.Problem();
    EXPECT_EQ(result.Image().Size(), g.UprightSize);
    const std::array<double, 3> world = result.WorldPoint(g.Voxel);
    for (int a = 0; a < 3; ++a)
    {
      EXPECT_NEAR(world[a], g.World[a], 1e-4) << "axis " << a;
    }
    std::string letters;
    for (bool increasing : { true, false })
      for (int a = 0; a < 3; ++a)
        letters += result.DirectionLetter(a, increasing);
    EXPECT_EQ(letters, g.Letters);
    EXPECT_NEAR(result.Obliquity(), g.Obliquity, 1e-3);
    // Every upright voxel holds the value of the stored voxel it stands for.
    for (int z = 0; z < g.UprightSize[2]; ++z)
      for (int y = 0; y < g.UprightSize[1]; ++y)
        for (int x = 0; x < g.UprightSize[0]; ++x)
        {
          const std::array<int, 3> v = result.StoredVoxel({ x, y, z });
          ASSERT_EQ(result.Image()(x, y, z), v[0] + stored[0] * (v[1] + stored[1] * v[2]))
            << x << " " << y << " " << z;
        }
    // One voxel further along each upright axis moves the world point
    // towards that axis's letter.
    for (int a = 0; a < 3; ++a)
    {
      std::array<int, 3> next = g.Voxel;
      next[a] += next[a] + 1 < g.UprightSize[a] ? 1 : -1;
      const double step = result.WorldPoint(next)[a] - world[a];
      EXPECT_GT(next[a] > g.Voxel[a] ? step : -step, 0) << "axis " << a;
    }
  }
}

TEST(SegmentationResult, ASegmentationOpensOverAnImageNamedFreely)
{
  const quilor::ScratchDirectory scratch;
  const std::string folder = scratch.Folder();
  std::vector<double> values;
  for (int i = 0; i < 24; ++i)
  {
    values.push_back(i % 3);
  }
  WriteAnalyzePair(folder + "/head.hdr", { 4, 3, 2 }, { 1, 1, 1 }, DT_INT16, values);
  WriteAnalyzePair(folder + "/labels.hdr", { 4, 3, 2 }, { 1, 1, 1 }, DT_UINT8, values);
  SegmentationResult result;
  ASSERT_TRUE(result.Load(folder + "/labels.hdr", folder + "/head.hdr")) << result.Problem();
  EXPECT_TRUE(result.HasSegmentation());
  EXPECT_FALSE(result.HasTruth());
  EXPECT_EQ(result.ImageHeader(), folder + "/head.hdr");
  EXPECT_EQ(result.Labels().VoxelCount(), 24u);

  // A missing segmentation is a problem when it is named, not an image
  // still to be segmented.
  EXPECT_FALSE(result.Load(folder + "/none.hdr", folder + "/head.hdr"));
  EXPECT_NE(result.Problem().find("none.hdr"), std::string::npos) << result.Problem();
  WriteAnalyzePair(folder + "/small.hdr", { 4, 3, 1 }, { 1, 1, 1 }, DT_UINT8, values);
  EXPECT_FALSE(result.Load(folder + "/small.hdr", folder + "/head.hdr"));
  EXPECT_NE(result.Problem().find("is not the grid of its image"), std::string::npos)
    << result.Problem();
}

} // namespace
