// Reading the engine's settings files in their order, and the fusion that they choose.
#include "EngineSettings.h"

#include "ChildProcess.h"
#include "JointLabelFusion.h"
#include "MajorityVoting.h"
#include "PatchBasedFusion.h"
#include "SettingsFiles.h"
#include "SettingsTable.h"

#include <filesystem>

namespace quilor
{

namespace
{

// The choices of the settings by their names in the settings file.
const SettingsTable::Choices<EngineSettings::Method> kMethods = {
  { "patch", EngineSettings::Method::Patch },
  { "joint", EngineSettings::Method::Joint },
  { "majority", EngineSettings::Method::Majority },
};
const SettingsTable::Choices<AtlasRegistration::Mode> kStages = {
  { "none", AtlasRegistration::Mode::None },
  { "affine", AtlasRegistration::Mode::Affine },
  { "affine+deformable", AtlasRegistration::Mode::AffineDeformable },
};
const SettingsTable::Choices<AtlasRegistration::Metric> kMetrics = {
  { "mattes", AtlasRegistration::Metric::MutualInformation },
  { "correlation", AtlasRegistration::Metric::Correlation },
};
const SettingsTable::Choices<VolumeTable::Format> kVolumeTables = {
  { "tsv", VolumeTable::Format::Tab },
  { "csv", VolumeTable::Format::Comma },
};

} // namespace

EngineSettings::EngineSettings()
    : PatchRadius(PatchBasedFusion::kDefaultPatchRadius)
    , SearchRadius(PatchBasedFusion::kDefaultSearchRadius)
{
  Registration.LeastSimilarity = AtlasRegistration::DefaultLeastSimilarity(Registration.Similarity);
}

EngineSettings EngineSettings::Read(const std::vector<std::string> &paths)
{
  SettingsTable table;
  for (const std::string &path : paths)
  {
    if (!path.empty())
    {
      table.Read(path);
    }
  }
  // Every key, with its range and default: the one list of the known keys.
  EngineSettings settings;
  AtlasRegistration::Settings &registration = settings.Registration;
  settings.FusionMethod = table.Choice("method", kMethods, settings.FusionMethod);
  settings.PatchRadius = table.WholeNumber("patch_radius", 0, 5, settings.PatchRadius);
  settings.SearchRadius = table.WholeNumber("search_radius", 0, 5, settings.SearchRadius);
  settings.Threads = static_cast<unsigned>(table.WholeNumber("threads", 0, 1024, 0));
  registration.Stages = table.Choice("registration", kStages, registration.Stages);
  registration.Similarity = table.Choice("metric", kMetrics, registration.Similarity);
  registration.Levels = table.WholeNumber("levels", 1, 5, registration.Levels);
  registration.Iterations = table.WholeNumber("iterations", 1, 1000, registration.Iterations);
  // Both similarities lie from 0 (nothing in common) to 1 (the same image):
  // a least similarity outside would count every atlas, or none, as aligned.
  registration.LeastSimilarity =
    table.RealNumber("least_similarity", 0.0, 1.0,
                     AtlasRegistration::DefaultLeastSimilarity(registration.Similarity));
  settings.VolumeFormat = table.Choice("volume_table", kVolumeTables, settings.VolumeFormat);
  settings.Cluster.Read(table);
  table.RefuseUnknownKeys();
  settings.Files = table.Files();
  return settings;
}

std::vector<std::string> EngineSettings::SearchPath(const std::string &installedPath,
                                                    const std::string &idListPath)
{
  return SettingsFiles::SearchPath(installedPath, idListPath);
}

std::string EngineSettings::DefaultPath()
{
  const std::filesystem::path executable = process::ChildProcess::OwnExecutable();
  return executable.has_parent_path() ? (executable.parent_path() / kFileName).string() : "";
}

std::string EngineSettings::Sources() const
{
  if (Files.empty())
  {
    return "no settings file, the defaults";
  }
  return "settings from " + SettingsTable::Listed(Files, "and");
}

std::unique_ptr<LabelFusion> EngineSettings::MakeFusion() const
{
  std::unique_ptr<LabelFusion> fusion;
  if (FusionMethod == Method::Majority)
  {
    fusion = std::make_unique<MajorityVoting>();
  }
  else if (FusionMethod == Method::Joint)
  {
    fusion = std::make_unique<JointLabelFusion>(PatchRadius, SearchRadius);
  }
  else
  {
    fusion = std::make_unique<PatchBasedFusion>(PatchRadius, SearchRadius);
  }
  fusion->SetThreads(Threads);
  return fusion;
}

} // namespace quilor
