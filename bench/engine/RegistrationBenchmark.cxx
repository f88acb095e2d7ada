// registration_benchmark <voxel size mm> <atlases> <targets>
//                        [--short | --quick | --similarity]
//
// Makes the demo study at the voxel size in a scratch folder, and again with
// the first <targets> targets moved by several shifts, rotations and scales
// (drawn by the generator in the moved pose, image and true labels
// together), aligns <atlases> atlases to every moved copy and fuses them by
// patch-based fusion, and prints mean Dice against the moved truth and
// seconds per target for registration none, affine and affine+deformable,
// and for Debian's elastix (affine, then B-spline) with the same fusion,
// when elastix is on PATH. Atlas-target pairs run side by side, one thread
// each, on every core; elastix runs one pair after the other on one thread.
// --quick keeps two motions; --short keeps them and the affine stage alone,
// without elastix. --similarity prints instead, for motions up to far
// beyond a head's pose and for a target of noise, the similarity of each
// atlas-target pair before and after the affine stage beside the Dice of
// that atlas's labels alone: the measurement behind the least similarity
// that counts a pair as aligned.

#include "AtlasLibrary.h"
#include "AtlasSet.h"
#include "AtlasRegistration.h"
#include "DemoStudyGenerator.h"
#include "ElastixPipeline.h"
#include "LabelOverlap.h"
#include "ParallelLoop.h"
#include "PatchBasedFusion.h"
#include "RandomStream.h"
#include "ScratchFolder.h"
#include "Study.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using quilor::AtlasRegistration;
using quilor::ImageGeometry;
using quilor::Volume;

// A motion of a target about its grid's centre: rotation about z, then
// scale, then shift.
struct Motion
{
  const char *Name;
  double Shift[3];
  double Degrees;
  double Scale;
};

const Motion kMotions[] = {
  { "aligned", { 0, 0, 0 }, 0, 1.0 },          { "shift 4 mm", { 4, 0, 0 }, 0, 1.0 },
  { "shift 10 mm", { 6, -6, 5 }, 0, 1.0 },     { "shift 20 mm", { 12, 12, -10 }, 0, 1.0 },
  { "rotation 10 deg", { 0, 0, 0 }, 10, 1.0 }, { "scale 1.10", { 0, 0, 0 }, 0, 1.1 },
  { "scale 0.92", { 0, 0, 0 }, 0, 0.92 },
};

double Since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns the study of options with its targets moved by motion, written
// into folder, and reads a target's true labels from it.
quilor::Study GenerateMoved(quilor::DemoStudyGenerator::Options options, const Motion &motion,
                            const std::filesystem::path &folder)
{
  options.TargetShift = { motion.Shift[0], motion.Shift[1], motion.Shift[2] };
  options.TargetTurn = motion.Degrees;
  options.TargetScale = motion.Scale;
  quilor::DemoStudyGenerator(options).Generate(folder.string());
  return quilor::Study::Open((folder / "ids.txt").string(), "10", false);
}

Volume<std::int32_t> ReadTruth(const std::filesystem::path &folder, const std::string &id)
{
  return quilor::AnalyzeImage::Open((folder / "truth" / (id + "_seg_000.hdr")).string())
    .ReadLabels();
}

// Motions for the similarity table: a head's pose and far beyond.
const Motion kFarMotions[] = {
  { "aligned", { 0, 0, 0 }, 0, 1.0 },
  { "shift 20 mm", { 12, 12, -10 }, 0, 1.0 },
  { "shift 40 mm", { 24, 24, -20 }, 0, 1.0 },
  { "shift 80 mm", { 48, 48, -40 }, 0, 1.0 },
  { "rotation 30 deg", { 0, 0, 0 }, 30, 1.0 },
  { "rotation 90 deg", { 0, 0, 0 }, 90, 1.0 },
  { "rotation 180 deg", { 0, 0, 0 }, 180, 1.0 },
  { "scale 0.70", { 0, 0, 0 }, 0, 0.7 },
};

