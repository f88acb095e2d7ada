// realistic_benchmark <voxel size mm> <atlases> [tuning | judging] [--short]
//                     [--affine] [--deformable] [--no-elastix] [--pairs]
//                     [--conditions=a,b]
//                     [--keep-all] [--fusions] [--field=key:value,...]
//                     [--stage-threads=n]
//
// Makes the realistic demo study (whole heads, one target per condition:
// bias and noise, another contrast, thick slices, oblique and flipped
// storage, a partial view, a turned head, skull-stripped, z-scored) at the
// voxel size in a scratch folder, aligns its first <atlases> atlases to
// every target with the engine's registration = affine and affine+deformable
// and with Debian's elastix (affine, then B-spline, its standard set), fuses
// each with the engine's default fusion, and prints per condition the mean
// Dice against the true labels, the seconds per target (registration and
// fusion, wall) and the atlases kept. A target whose atlases were all left
// out is "refused". Every column runs its atlas-target pairs side by side,
// one thread each, on the cores the process may use (pin it with taskset).
//
// The study is the judging set unless told otherwise: defaults are chosen
// on the tuning set and judged here on the other, never on the same one.
// --short keeps the affine column alone, without elastix: a pass of seconds
// that keeps the benchmark working. --affine leaves out the deformable
// column, --deformable keeps it alone, --no-elastix leaves out the elastix
// one, and --pairs prints a line for every
// atlas-target pair of the engine's columns before the not-aligned rule
// that compares a target's atlases: its similarity, the affine stage's
// determinant, the Dice of that atlas's labels alone and why it was left
// out, if it was: what the rule is chosen on. --conditions=a,b draws only
// those conditions' targets.
// --keep-all keeps every atlas that the engine aligned, whatever its
// similarity (the not-aligned rule left out), to measure the registration
// itself; --fusions adds, for the affine+deformable atlases, the Dice of each
// fusion method (majority, patch, joint) on the same warped atlases. "s/pair"
// is the mean wall seconds of one pair's registration and resampling, on one
// thread (for elastix, of elastix and transformix, over the pairs that ran
// through, and its mean over the targets that had any).
// --field= sets the deformable stage's settings for this run, a
// comma-separated list of finest:<mm>, iterations:<coarsest>x..x<finest>,
// threshold:<convergence>, window:<iterations>, metric:<default|cc|ms>
// (the registration's similarity, neighbourhood correlation, mean
// squares), radius:<voxels> and sampling:<share>: the candidates a default
// is chosen from. --stage-threads=n gives every pair n threads instead of
// one. The last line is the process's peak resident memory.

#include "AtlasLibrary.h"
#include "AtlasSet.h"
#include "AtlasRegistration.h"
#include "DemoStudyGenerator.h"
#include "ElastixPipeline.h"
#include "EngineSettings.h"
#include "LabelFusion.h"
#include "LabelOverlap.h"
#include "ParallelLoop.h"
#include "RealisticStudyGenerator.h"
#include "ScratchFolder.h"
#include "Study.h"

#include <itkMultiThreaderBase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using quilor::AtlasRegistration;
using quilor::ImageGeometry;
using quilor::Volume;

double Since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One cell of the table.
struct Cell
{
  double Dice = 0.0;
  double Seconds = 0.0;
  double PairSeconds = 0.0;
  int Kept = 0;
  bool Run = false;
};

// Atlases aligned to one target: images and labels on its grid.
struct Warped
{
  std::vector<Volume<float>> Images;
  std::vector<Volume<std::int32_t>> Labels;
};

// Returns the Dice of the fusion of warped against truth, and sets kept.
Cell Fuse(const quilor::LabelFusion &fusion, const Warped &warped, const Volume<float> &target,
          const Volume<std::int32_t> &truth)
{
  Cell cell;
  cell.Run = true;
  cell.Kept = static_cast<int>(warped.Labels.size());
  if (warped.Labels.empty())
    return cell;
  const quilor::AtlasLibrary library(warped.Images, warped.Labels, fusion.LibraryPreparation());
  cell.Dice = quilor::LabelOverlap::MeanDice(fusion.Segment(library, target), truth);
  return cell;
}

