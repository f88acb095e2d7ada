#include "SegmentationEngine.h"

#include "AtlasLibrary.h"
#include "ClusterRun.h"
#include "EngineError.h"
#include "EngineSettings.h"
#include "LabelFusion.h"
#include "ProgressReporter.h"
#include "SegmentationWriter.h"
#include "Study.h"

#include <chrono>
#include <cstdio>
#include <new>

namespace quilor
{

namespace
{

constexpr const char kProgram[] = "QUILOR_command";

std::string Seconds(std::chrono::steady_clock::duration elapsed)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(elapsed).count());
  return text;
}

} // namespace

int SegmentationEngine::Run(const std::vector<std::string> &arguments,
                            const std::string &settingsPath)
{
  const bool oneTarget = arguments.size() == 4 && arguments[2] == ClusterRun::kTargetOption;
  if (arguments.size() != 2 && !oneTarget)
  {
    messages_ << kProgram << ": expected 2 arguments, got " << arguments.size() << ".\n"
              << "Usage: " << kProgram << " <ID list file> <atlas count>\n"
              << "       " << kProgram << " <ID list file> <atlas count> "
              << ClusterRun::kTargetOption << " <ID>\n"
              << "Segments every image of the ID list after the first <atlas count> ones, "
                 "which are the atlases, or only the image <ID>.\n"
              << std::flush;
    return kUsage;
  }
  try
  {
    Segment(arguments, settingsPath);
    return kSuccess;
  }
  catch (const EngineError &error)
  {
    messages_ << kProgram << ": " << error.what() << "\n" << std::flush;
  }
  catch (const std::bad_alloc &)
  {
    messages_ << kProgram << ": there is not enough memory for this study.\n" << std::flush;
  }
  catch (const std::exception &error)
  {
    messages_ << kProgram << ": unexpected failure: " << error.what() << "\n" << std::flush;
  }
  return kFailure;
}

void SegmentationEngine::Segment(const std::vector<std::string> &arguments,
                                 const std::string &settingsPath)
{
  const auto started = std::chrono::steady_clock::now();
  const EngineSettings settings = EngineSettings::Read(settingsPath);
  // The one-target mode narrows the study to one target, whose files alone
  // are read besides the atlases, and always runs here: the cluster's tasks
  // run it.
  const std::string onlyTarget = arguments.size() == 4 ? arguments[3] : "";
  const Study study = Study::Open(arguments[0], arguments[1], onlyTarget);
  if (!onlyTarget.empty())
  {
    ClusterRun::CheckTarget(study, onlyTarget);
  }
  const std::unique_ptr<LabelFusion> fusion = settings.MakeFusion();
  const std::size_t atlasCount = study.Atlases().size();

  messages_ << kProgram << ": segmenting " << study.Targets().size() << " image"
            << (study.Targets().size() == 1 ? "" : "s") << " in " << study.DataDirectory()
            << " with " << atlasCount << " atlas" << (atlasCount == 1 ? "" : "es") << " by "
            << (settings.FusionMethod == EngineSettings::Method::Majority
                  ? std::string("majority voting")
                  : "patch-based label fusion (patch radius " +
                      std::to_string(settings.PatchRadius) + ", search radius " +
                      std::to_string(settings.SearchRadius) + ")")
            << ".\n"
            << std::flush;
  if (onlyTarget.empty() && settings.Cluster.Where == ClusterSettings::Scheduler::Slurm)
  {
    ClusterRun(progress_, messages_).Run(study, settings.Cluster);
    return;
  }

  ProgressReporter progress(progress_);
  progress.Start("ReadAtlases", "Reading " + std::to_string(atlasCount) + " atlases");
  std::vector<Volume<float>> images;
  std::vector<Volume<std::int32_t>> labels;
  for (const Study::Entry &atlas : study.Atlases())
  {
    images.push_back(atlas.Image.ReadIntensities());
    labels.push_back(atlas.Segmentation->ReadLabels());
    progress.Progress(static_cast<double>(images.size()) / (atlasCount + 1.0));
  }
  const AtlasLibrary library(images, labels, fusion->LibraryPreparation());
  images.clear();
  labels.clear();
  progress.End();
  if (library.Region().Empty())
  {
    messages_ << kProgram
              << ": no atlas holds a label other than 0; every segmentation will "
                 "be empty.\n"
              << std::flush;
  }

  for (const Study::Entry &target : study.Targets())
  {
    progress.Start(fusion->Name(), "Segmenting image " + target.ID);
    const Volume<float> image = target.Image.ReadIntensities();
    const Volume<std::int32_t> segmentation =
      fusion->Segment(library, image, [&](double fraction) { progress.Progress(fraction); });
    SegmentationWriter::Write(target.Image, segmentation, target.SegmentationHeaderPath);
    progress.End();
    messages_ << kProgram << ": wrote " << target.SegmentationHeaderPath << "\n" << std::flush;
  }
  messages_ << kProgram << ": done in " << Seconds(std::chrono::steady_clock::now() - started)
            << " s.\n"
            << std::flush;
}

} // namespace quilor
