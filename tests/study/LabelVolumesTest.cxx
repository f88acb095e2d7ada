// Tests of the label volumes of a segmentation and of the study's volume table.

#include "AnalyzeTestFile.h"
#include "LabelVolumes.h"
#include "ScratchDirectory.h"
#include "VolumeTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace quilor;

namespace
{

ImageGeometry Grid(double sx, double sy, double sz)
{
  ImageGeometry geometry;
  geometry.Spacing = { sx, sy, sz };
  return geometry;
}

// Writes a uint8 label pair of the given size and voxel size to the study.
void WriteLabels(const std::string &header, const GridSize &size, float voxelSize,
                 const std::vector<double> &values)
{
  AnalyzeTestFile::Layout layout;
  layout.Size = size;
  layout.DataType = AnalyzeTestFile::UInt8;
  layout.VoxelSize = voxelSize;
  AnalyzeTestFile::Write(header, layout, values);
}

} // namespace

// The volume of a voxel is measured in physical space: turns and mirror
// images keep it, a shear shrinks it.
TEST(LabelVolumesTest, VoxelVolumeFollowsTheGridInPhysicalSpace)
{
  struct Case
  {
    const char *what;
    std::array<std::array<double, 3>, 3> direction;
    double expected;
  };
  const double c = std::cos(0.3), s = std::sin(0.3);
  const double r = 1 / std::sqrt(2.0);
  const Case cases[] = {
    { "axial", { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } }, 16.0 },
    { "turned", { { { c, -s, 0 }, { s, c, 0 }, { 0, 0, 1 } } }, 16.0 },
    { "left-right mirror", { { { -1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } }, 16.0 },
    { "sheared 45 degrees", { { { 1, r, 0 }, { 0, r, 0 }, { 0, 0, 1 } } }, 16.0 * r },
  };
  for (const Case &one : cases)
  {
    ImageGeometry geometry = Grid(2, 2, 4);
    geometry.Direction = one.direction;
    EXPECT_NEAR(LabelVolumes::VoxelVolume(geometry), one.expected, 1e-9) << one.what;
  }
}

TEST(LabelVolumesTest, MeasureCountsEveryLabelButTheBackgroundInValueOrder)
{
  Volume<std::int32_t> labels({ 4, 3, 2 }, 0);
  labels(0, 0, 0) = 7;
  labels(1, 2, 1) = 7;
  labels(3, 1, 0) = 2;
  labels(2, 2, 1) = -5;
  const auto volumes = LabelVolumes::Measure(labels, Grid(1, 2, 3));
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[0].Value, -5);
  EXPECT_EQ(volumes[1].Value, 2);
  EXPECT_EQ(volumes[2].Value, 7);
  EXPECT_EQ(volumes[2].Voxels, 2u);
  EXPECT_DOUBLE_EQ(volumes[2].CubicMillimetres, 12.0);
  EXPECT_TRUE(LabelVolumes::Measure(Volume<std::int32_t>({ 2, 2, 2 }, 0), Grid(1, 1, 1)).empty());
}

// The table lists the targets that are segmented, every named label with 0
// where a target lacks it, and the counts computed here voxel by voxel.
TEST(VolumeTableTest, TableHoldsEverySegmentedTargetAndEveryNamedLabel)
{
  ScratchDirectory study;
  const std::string dir = study.Path();
  // Target t1: label 1 three times, label 2 once, on 2 mm voxels.
  WriteLabels(dir + "t1_seg_000.hdr", { 2, 2, 1 }, 2.0f, { 1, 1, 2, 1 });
  // Target t2 is not segmented; t3 has background only.
  WriteLabels(dir + "t3_seg_000.hdr", { 2, 1, 1 }, 1.0f, { 0, 0 });
  ScratchDirectory::WriteFile(dir + LabelNameTable::kNamesFile, "1 Left, lateral\n2 Right\n3 Other\n");
  LabelNameTable names;
  std::string problem;
  ASSERT_TRUE(names.Read(dir, problem)) << problem;

  std::vector<std::string> problems;
  const std::string path =
    VolumeTable::Write(dir, VolumeTable::Measure(dir, { "t1", "t2", "t3" }, problems),
                       names, VolumeTable::Format::Tab);
  EXPECT_EQ(path, dir + "volumes.tsv");
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(ScratchDirectory::ReadFile(path), "id\tlabel\tname\tvoxels\tvolume_mm3\n"
                                              "t1\t1\tLeft, lateral\t3\t24.000\n"
                                              "t1\t2\tRight\t1\t8.000\n"
                                              "t1\t3\tOther\t0\t0.000\n"
                                              "t3\t1\tLeft, lateral\t0\t0.000\n"
                                              "t3\t2\tRight\t0\t0.000\n"
                                              "t3\t3\tOther\t0\t0.000\n");

  VolumeTable::Write(dir, VolumeTable::Measure(dir, { "t1" }, problems), names,
                     VolumeTable::Format::Comma);
  EXPECT_EQ(ScratchDirectory::ReadFile(dir + "volumes.csv"),
            "id,label,name,voxels,volume_mm3\n"
            "t1,1,\"Left, lateral\",3,24.000\n"
            "t1,2,Right,1,8.000\n"
            "t1,3,Other,0,0.000\n");
}