// Similarity and single-atlas Dice of the pairs of one target, before (none)
// and after the affine stage.
struct PairFigures
{
  double Similarity[2] = { 0, 0 };
  double Dice[2] = { 0, 0 };
};

// Prints the line of a target: mean, least and most similarity, and mean
// and least Dice, for none and affine, and how many pairs fall below the
// default least share of the target's best similarity after the affine
// stage.
void PrintSimilarityLine(const std::string &motion, const std::string &target,
                         const std::vector<PairFigures> &pairs, bool withTruth)
{
  std::printf("%-17s %-6s", motion.c_str(), target.c_str());
  const double least =
    AtlasRegistration::DefaultLeastSimilarity(AtlasRegistration::Metric::MutualInformation);
  int below = 0;
  double best = 0.0;
  for (const PairFigures &pair : pairs)
    if (std::isfinite(pair.Similarity[1]))
      best = std::max(best, pair.Similarity[1]);
  for (int stage = 0; stage < 2; ++stage)
  {
    double sum = 0, low = 1e300, high = -1e300, dice = 0, lowDice = 1;
    for (const PairFigures &pair : pairs)
    {
      const double value = std::isfinite(pair.Similarity[stage]) ? pair.Similarity[stage] : -1.0;
      sum += value / pairs.size();
      low = std::min(low, value);
      high = std::max(high, value);
      dice += pair.Dice[stage] / pairs.size();
      lowDice = std::min(lowDice, pair.Dice[stage]);
      if (stage == 1 && !(pair.Similarity[stage] > 0.0 && pair.Similarity[stage] >= least * best))
        ++below;
    }
    std::printf(" | %6.3f %6.3f %6.3f", sum, low, high);
    if (withTruth)
      std::printf(" %6.3f %6.3f", dice, lowDice);
    else
      std::printf(" %6s %6s", "-", "-");
  }
  std::printf(" | %d\n", below);
  std::fflush(stdout);
}

// Prints the similarity table for the atlases against the first
// targetCount targets of studies moved by kFarMotions, and a target of
// noise; -1 stands for too little overlap.
void PrintSimilarityTable(const quilor::DemoStudyGenerator::Options &options, int targetCount,
                          const std::filesystem::path &scratch,
                          const std::vector<Volume<float>> &images,
                          const std::vector<Volume<std::int32_t>> &labels,
                          const std::vector<ImageGeometry> &geometries)
{
  std::printf(
    "Similarity of each atlas-target pair at the identity (none) and after the "
    "affine stage: its mutual information as a share of the target's own, -1 for too "
    "little overlap; and the Dice of that atlas's labels alone. The "
    "last column counts pairs below the default least share %.2f of the target's best "
    "similarity after the affine stage.\n",
    AtlasRegistration::DefaultLeastSimilarity(AtlasRegistration::Metric::MutualInformation));
  std::printf("%-17s %-6s | %-34s | %-34s | %s\n", "motion", "target", "none", "affine", "below");
  std::printf("%-17s %-6s | %6s %6s %6s %6s %6s | %6s %6s %6s %6s %6s |\n", "", "", "mean", "least",
              "most", "Dice", "least", "mean", "least", "most", "Dice", "least");
  const std::size_t atlasCount = images.size();
  auto figures = [&](const Volume<float> &image, const ImageGeometry &geometry,
                     const Volume<std::int32_t> *truth) {
    std::vector<PairFigures> pairs(atlasCount);
    quilor::ParallelLoop::Run(atlasCount, 0, [&](std::size_t a, unsigned) {
      const AtlasRegistration::Mode stages[] = { AtlasRegistration::Mode::None,
                                                 AtlasRegistration::Mode::Affine };
      for (int stage = 0; stage < 2; ++stage)
      {
        AtlasRegistration::Settings settings;
        settings.Stages = stages[stage];
        settings.LeastSimilarity = -std::numeric_limits<double>::infinity();
        const AtlasRegistration::Result result = AtlasRegistration::Register(
          settings, { image, geometry }, { images[a], geometries[a] }, labels[a]);
        pairs[a].Similarity[stage] = result.Similarity;
        if (truth && result.Aligned)
          pairs[a].Dice[stage] = quilor::LabelOverlap::MeanDice(result.Labels, *truth);
      }
    });
    return pairs;
  };
  int number = 0;
  for (const Motion &motion : kFarMotions)
  {
    const std::filesystem::path movedStudy = scratch / ("far-" + std::to_string(number++));
    const quilor::Study moved = GenerateMoved(options, motion, movedStudy);
    for (int t = 0; t < targetCount; ++t)
    {
      const quilor::Study::Entry &target = moved.Targets()[t];
      const Volume<std::int32_t> truth = ReadTruth(movedStudy, target.ID);
      const Volume<float> image = target.Image.ReadIntensities();
      PrintSimilarityLine(motion.Name, target.ID, figures(image, target.Image.Geometry(), &truth),
                          true);
    }
  }
  // Noise in the value range of the first target, on its grid.
  const quilor::Study still =
    quilor::Study::Open((scratch / "study" / "ids.txt").string(), "10", false);
  const quilor::Study::Entry &first = still.Targets()[0];
  Volume<float> noise = first.Image.ReadIntensities();
  const float brightest = *std::max_element(noise.Values().begin(), noise.Values().end());
  quilor::RandomStream random(5);
  for (float &value : noise.Values())
    value = static_cast<float>(random.Uniform(0.0, brightest));
  PrintSimilarityLine("noise", first.ID, figures(noise, first.Image.Geometry(), nullptr), false);
}