void PrintCell(const Cell &cell, int atlasCount)
{
  if (!cell.Run)
    std::printf(" | %-22s", "-");
  else if (cell.Kept == 0)
    std::printf(" | %-6s %-8.1f %2d/%-2d", "refus.", cell.Seconds, cell.Kept, atlasCount);
  else
    std::printf(" | %-6.3f %-8.1f %2d/%-2d", cell.Dice, cell.Seconds, cell.Kept, atlasCount);
}

// Returns field with the changes that list (key:value,...) makes; throws
// std::invalid_argument on a key or value it does not know.
AtlasRegistration::FieldSettings ChangedField(AtlasRegistration::FieldSettings field,
                                              const std::string &list)
{
  std::stringstream entries(list);
  for (std::string entry; std::getline(entries, entry, ',');)
  {
    const std::size_t colon = entry.find(':');
    const std::string key = entry.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : entry.substr(colon + 1);
    if (key == "finest")
      field.FinestSpacing = std::stod(value);
    else if (key == "iterations")
    {
      field.Iterations.clear();
      std::stringstream counts(value);
      for (std::string count; std::getline(counts, count, 'x');)
        field.Iterations.push_back(std::stoi(count));
    }
    else if (key == "threshold")
      field.ConvergenceThreshold = std::stod(value);
    else if (key == "window")
      field.ConvergenceWindow = std::stoi(value);
    else if (key == "metric" && value == "default")
      field.Similarity = AtlasRegistration::FieldMetric::Similarity;
    else if (key == "metric" && value == "cc")
      field.Similarity = AtlasRegistration::FieldMetric::NeighbourhoodCorrelation;
    else if (key == "metric" && value == "ms")
      field.Similarity = AtlasRegistration::FieldMetric::MeanSquares;
    else if (key == "radius")
      field.Radius = std::stoi(value);
    else if (key == "sampling")
      field.Sampling = std::stod(value);
    else
      throw std::invalid_argument("unknown field setting " + entry);
  }
  return field;
}

// Returns a line telling field.
std::string Describe(const AtlasRegistration::FieldSettings &field)
{
  static const char *const kMetrics[] = { "default", "cc", "ms" };
  std::ostringstream text;
  text << "finest:" << field.FinestSpacing << ",iterations:";
  for (std::size_t level = 0; level < field.Iterations.size(); ++level)
    text << (level ? "x" : "") << field.Iterations[level];
  text << ",threshold:" << field.ConvergenceThreshold << ",window:" << field.ConvergenceWindow
       << ",metric:" << kMetrics[static_cast<int>(field.Similarity)] << ",radius:" << field.Radius
       << ",sampling:" << field.Sampling;
  return text.str();
}

