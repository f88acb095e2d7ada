// Registration on the realistic study in its small form (8 mm voxels):
// whole heads under a strong bias, in another contrast, skull-stripped or
// stored flipped are aligned, and an atlas left turned by 90 degrees is
// left out while the others are kept.

#include "AnalyzeImage.h"
#include "AtlasLibrary.h"
#include "AtlasRegistration.h"
#include "DemoStudyGenerator.h"
#include "EngineError.h"
#include "EngineSettings.h"
#include "LabelFusion.h"
#include "LabelOverlap.h"
#include "RealisticStudyGenerator.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quilor
{
namespace
{

constexpr int kAtlases = 4;

// What the registration of every atlas to one target gave, fused.
struct Segmented
{
  std::vector<AtlasRegistration::Result> Pairs;
  std::size_t Kept = 0;
  Volume<std::int32_t> Labels; // fused; empty when no atlas was kept
};

class RealisticRegistrationTest : public ::testing::Test
{
protected:
  static DemoStudyGenerator::Options SmallOptions()
  {
    DemoStudyGenerator::Options options = DemoStudyGenerator::DefaultOptions();
    options.Realistic = true;
    options.VoxelSize = 8;
    options.AtlasCount = kAtlases;
    options.Conditions = { "plain", "bias-noise", "other-contrast", "flipped", "skull-stripped" };
    return options;
  }

  static void SetUpTestSuite()
  {
    study = new ScratchDirectory;
    DemoStudyGenerator(SmallOptions()).Generate(study->Path());
    twin = new ScratchDirectory;
    DemoStudyGenerator::Options options = SmallOptions();
    options.PlainStorage = true;
    options.Conditions = { "flipped" };
    DemoStudyGenerator(options).Generate(twin->Path());
    for (int a = 0; a < kAtlases; ++a)
    {
      const std::string base = study->Path() + DemoStudyGenerator::MakeID(a);
      const AnalyzeImage image = AnalyzeImage::Open(base + "_cbq_000.hdr");
      atlasImages.push_back(image.ReadIntensities());
      atlasGeometries.push_back(image.Geometry());
      atlasLabels.push_back(AnalyzeImage::Open(base + "_seg_000.hdr").ReadLabels());
    }
  }
  static void TearDownTestSuite()
  {
    delete study;
    delete twin;
    atlasImages.clear();
    atlasLabels.clear();
    atlasGeometries.clear();
  }

  // Returns the ID of the target of condition in folder.
  static std::string Find(const std::string &folder, const std::string &condition)
  {
    std::ifstream list(folder + "truth/" + RealisticStudyGenerator::kConditionsFile);
    for (std::string line; std::getline(list, line);)
    {
      std::istringstream words(line);
      std::string id, name;
      words >> id >> name;
      if (name == condition)
        return id;
    }
    throw EngineError(condition + ": not in the list of conditions");
  }

  static AnalyzeImage Image(const std::string &folder, const std::string &condition)
  {
    return AnalyzeImage::Open(folder + Find(folder, condition) + "_cbq_000.hdr");
  }
  static Volume<std::int32_t> Truth(const std::string &folder, const std::string &condition)
  {
    return AnalyzeImage::Open(folder + "truth/" + Find(folder, condition) + "_seg_000.hdr")
      .ReadLabels();
  }

  // Returns the atlases registered to image (placed by geometry) with
  // settings, the not-aligned rule applied, and fused as the engine does.
  static Segmented Segment(const Volume<float> &image, const ImageGeometry &geometry,
                           const AtlasRegistration::Settings &settings,
                           const std::vector<ImageGeometry> &geometries)
  {
    Segmented segmented;
    const auto prepared = AtlasRegistration::Prepare(settings, { image, geometry });
    for (int a = 0; a < kAtlases; ++a)
      segmented.Pairs.push_back(AtlasRegistration::Register(
        settings, *prepared, { atlasImages[a], geometries[a] }, atlasLabels[a]));
    AtlasRegistration::LeaveOutPoorMatches(settings, segmented.Pairs);
    std::vector<Volume<float>> images;
    std::vector<Volume<std::int32_t>> labels;
    for (const AtlasRegistration::Result &pair : segmented.Pairs)
      if (pair.Aligned)
      {
        images.push_back(pair.Image);
        labels.push_back(pair.Labels);
      }
    segmented.Kept = labels.size();
    if (!labels.empty())
    {
      const std::unique_ptr<LabelFusion> fusion = EngineSettings().MakeFusion();
      const AtlasLibrary library(images, labels, fusion->LibraryPreparation());
      segmented.Labels = fusion->Segment(library, image);
    }
    return segmented;
  }
  static Segmented Segment(const AnalyzeImage &target)
  {
    return Segment(target.ReadIntensities(), target.Geometry(), EngineSettings().Registration,
                   atlasGeometries);
  }

  static ScratchDirectory *study;
  static ScratchDirectory *twin;
  static std::vector<Volume<float>> atlasImages;
  static std::vector<Volume<std::int32_t>> atlasLabels;
  static std::vector<ImageGeometry> atlasGeometries;
};

ScratchDirectory *RealisticRegistrationTest::study = nullptr;
ScratchDirectory *RealisticRegistrationTest::twin = nullptr;
std::vector<Volume<float>> RealisticRegistrationTest::atlasImages;
std::vector<Volume<std::int32_t>> RealisticRegistrationTest::atlasLabels;
std::vector<ImageGeometry> RealisticRegistrationTest::atlasGeometries;

std::size_t Labelled(const Volume<std::int32_t> &labels)
{
  std::size_t count = 0;
  for (const std::int32_t label : labels.Values())
    count += label != 0;
  return count;
}

// Returns the mean Dice of the kept atlases' labels, each alone, against
// truth: what registration gave, before fusion weighs the atlases by their
// intensities.
double AloneDice(const Segmented &segmented, const Volume<std::int32_t> &truth)
{
  double sum = 0.0;
  for (const AtlasRegistration::Result &pair : segmented.Pairs)
    if (pair.Aligned)
      sum += LabelOverlap::MeanDice(pair.Labels, truth);
  return segmented.Kept ? sum / static_cast<double>(segmented.Kept) : 0.0;
}

// A strong bias field and heavy noise, and another contrast (T2-like), are
// each aligned with every atlas kept, to nearly the plain target's quality.
TEST_F(RealisticRegistrationTest, BiasedNoisyAndOtherContrastHeadsAreSegmented)
{
  const Segmented plain = Segment(Image(study->Path(), "plain"));
  ASSERT_EQ(plain.Kept, static_cast<std::size_t>(kAtlases));
  const double plainDice = AloneDice(plain, Truth(study->Path(), "plain"));
  for (const char *condition : { "bias-noise", "other-contrast" })
  {
    const Segmented segmented = Segment(Image(study->Path(), condition));
    for (const AtlasRegistration::Result &pair : segmented.Pairs)
      EXPECT_TRUE(pair.Aligned) << condition << ": " << pair.Problem;
    ASSERT_GT(segmented.Kept, 0u) << condition;
    const double dice = AloneDice(segmented, Truth(study->Path(), condition));
    std::printf("%s: kept %zu, each atlas alone %.3f, on the plain target %.3f\n", condition,
                segmented.Kept, dice, plainDice);
    EXPECT_GT(dice, 0.7 * plainDice) << condition;
  }
}

// Atlases of whole heads fitted to a brain alone would be shrunk into it:
// such an atlas counts as not aligned, and what is segmented has about the
// brain's true size.
TEST_F(RealisticRegistrationTest, SkullStrippedTargetIsSegmentedAtItsSizeOrRefused)
{
  const Segmented segmented = Segment(Image(study->Path(), "skull-stripped"));
  for (const AtlasRegistration::Result &pair : segmented.Pairs)
  {
    if (pair.Aligned)
    {
      EXPECT_GE(pair.VolumeScale, AtlasRegistration::kLeastVolumeScale);
      EXPECT_LE(pair.VolumeScale, AtlasRegistration::kLargestVolumeScale);
    }
  }
  if (segmented.Kept == 0)
    return;
  const Volume<std::int32_t> truth = Truth(study->Path(), "skull-stripped");
  const double ratio =
    static_cast<double>(Labelled(segmented.Labels)) / static_cast<double>(Labelled(truth));
  EXPECT_NEAR(ratio, 1.0, 0.15);
  EXPECT_GT(LabelOverlap::MeanDice(segmented.Labels, truth), 0.4);
  std::printf("skull-stripped: kept %zu, volume ratio %.3f, Dice %.3f\n", segmented.Kept, ratio,
              LabelOverlap::MeanDice(segmented.Labels, truth));
}

// The flipped target and its twin hold the same head at the same place;
// stored mirrored, the two segmentations agree in physical space.
TEST_F(RealisticRegistrationTest, FlippedStorageIsSegmentedAsItsTwinInPhysicalSpace)
{
  const AnalyzeImage flippedImage = Image(study->Path(), "flipped");
  const AnalyzeImage twinImage = Image(twin->Path(), "flipped");
  const Segmented flipped = Segment(flippedImage);
  const Segmented plain = Segment(twinImage);
  ASSERT_EQ(flipped.Kept, static_cast<std::size_t>(kAtlases));
  ASSERT_EQ(plain.Kept, static_cast<std::size_t>(kAtlases));
  const GridSize size = flipped.Labels.Size();
  ASSERT_EQ(size, plain.Labels.Size());
  // The flipped grid runs x the other way over the same voxels.
  std::size_t same = 0, labelled = 0;
  for (int k = 0; k < size[2]; ++k)
    for (int j = 0; j < size[1]; ++j)
      for (int i = 0; i < size[0]; ++i)
      {
        const std::int32_t a = flipped.Labels(size[0] - 1 - i, j, k);
        const std::int32_t b = plain.Labels(i, j, k);
        if (a || b)
        {
          ++labelled;
          same += a == b;
        }
      }
  const double agreement = static_cast<double>(same) / static_cast<double>(labelled);
  std::printf("flipped: agreement %.3f\n", agreement);
  // Grids of 8 mm shrink from opposite ends in the pyramid, so the two
  // registrations see slightly other samples: nearly, not exactly, equal.
  EXPECT_GT(agreement, 0.8);
  EXPECT_NEAR(LabelOverlap::MeanDice(flipped.Labels, Truth(study->Path(), "flipped")),
              LabelOverlap::MeanDice(plain.Labels, Truth(twin->Path(), "flipped")), 0.03);
}

// Returns geometry turned by degrees about the z axis through the centre of
// a grid of size: the head it holds is turned with it.
ImageGeometry Turned(const ImageGeometry &geometry, const GridSize &size, double degrees)
{
  const double angle = degrees * 3.14159265358979323846 / 180.0;
  const double turn[3][3] = { { std::cos(angle), -std::sin(angle), 0 },
                              { std::sin(angle), std::cos(angle), 0 },
                              { 0, 0, 1 } };
  std::array<double, 3> centre = geometry.Origin;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      centre[r] += geometry.Direction[r][c] * geometry.Spacing[c] * 0.5 * (size[c] - 1);
  ImageGeometry turned = geometry;
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
    {
      turned.Direction[r][c] = 0.0;
      for (int m = 0; m < 3; ++m)
        turned.Direction[r][c] += turn[r][m] * geometry.Direction[m][c];
    }
    turned.Origin[r] = centre[r];
    for (int m = 0; m < 3; ++m)
      turned.Origin[r] += turn[r][m] * (geometry.Origin[m] - centre[m]);
  }
  return turned;
}

// An atlas whose head lies turned by 90 degrees and is not registered
// keeps far less of the target's information than the others in their
// own poses: the rule leaves it out and keeps them. Registered, it is
// either found or left out too, never fused in a wrong pose.
TEST_F(RealisticRegistrationTest, AtlasTurnedByNinetyDegreesIsLeftOut)
{
  const AnalyzeImage target = Image(study->Path(), "plain");
  const Volume<std::int32_t> truth = Truth(study->Path(), "plain");
  std::vector<ImageGeometry> geometries = atlasGeometries;
  geometries[1] = Turned(geometries[1], atlasImages[1].Size(), 90.0);
  AtlasRegistration::Settings settings = EngineSettings().Registration;
  settings.Stages = AtlasRegistration::Mode::None;
  const Segmented unregistered =
    Segment(target.ReadIntensities(), target.Geometry(), settings, geometries);
  for (int a = 0; a < kAtlases; ++a)
  {
    std::printf("none: atlas %d similarity %.3f %s\n", a, unregistered.Pairs[a].Similarity,
                unregistered.Pairs[a].Problem.c_str());
    EXPECT_EQ(unregistered.Pairs[a].Aligned, a != 1) << "atlas " << a;
  }
  settings.Stages = AtlasRegistration::Mode::Affine;
  const Segmented registered =
    Segment(target.ReadIntensities(), target.Geometry(), settings, geometries);
  const AtlasRegistration::Result &turned = registered.Pairs[1];
  std::printf("affine: turned atlas similarity %.3f %s\n", turned.Similarity,
              turned.Problem.c_str());
  if (turned.Aligned)
  {
    const double others = LabelOverlap::MeanDice(registered.Pairs[0].Labels, truth);
    EXPECT_GT(LabelOverlap::MeanDice(turned.Labels, truth), 0.8 * others);
  }
}

} // namespace
} // namespace quilor