struct Row
{
  double Dice = 0.0;
  double Seconds = 0.0; // per target, wall
  double PairSeconds = 0.0; // per pair, mean
  int Failed = 0; // pairs not aligned
};

int Run(int argc, char **argv)
{
  if (argc < 4 || argc > 5)
  {
    std::cerr << "Usage: registration_benchmark <voxel size mm> <atlases> <targets> "
                 "[--short | --quick | --similarity]\n";
    return 2;
  }
  const int voxelSize = std::max(1, std::atoi(argv[1]));
  const int atlasCount = std::clamp(std::atoi(argv[2]), 1, 10);
  const int targetCount = std::clamp(std::atoi(argv[3]), 1, 2);
  const std::string form = argc == 5 ? argv[4] : "";
  const bool isShort = form == "--short";
  const bool isQuick = form == "--quick";
  const bool isSimilarity = form == "--similarity";

  namespace fs = std::filesystem;
  const quilor::ScratchFolder scratchFolder("quilor-registration-bench");
  const fs::path &scratch = scratchFolder.Path();
  quilor::DemoStudyGenerator::Options options = quilor::DemoStudyGenerator::DefaultOptions();
  options.VoxelSize = voxelSize;
  options.ImageCount = options.AtlasCount + targetCount;
  quilor::DemoStudyGenerator(options).Generate((scratch / "study").string());

  // The study's first atlasCount atlases and first targetCount targets.
  const quilor::Study study =
    quilor::Study::Open((scratch / "study" / "ids.txt").string(), "10", false);
  const quilor::AtlasSet atlases = quilor::AtlasSet::Read(study, atlasCount);
  const std::vector<Volume<float>> &images = atlases.Images;
  const std::vector<Volume<std::int32_t>> &labels = atlases.Labels;
  const std::vector<ImageGeometry> &geometries = atlases.Geometries;
  if (isSimilarity)
  {
    AtlasRegistration::UseOneThreadEach();
    PrintSimilarityTable(options, targetCount, scratch, images, labels, geometries);
    return 0;
  }
  const bool withElastix = !isShort && quilor::ElastixPipeline::Available();
  std::vector<std::string> atlasFiles;
  if (withElastix)
  {
    for (int a = 0; a < atlasCount; ++a)
    {
      const std::string base = (scratch / ("atlas" + std::to_string(a))).string();
      quilor::ElastixPipeline::WriteImage(images[a], geometries[a], base + "-image.mha");
      quilor::ElastixPipeline::WriteLabels(labels[a], geometries[a], base + "-labels.mha");
      atlasFiles.push_back(base);
    }
  }

  const unsigned threads = quilor::ParallelLoop::ThreadCount(0);
  AtlasRegistration::UseOneThreadEach();
  const quilor::PatchBasedFusion fusion;
  std::printf("Demo study at %d mm (%d x %d x %d voxels): %d atlases, %d target%s, %u threads "
              "(pairs side by side), patch-based fusion; Dice is the mean over the labels of "
              "result and truth, seconds per target are wall time of registration and fusion, "
              "s/pair the mean time of one atlas-target registration.\n",
              voxelSize, images[0].Size()[0], images[0].Size()[1], images[0].Size()[2], atlasCount,
              targetCount, targetCount == 1 ? "" : "s", threads);
  std::printf("%-16s %-6s | %-20s | %-27s | %-27s | %-27s\n", "motion", "target", "none", "affine",
              "affine+deformable", withElastix ? "elastix affine+B-spline" : "");
  std::printf("%-16s %-6s | %-6s %-13s | %-6s %-9s %-10s | %-6s %-9s %-10s | %-6s %-9s %-10s\n", "",
              "", "Dice", "s/target", "Dice", "s/target", "s/pair", "Dice", "s/target", "s/pair",
              "Dice", "s/target", "s/pair");

  const AtlasRegistration::Mode modes[] = { AtlasRegistration::Mode::Affine,
                                            AtlasRegistration::Mode::AffineDeformable };
  std::vector<const Motion *> motions;
  for (const Motion &motion : kMotions)
  {
    const std::string name = motion.Name;
    const bool kept = isShort || isQuick ? name == "aligned" || name == "shift 10 mm" : true;
    if (kept)
      motions.push_back(&motion);
  }
  const std::size_t columns = withElastix ? 4 : 3;
  std::vector<Row> sums(columns);
  int rows = 0;
  for (const Motion *motion : motions)
  {
    const fs::path movedStudy = scratch / ("moved-" + std::to_string(rows));
    const quilor::Study moved = GenerateMoved(options, *motion, movedStudy);
    for (int t = 0; t < targetCount; ++t)
    {
      const quilor::Study::Entry &target = moved.Targets()[t];
      const ImageGeometry geometry = target.Image.Geometry();
      const Volume<float> image = target.Image.ReadIntensities();
      const Volume<std::int32_t> truth = ReadTruth(movedStudy, target.ID);
      std::vector<Row> row(columns);

      auto fuse = [&](const std::vector<Volume<float>> &i,
                      const std::vector<Volume<std::int32_t>> &l) {
        if (l.empty())
          return 0.0;
        const quilor::AtlasLibrary library(i, l, fusion.LibraryPreparation());
        return quilor::LabelOverlap::MeanDice(fusion.Segment(library, image), truth);
      };
      {
        const auto start = std::chrono::steady_clock::now();
        row[0].Dice = fuse(images, labels);
        row[0].Seconds = Since(start);
      }
      for (std::size_t m = 0; m < (isShort ? 1 : 2); ++m)
      {
        AtlasRegistration::Settings settings;
        settings.Stages = modes[m];
        settings.LeastSimilarity = AtlasRegistration::DefaultLeastSimilarity(settings.Similarity);
        const auto start = std::chrono::steady_clock::now();
        std::vector<AtlasRegistration::Result> results(atlasCount);
        std::vector<double> pairSeconds(atlasCount);
        quilor::ParallelLoop::Run(atlasCount, 0, [&](std::size_t a, unsigned) {
          const auto pairStart = std::chrono::steady_clock::now();
          results[a] = AtlasRegistration::Register(settings, { image, geometry },
                                                   { images[a], geometries[a] }, labels[a]);
          pairSeconds[a] = Since(pairStart);
        });
        std::vector<Volume<float>> i;
        std::vector<Volume<std::int32_t>> l;
        for (AtlasRegistration::Result &result : results)
        {
          if (result.Aligned)
          {
            i.push_back(std::move(result.Image));
            l.push_back(std::move(result.Labels));
          }
          else
            ++row[m + 1].Failed;
        }
        row[m + 1].Dice = fuse(i, l);
        row[m + 1].Seconds = Since(start);
        for (double s : pairSeconds)
          row[m + 1].PairSeconds += s / atlasCount;
      }
      if (withElastix)
      {
        const std::string base = (scratch / ("run-" + std::to_string(rows))).string();
        fs::create_directories(base);
        const std::string fixed = base + "/fixed.mha";
        quilor::ElastixPipeline::WriteImage(image, geometry, fixed);
        const auto start = std::chrono::steady_clock::now();
        std::vector<quilor::ElastixPipeline::Aligned> results(atlasCount);
        std::vector<double> pairSeconds(atlasCount);
        // One pair after the other, each on every core: elastix's own
        // threads take the place of the engine's pairs side by side.
        for (int a = 0; a < atlasCount; ++a)
        {
          const auto pairStart = std::chrono::steady_clock::now();
          results[a] = std::move(quilor::ElastixPipeline::AlignAll(
            { { base + "/" + std::to_string(a), fixed, atlasFiles[a] + "-image.mha",
                atlasFiles[a] + "-labels.mha" } },
            1, 1, threads)[0]);
          pairSeconds[a] = Since(pairStart);
        }
        std::vector<Volume<float>> i;
        std::vector<Volume<std::int32_t>> l;
        for (quilor::ElastixPipeline::Aligned &result : results)
        {
          if (result.Ok)
          {
            i.push_back(std::move(result.Image));
            l.push_back(std::move(result.Labels));
          }
          else
            ++row[3].Failed;
        }
        row[3].Dice = fuse(i, l);
        row[3].Seconds = Since(start);
        for (double s : pairSeconds)
          row[3].PairSeconds += s / atlasCount;
      }
      std::printf("%-16s %-6s | %-6.3f %-13.2f", motion->Name, target.ID.c_str(), row[0].Dice,
                  row[0].Seconds);
      for (std::size_t c = 1; c < columns; ++c)
      {
        std::printf(" | %-6.3f %-9.2f %-10.2f", row[c].Dice, row[c].Seconds, row[c].PairSeconds);
      }
      for (std::size_t c = 1; c < columns; ++c)
      {
        if (row[c].Failed)
          std::printf("  (%d pairs not aligned in column %zu)", row[c].Failed, c + 1);
      }
      std::printf("\n");
      std::fflush(stdout);
      for (std::size_t c = 0; c < columns; ++c)
      {
        sums[c].Dice += row[c].Dice;
        sums[c].Seconds += row[c].Seconds;
        sums[c].PairSeconds += row[c].PairSeconds;
      }
      ++rows;
    }
  }
  std::printf("%-16s %-6s | %-6.3f %-13.2f", "mean", "", sums[0].Dice / rows,
              sums[0].Seconds / rows);
  for (std::size_t c = 1; c < columns; ++c)
  {
    std::printf(" | %-6.3f %-9.2f %-10.2f", sums[c].Dice / rows, sums[c].Seconds / rows,
                sums[c].PairSeconds / rows);
  }
  std::printf("\n");
  return 0;
}

} // namespace

int main(int argc, char **argv)
{
  try
  {
    return Run(argc, argv);
  }
  catch (const std::exception &error)
  {
    std::cerr << "registration_benchmark: " << error.what() << "\n";
    return 1;
  }
}