// Returns the process's peak resident memory in MB, 0 when unknown.
double PeakResidentMegabytes()
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
  {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

int Run(int argc, char **argv)
{
  std::vector<std::string> arguments(argv + 1, argv + argc);
  auto option = [&](const char *name) {
    const bool given = std::find(arguments.begin(), arguments.end(), name) != arguments.end();
    arguments.erase(std::remove(arguments.begin(), arguments.end(), name), arguments.end());
    return given;
  };
  const bool isShort = option("--short");
  const bool affineOnly = isShort || option("--affine");
  const bool deformableOnly = !affineOnly && option("--deformable");
  const bool noElastix = isShort || deformableOnly || option("--no-elastix");
  const bool pairLines = option("--pairs");
  const bool keepAll = option("--keep-all");
  const bool allFusions = option("--fusions");
  std::vector<std::string> only;
  std::string fieldChanges;
  unsigned stageThreads = 1;
  for (auto given = arguments.begin(); given != arguments.end();)
  {
    if (given->rfind("--field=", 0) == 0)
      fieldChanges = given->substr(8);
    else if (given->rfind("--stage-threads=", 0) == 0)
      stageThreads = static_cast<unsigned>(std::max(1, std::stoi(given->substr(16))));
    else
    {
      ++given;
      continue;
    }
    given = arguments.erase(given);
  }
  for (auto given = arguments.begin(); given != arguments.end();)
  {
    if (given->rfind("--conditions=", 0) != 0)
    {
      ++given;
      continue;
    }
    std::stringstream list(given->substr(13));
    for (std::string name; std::getline(list, name, ',');)
      only.push_back(name);
    given = arguments.erase(given);
  }
  if (arguments.size() < 2 || arguments.size() > 3 ||
      (arguments.size() == 3 && arguments[2] != "tuning" && arguments[2] != "judging"))
  {
    std::cerr << "Usage: realistic_benchmark <voxel size mm> <atlases> [tuning | judging] "
                 "[--short] [--affine] [--deformable] [--no-elastix] [--pairs] [--conditions=a,b] "
                 "[--keep-all] [--fusions] [--field=key:value,...] [--stage-threads=n]\n";
    return 2;
  }
  const int voxelSize = std::max(1, std::atoi(arguments[0].c_str()));
  const int atlasCount = std::clamp(std::atoi(arguments[1].c_str()), 1, 10);
  const bool tuning = arguments.size() == 3 && arguments[2] == "tuning";

  namespace fs = std::filesystem;
  const quilor::ScratchFolder scratchFolder("quilor-realistic-bench");
  const fs::path &scratch = scratchFolder.Path();

  quilor::DemoStudyGenerator::Options options = quilor::DemoStudyGenerator::DefaultOptions();
  options.Realistic = true;
  options.VoxelSize = voxelSize;
  options.Conditions = only;
  options.Seed = tuning ? quilor::RealisticStudyGenerator::kTuningSeed
                        : quilor::RealisticStudyGenerator::kJudgingSeed;
  const fs::path folder = scratch / "study";
  const auto generation = std::chrono::steady_clock::now();
  quilor::DemoStudyGenerator(options).Generate(folder.string());
  const double generationSeconds = Since(generation);
  const quilor::Study study =
    quilor::Study::Open((folder / "ids.txt").string(), std::to_string(options.AtlasCount), false);
  std::map<std::string, std::string> conditions;
  {
    std::ifstream list(folder / "truth" / quilor::RealisticStudyGenerator::kConditionsFile);
    std::string id, name, rest;
    while (list >> id >> name && std::getline(list, rest))
      conditions[id] = name;
  }

  const quilor::AtlasSet atlases = quilor::AtlasSet::Read(study, atlasCount);
  const std::vector<Volume<float>> &images = atlases.Images;
  const std::vector<Volume<std::int32_t>> &labels = atlases.Labels;
  const std::vector<ImageGeometry> &geometries = atlases.Geometries;
  const bool withElastix = !noElastix && quilor::ElastixPipeline::Available();
  if (withElastix)
  {
    for (int a = 0; a < atlasCount; ++a)
    {
      const std::string base = (scratch / ("atlas" + std::to_string(a))).string();
      quilor::ElastixPipeline::WriteImage(images[a], geometries[a], base + "-image.mha");
      quilor::ElastixPipeline::WriteLabels(labels[a], geometries[a], base + "-labels.mha");
    }
  }

  quilor::EngineSettings defaults;
  defaults.Registration.Field = ChangedField(defaults.Registration.Field, fieldChanges);
  const std::unique_ptr<quilor::LabelFusion> fusion = defaults.MakeFusion();
  const unsigned threads = quilor::ParallelLoop::ThreadCount(0);
  const unsigned pairsAtOnce = std::max(1u, threads / stageThreads);
  AtlasRegistration::UseOneThreadEach();
  itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(stageThreads);
  std::printf("Realistic study, %s set (seed %u), at %d mm, made in %.1f s: %d atlases, %zu "
              "targets, one per condition; %u threads, pairs side by side one thread each in "
              "every column; default fusion %s. Dice is the mean over the true labels, s the "
              "wall seconds per target of registration and fusion, kept the atlases fused.\n",
              tuning ? "tuning" : "judging", options.Seed, voxelSize, generationSeconds, atlasCount,
              study.Targets().size(), threads, fusion->Name().c_str());
  std::printf("Deformable stage: %s; %u pairs at once, %u threads each.\n",
              Describe(defaults.Registration.Field).c_str(), pairsAtOnce, stageThreads);
  std::printf("%-15s | %-22s | %-22s | %-22s\n", "condition", "affine", "affine+deformable",
              withElastix ? "elastix affine+B-spline" : "");
  std::printf("%-15s", "");
  for (int c = 0; c < 3; ++c)
    std::printf(" | %-6s %-8s %-5s", "Dice", "s", "kept");
  std::printf(" | s/pair: affine  a+def elastix");
  if (allFusions)
    std::printf(" | a+def: majority patch  joint");
  std::printf("\n");

  const std::vector<quilor::EngineSettings::Method> fusionMethods = {
    quilor::EngineSettings::Method::Majority, quilor::EngineSettings::Method::Patch,
    quilor::EngineSettings::Method::Joint
  };
  std::vector<double> fusionDice(fusionMethods.size()), fusionSums(fusionMethods.size());
  const AtlasRegistration::Mode modes[] = { AtlasRegistration::Mode::Affine,
                                            AtlasRegistration::Mode::AffineDeformable };
  std::vector<Cell> sums(3);
  std::vector<int> refusals(3, 0);
  int rows = 0;
  int elastixTimedRows = 0;
  for (const quilor::Study::Entry &target : study.Targets())
  {
    const ImageGeometry geometry = target.Image.Geometry();
    const Volume<float> image = target.Image.ReadIntensities();
    const Volume<std::int32_t> truth =
      quilor::AnalyzeImage::Open((folder / "truth" / (target.ID + "_seg_000.hdr")).string())
        .ReadLabels();
    std::vector<Cell> row(3);
    for (std::size_t m = deformableOnly ? 1u : 0u; m < (affineOnly ? 1u : 2u); ++m)
    {
      AtlasRegistration::Settings settings = defaults.Registration;
      settings.Stages = modes[m];
      if (keepAll)
        settings.LeastSimilarity = -std::numeric_limits<double>::infinity();
      const auto start = std::chrono::steady_clock::now();
      const std::shared_ptr<const AtlasRegistration::Prepared> prepared =
        AtlasRegistration::Prepare(settings, { image, geometry });
      std::vector<AtlasRegistration::Result> results(atlasCount);
      std::vector<double> pairSeconds(atlasCount);
      quilor::ParallelLoop::Run(atlasCount, pairsAtOnce, [&](std::size_t a, unsigned) {
        const auto pairStart = std::chrono::steady_clock::now();
        results[a] =
          AtlasRegistration::Register(settings, *prepared, { images[a], geometries[a] }, labels[a]);
        pairSeconds[a] = Since(pairStart);
      });
      std::vector<double> alone(atlasCount, 0.0);
      if (pairLines)
      {
        for (int a = 0; a < atlasCount; ++a)
          if (results[a].Aligned)
            alone[a] = quilor::LabelOverlap::MeanDice(results[a].Labels, truth);
      }
      AtlasRegistration::LeaveOutPoorMatches(settings, results);
      for (int a = 0; pairLines && a < atlasCount; ++a)
      {
        std::printf("pair %-15s %-17s atlas %02d: similarity %6.3f det %5.3f alone %5.3f "
                    "%5.1f s%s%s\n",
                    conditions[target.ID].c_str(), m ? "affine+deformable" : "affine", a + 1,
                    results[a].Similarity, results[a].VolumeScale, alone[a], pairSeconds[a],
                    results[a].Aligned ? "" : ", left out: ", results[a].Problem.c_str());
      }
      Warped warped;
      for (AtlasRegistration::Result &result : results)
      {
        if (result.Aligned)
        {
          warped.Images.push_back(std::move(result.Image));
          warped.Labels.push_back(std::move(result.Labels));
        }
      }
      row[m] = Fuse(*fusion, warped, image, truth);
      row[m].Seconds = Since(start);
      for (const double seconds : pairSeconds)
        row[m].PairSeconds += seconds / atlasCount;
      if (allFusions && modes[m] == AtlasRegistration::Mode::AffineDeformable)
      {
        for (std::size_t f = 0; f < fusionMethods.size(); ++f)
        {
          quilor::EngineSettings chosen;
          chosen.FusionMethod = fusionMethods[f];
          fusionDice[f] = Fuse(*chosen.MakeFusion(), warped, image, truth).Dice;
          fusionSums[f] += fusionDice[f];
        }
      }
    }
    if (withElastix)
    {
      const std::string base = (scratch / ("run-" + target.ID)).string();
      fs::create_directories(base);
      const std::string fixed = base + "/fixed.mha";
      quilor::ElastixPipeline::WriteImage(image, geometry, fixed);
      const auto start = std::chrono::steady_clock::now();
      std::vector<quilor::ElastixPipeline::Pair> pairs;
      for (int a = 0; a < atlasCount; ++a)
      {
        const std::string atlas = (scratch / ("atlas" + std::to_string(a))).string();
        pairs.push_back(
          { base + "/" + std::to_string(a), fixed, atlas + "-image.mha", atlas + "-labels.mha" });
      }
      std::vector<quilor::ElastixPipeline::Aligned> results =
        quilor::ElastixPipeline::AlignAll(pairs, threads, 1, 1);
      Warped warped;
      double pairSeconds = 0.0;
      for (quilor::ElastixPipeline::Aligned &result : results)
      {
        if (result.Ok)
        {
          pairSeconds += result.Seconds;
          warped.Images.push_back(std::move(result.Image));
          warped.Labels.push_back(std::move(result.Labels));
        }
      }
      row[2] = Fuse(*fusion, warped, image, truth);
      row[2].Seconds = Since(start);
      row[2].PairSeconds = warped.Labels.empty() ? 0.0 : pairSeconds / warped.Labels.size();
      elastixTimedRows += !warped.Labels.empty();
    }
    std::printf("%-15s", conditions[target.ID].c_str());
    for (int c = 0; c < 3; ++c)
    {
      PrintCell(row[c], atlasCount);
      sums[c].Run = row[c].Run;
      sums[c].Dice += row[c].Dice;
      sums[c].Seconds += row[c].Seconds;
      sums[c].Kept += row[c].Kept;
      refusals[c] += row[c].Run && row[c].Kept == 0;
      sums[c].PairSeconds += row[c].PairSeconds;
    }
    std::printf(" |        %6.1f %6.1f %6.1f", row[0].PairSeconds, row[1].PairSeconds,
                row[2].PairSeconds);
    if (allFusions)
      std::printf(" |        %.3f    %.3f  %.3f", fusionDice[0], fusionDice[1], fusionDice[2]);
    std::printf("\n");
    std::fflush(stdout);
    ++rows;
  }
  // A refused target counts with Dice 0 in the mean.
  std::printf("%-15s", "mean");
  for (int c = 0; c < 3; ++c)
  {
    if (!sums[c].Run)
    {
      std::printf(" | %-22s", "-");
      continue;
    }
    std::printf(" | %-6.3f %-8.1f %5.1f", sums[c].Dice / rows, sums[c].Seconds / rows,
                static_cast<double>(sums[c].Kept) / rows);
  }
  std::printf(" |        %6.1f %6.1f %6.1f", sums[0].PairSeconds / rows, sums[1].PairSeconds / rows,
              sums[2].PairSeconds / std::max(1, elastixTimedRows));
  if (allFusions)
    std::printf(" |        %.3f    %.3f  %.3f", fusionSums[0] / rows, fusionSums[1] / rows,
                fusionSums[2] / rows);
  std::printf("\nRefused targets (counted as Dice 0 in the mean): affine %d, affine+deformable "
              "%d, elastix %d.\n",
              refusals[0], refusals[1], refusals[2]);
  std::printf("Peak resident memory of the process: %.0f MB.\n", PeakResidentMegabytes());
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
    std::cerr << "realistic_benchmark: " << error.what() << "\n";
    return 1;
  }
}