// With the study's subjects.tsv each row ends in its subject's name, in
// either format, an ID without one giving an empty field; a table that
// cannot be read is named, and the volumes are written without names.
TEST(VolumeTableTest, SubjectNamesFromTheSubjectTableStandLast)
{
  ScratchDirectory study;
  const std::string dir = study.Path();
  WriteLabels(dir + "01_seg_000.hdr", { 2, 1, 1 }, 1.0f, { 4, 4 });
  WriteLabels(dir + "02_seg_000.hdr", { 2, 1, 1 }, 1.0f, { 4, 0 });
  ScratchDirectory::WriteFile(dir + "subjects.tsv",
                              "id\tsubject\trole\tsource\tlabels\n"
                              "01\tsub-01, ses-2\ttarget\t/scans/a.nii.gz\tn/a\n");
  std::vector<std::string> problems;
  const auto targets = VolumeTable::Measure(dir, { "01", "02" }, problems);
  EXPECT_TRUE(problems.empty());
  VolumeTable::Write(dir, targets, LabelNameTable(), VolumeTable::Format::Tab);
  EXPECT_EQ(ScratchDirectory::ReadFile(dir + "volumes.tsv"),
            "id\tlabel\tname\tvoxels\tvolume_mm3\tsubject\n"
            "01\t4\t\t2\t2.000\tsub-01, ses-2\n"
            "02\t4\t\t1\t1.000\t\n");
  VolumeTable::Write(dir, targets, LabelNameTable(), VolumeTable::Format::Comma);
  EXPECT_EQ(ScratchDirectory::ReadFile(dir + "volumes.csv"),
            "id,label,name,voxels,volume_mm3,subject\n"
            "01,4,,2,2.000,\"sub-01, ses-2\"\n"
            "02,4,,1,1.000,\n");

  ScratchDirectory::WriteFile(dir + "subjects.tsv", "id\tname\n");
  const auto unnamed = VolumeTable::Measure(dir, { "01" }, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("subjects.tsv, line 1"), std::string::npos) << problems[0];
  VolumeTable::Write(dir, unnamed, LabelNameTable(), VolumeTable::Format::Tab);
  EXPECT_EQ(ScratchDirectory::ReadFile(dir + "volumes.tsv"),
            "id\tlabel\tname\tvoxels\tvolume_mm3\n01\t4\t\t2\t2.000\n");
}

// A segmentation that cannot be read is named and left out; the table of
// the others replaces the old one, and no hidden file stays behind.
TEST(VolumeTableTest, UnreadableSegmentationIsNamedAndTheOthersAreWritten)
{
  ScratchDirectory study;
  const std::string dir = study.Path();
  WriteLabels(dir + "t1_seg_000.hdr", { 2, 1, 1 }, 1.0f, { 4, 4 });
  WriteLabels(dir + "t2_seg_000.hdr", { 2, 2, 2 }, 1.0f, std::vector<double>(8, 1));
  std::filesystem::resize_file(dir + "t2_seg_000.img", 3);
  ScratchDirectory::WriteFile(dir + "volumes.tsv", "old table\n");

  std::vector<std::string> problems;
  VolumeTable::Write(dir, VolumeTable::Measure(dir, { "t1", "t2" }, problems),
                     LabelNameTable(), VolumeTable::Format::Tab);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("t2_seg_000"), std::string::npos) << problems[0];
  EXPECT_EQ(ScratchDirectory::ReadFile(dir + "volumes.tsv"),
            "id\tlabel\tname\tvoxels\tvolume_mm3\nt1\t4\t\t2\t2.000\n");
  for (const auto &entry : std::filesystem::directory_iterator(dir))
  {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}
