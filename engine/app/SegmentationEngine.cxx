#include "SegmentationEngine.h"

#include "AtlasLibrary.h"
#include "AtlasRegistration.h"
#include "ClusterRun.h"
#include "EngineError.h"
#include "EngineSettings.h"
#include "LabelFusion.h"
#include "LibraryText.h"
#include "ProgressReporter.h"
#include "SegmentationWriter.h"
#include "Study.h"
#include "StudyLock.h"
#include "StudyReports.h"
#include "TargetRecord.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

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

// Most voxels that are not numbers an intensity image may hold, as a share.
constexpr double kMostNonFinite = 0.01;

// Returns the lock of study, taken; a run that holds it removes what
// engines that died while writing left behind, and names each file, unless
// the job of an earlier cluster run still writes there. Throws EngineError
// when such a job runs and the settings choose local mode.
StudyLock TakeStudy(const Study &study, const ClusterSettings &cluster, std::ostream &messages)
{
  StudyLock lock = StudyLock::Take(study.DataDirectory());
  if (!lock.Warning().empty())
  {
    messages << kProgram << ": " << lock.Warning() << "\n" << std::flush;
  }
  const std::string live = ClusterRun::LiveJobs(study, cluster);
  if (!live.empty() && cluster.Where == ClusterSettings::Scheduler::Local)
  {
    throw EngineError(study.DataDirectory() + ": SLURM job" +
                      (live.find(' ') == std::string::npos ? " " : "s ") + live +
                      " of an earlier run still segments this study; wait until it has ended, "
                      "follow it with scheduler = slurm, or cancel it with scancel " + live + ".");
  }
  if (lock.Held() && live.empty())
  {
    for (const std::string &path : SegmentationWriter::RemoveLeftovers(study.DataDirectory()))
    {
      messages << kProgram << ": removed " << path
               << ", left by an engine that ended while writing.\n";
    }
    messages << std::flush;
  }
  return lock;
}

// Writes the line that says what the run segments, how and with which
// settings files.
void Announce(const Study &study, const EngineSettings &settings, const LabelFusion &fusion,
              std::ostream &messages)
{
  const std::size_t atlasCount = study.Atlases().size();
  const AtlasRegistration::Mode stages = settings.Registration.Stages;
  messages << kProgram << ": segmenting " << study.Targets().size() << " image"
           << (study.Targets().size() == 1 ? "" : "s") << " in " << study.DataDirectory()
           << " with " << atlasCount << " atlas" << (atlasCount == 1 ? "" : "es") << " by "
           << fusion.Description()
           << (stages == AtlasRegistration::Mode::None     ? ", without registration"
               : stages == AtlasRegistration::Mode::Affine ? ", after affine registration"
                                                           : ", after affine and deformable registration")
           << "; " << settings.Sources() << ".\n"
           << std::flush;
}

// Returns the IDs of the targets whose place holds a pair that the engine
// did not write, after naming each: with an atlas count too low it is an
// atlas's labels, which are never replaced.
std::set<std::string> RefusedTargets(const Study &study, std::ostream &messages)
{
  std::set<std::string> refused;
  for (const Study::Entry &target : study.Targets())
  {
    try
    {
      SegmentationWriter::CheckReplaceable(target.SegmentationHeaderPath);
    }
    catch (const EngineError &error)
    {
      messages << kProgram << ": " << error.what() << "\n" << std::flush;
      refused.insert(target.ID);
    }
  }
  return refused;
}

// The atlases as registration takes them, each on its own grid.
struct AtlasVolumes
{
  const std::vector<Volume<float>> &Images;
  const std::vector<Volume<std::int32_t>> &Labels;
  const std::vector<ImageGeometry> &Geometries;
};

/*
 * AlignAtlases --
 *   Registers every atlas to target t of study on the settings' threads,
 *   leaves out those that failed beside the best (LeaveOutPoorMatches),
 *   writes the similarity line and fills alignment. Returns the library of
 *   the atlases that were aligned, or null after saying that none could be.
 *   Throws EngineError naming target and atlas when a registration fails
 *   for another reason than a poor match.
 */
std::unique_ptr<AtlasLibrary> AlignAtlases(const Study &study, std::size_t t,
                                           const Volume<float> &image,
                                           const ImageGeometry &geometry,
                                           const AtlasVolumes &atlases,
                                           const EngineSettings &settings,
                                           const AtlasLibrary::Preparation &preparation,
                                           ProgressReporter &progress,
                                           QualityPage::Alignment &alignment, std::ostream &messages)
{
  const Study::Entry &target = study.Targets()[t];
  const std::size_t atlasCount = study.Atlases().size();
  progress.Start("Registration",
                 "Aligning " + std::to_string(atlasCount) + " atlases to image " + target.ID);
  std::vector<AtlasRegistration::Result> results(atlasCount);
  std::shared_ptr<const AtlasRegistration::Prepared> prepared;
  try
  {
    prepared = AtlasRegistration::Prepare(settings.Registration, { image, geometry });
  }
  catch (const EngineError &error)
  {
    throw EngineError(target.Image.HeaderPath() + ": preparing image " + target.ID +
                      " for registration failed: " + error.what());
  }
  ParallelLoop::Run(
    atlasCount, settings.Threads,
    [&](std::size_t atlas, unsigned) {
      try
      {
        results[atlas] = AtlasRegistration::Register(
          settings.Registration, *prepared, { atlases.Images[atlas], atlases.Geometries[atlas] },
          atlases.Labels[atlas]);
      }
      catch (const EngineError &error)
      {
        throw EngineError(target.Image.HeaderPath() + ": aligning atlas " +
                          study.Atlases()[atlas].ID + " to image " + target.ID +
                          " failed: " + error.what());
      }
    },
    [&](double fraction) { progress.Progress(fraction); });
  progress.End();
  AtlasRegistration::LeaveOutPoorMatches(settings.Registration, results);

  std::vector<Volume<float>> alignedImages;
  std::vector<Volume<std::int32_t>> alignedLabels;
  std::ostringstream similarity;
  for (std::size_t atlas = 0; atlas < atlasCount; ++atlas)
  {
    AtlasRegistration::Result &result = results[atlas];
    char value[32];
    std::snprintf(value, sizeof value, "%.3f", result.Similarity);
    similarity << (atlas ? ", " : "") << study.Atlases()[atlas].ID << " "
               << (std::isfinite(result.Similarity) ? value : "none");
    if (!result.Aligned)
    {
      similarity << " (not aligned: " << result.Problem << ")";
      continue;
    }
    alignedImages.push_back(std::move(result.Image));
    alignedLabels.push_back(std::move(result.Labels));
  }
  alignment = { alignedLabels.size(), atlasCount, similarity.str() };
  messages << kProgram << ": image " << target.ID << ": similarity per atlas: "
           << alignment.Similarity << ".\n"
           << std::flush;
  if (alignedLabels.empty())
  {
    messages << kProgram << ": " << target.Image.HeaderPath()
             << ": no atlas could be aligned to image " << target.ID
             << "; its segmentation is not written.\n"
             << std::flush;
    return nullptr;
  }
  return std::make_unique<AtlasLibrary>(alignedImages, alignedLabels, preparation);
}

} // namespace

Volume<float> SegmentationEngine::ReadImage(const AnalyzeImage &image)
{
  std::size_t nonFinite = 0;
  Volume<float> volume = image.ReadIntensities(&nonFinite);
  if (nonFinite == 0)
  {
    return volume;
  }
  if (nonFinite > kMostNonFinite * static_cast<double>(volume.VoxelCount()))
  {
    throw EngineError(image.ImagePath() + ": " + std::to_string(nonFinite) + " of " +
                      std::to_string(volume.VoxelCount()) +
                      " voxels are not numbers (NaN or infinite); the image is refused.");
  }
  messages_ << kProgram << ": " << image.ImagePath() << ": " << nonFinite
            << " voxels that are not numbers (NaN or infinite) are masked out as background.\n"
            << std::flush;
  return volume;
}

void SegmentationEngine::WriteUsage(std::ostream &out)
{
  out << "Usage: " << kProgram << " <ID list file> <atlas count>\n"
      << "       " << kProgram << " <ID list file> <atlas count> " << ClusterRun::kTargetOption
      << " <ID>\n"
      << "       " << kProgram << " <ID list file> <atlas count> " << ClusterRun::kTargetOption
      << " <ID> " << ClusterRun::kJobOption << " <job folder>\n"
      << "       " << kProgram << " " << EngineSettings::kCheckOption << " <settings file>\n"
      << "Segments every image of the ID list after the first <atlas count> ones, "
         "which are the atlases, or only the image <ID>; or checks a settings file.\n";
}

int SegmentationEngine::Run(const std::vector<std::string> &arguments,
                            const std::string &settingsPath)
{
  const bool oneTarget =
    (arguments.size() == 4 || (arguments.size() == 6 && arguments[4] == ClusterRun::kJobOption)) &&
    arguments[2] == ClusterRun::kTargetOption;
  const bool checkSettings = arguments.size() == 2 && arguments[0] == EngineSettings::kCheckOption;
  if (arguments.size() != 2 && !oneTarget)
  {
    messages_ << kProgram << ": expected 2 arguments, got " << arguments.size() << ".\n";
    WriteUsage(messages_);
    messages_ << std::flush;
    return kUsage;
  }
  try
  {
    if (checkSettings)
    {
      if (EngineSettings::Read({ arguments[1] }).Files.empty())
      {
        throw EngineError(arguments[1] + ": the file does not exist.");
      }
      messages_ << kProgram << ": " << arguments[1] << ": the settings are valid.\n" << std::flush;
      return kSuccess;
    }
    return Segment(arguments, settingsPath) == 0 ? kSuccess : kFailure;
  }
  catch (const EngineError &error)
  {
    messages_ << kProgram << ": " << error.what() << "\n" << std::flush;
  }
  catch (const std::bad_alloc &)
  {
    messages_ << kProgram << ": there is not enough memory for this study.\n" << std::flush;
  }
  catch (const std::system_error &error)
  {
    // A thread or a mapping that cannot be had for want of memory or of
    // processes says "Resource temporarily unavailable".
    if (error.code() == std::errc::resource_unavailable_try_again ||
        error.code() == std::errc::not_enough_memory)
    {
      messages_ << kProgram
                << ": there is not enough memory for this study (or the limit on the "
                   "processes and threads of the user is reached).\n"
                << std::flush;
    }
    else
    {
      messages_ << kProgram << ": unexpected failure: " << LibraryTextAsLine(error.what())
                << "\n"
                << std::flush;
    }
  }
  catch (const std::exception &error)
  {
    messages_ << kProgram << ": unexpected failure: " << LibraryTextAsLine(error.what()) << "\n"
              << std::flush;
  }
  return kFailure;
}

std::size_t SegmentationEngine::Segment(const std::vector<std::string> &arguments,
                                        const std::string &settingsPath)
{
  const auto started = std::chrono::steady_clock::now();
  // A task of a cluster job reads the settings that its job folder keeps.
  const std::string jobFolder =
    arguments.size() < 6 ? "" : arguments[5].back() == '/' ? arguments[5] : arguments[5] + "/";
  const EngineSettings settings = EngineSettings::Read(
    jobFolder.empty() ? EngineSettings::SearchPath(settingsPath, arguments[0])
                      : std::vector<std::string>{ jobFolder + ClusterRun::kSettingsFile });
  if (!jobFolder.empty() && settings.Files.empty())
  {
    throw EngineError(jobFolder + ClusterRun::kSettingsFile + ": the job's settings file does not exist.");
  }
  const AtlasRegistration::Settings &registration = settings.Registration;
  const bool registering = registration.Stages != AtlasRegistration::Mode::None;
  // The one-target mode narrows the study to one target, whose files alone
  // are read besides the atlases, and always runs here: the cluster's tasks
  // run it.
  const std::string onlyTarget = arguments.size() >= 4 ? arguments[3] : "";
  const Study study = Study::Open(arguments[0], arguments[1], !registering, onlyTarget);
  if (!onlyTarget.empty())
  {
    ClusterRun::CheckTarget(study, onlyTarget);
  }
  // Held until the run ends. The tasks of a cluster job take none: the
  // job keeps other runs off the study while it runs (ClusterRun::LiveJobs).
  std::optional<StudyLock> lock;
  if (jobFolder.empty())
  {
    lock.emplace(TakeStudy(study, settings.Cluster, messages_));
  }
  const std::string recipe = TargetRecord::Recipe(study, settings.ResultSettings());
  const std::unique_ptr<LabelFusion> fusion = settings.MakeFusion();
  const AtlasLibrary::Preparation preparation = fusion->LibraryPreparation();
  const std::size_t atlasCount = study.Atlases().size();

  // Every geometry is checked before any work, so that a bad header stops
  // the run with nothing written.
  std::vector<ImageGeometry> atlasGeometries;
  std::vector<ImageGeometry> targetGeometries;
  if (registering)
  {
    for (const Study::Entry &atlas : study.Atlases())
    {
      atlasGeometries.push_back(atlas.Image.Geometry());
    }
    for (const Study::Entry &target : study.Targets())
    {
      targetGeometries.push_back(target.Image.Geometry());
    }
  }

  Announce(study, settings, *fusion, messages_);
  StudyReports reports(study, settings.VolumeFormat, messages_);
  if (onlyTarget.empty() && settings.Cluster.Where == ClusterSettings::Scheduler::Slurm)
  {
    // A task reads the atlases, aligns them when registering, segments and
    // draws its montage; the study's tables follow what every task wrote.
    const ClusterRun::Outcome outcome = ClusterRun(progress_, messages_)
                                          .Run(study, { settings.Cluster, settings.Text, recipe,
                                                        registering ? 3 : 2 });
    if (outcome == ClusterRun::Outcome::Submitted)
    {
      return 0;
    }
    return reports.WriteStudy() ? 0 : 1;
  }

  const std::set<std::string> refused = RefusedTargets(study, messages_);

  // Atlas images are read only when registration or the fusion uses them.
  const bool readImages = registering || preparation.Intensities;
  ProgressReporter progress(progress_);
  progress.Start("ReadAtlases", "Reading " + std::to_string(atlasCount) + " atlases");
  std::vector<Volume<float>> images;
  std::vector<Volume<std::int32_t>> labels;
  for (const Study::Entry &atlas : study.Atlases())
  {
    if (readImages)
    {
      images.push_back(ReadImage(atlas.Image));
    }
    labels.push_back(atlas.Segmentation->ReadLabels());
    progress.Progress(static_cast<double>(labels.size()) / (atlasCount + 1.0));
  }
  std::unique_ptr<AtlasLibrary> aligned;
  if (!registering)
  {
    aligned = std::make_unique<AtlasLibrary>(images, labels, preparation);
    images.clear();
    labels.clear();
  }
  progress.End();
  // When registering, every atlas may lie on a grid of its own: each is
  // looked at alone.
  auto unlabelled = [](const Volume<std::int32_t> &atlas) {
    return std::all_of(atlas.Values().begin(), atlas.Values().end(),
                       [](std::int32_t label) { return label == 0; });
  };
  if (aligned ? aligned->Region().Empty()
              : std::all_of(labels.begin(), labels.end(), unlabelled))
  {
    messages_ << kProgram
              << ": no atlas holds a label other than 0; every segmentation will "
                 "be empty.\n"
              << std::flush;
  }
  if (registering)
  {
    AtlasRegistration::UseOneThreadEach();
  }

  std::size_t unaligned = refused.size();
  std::size_t unreported = 0;
  for (std::size_t t = 0; t < study.Targets().size(); ++t)
  {
    const Study::Entry &target = study.Targets()[t];
    if (refused.count(target.ID))
    {
      continue;
    }
    const Volume<float> image = ReadImage(target.Image);
    QualityPage::Alignment alignment{ atlasCount, atlasCount, "" };
    std::unique_ptr<AtlasLibrary> registered;
    if (registering)
    {
      registered = AlignAtlases(study, t, image, targetGeometries[t],
                                { images, labels, atlasGeometries }, settings, preparation,
                                progress, alignment, messages_);
      if (!registered)
      {
        ++unaligned;
        continue;
      }
    }
    const AtlasLibrary &library = registered ? *registered : *aligned;
    progress.Start(fusion->Name(), "Segmenting image " + target.ID);
    const Volume<std::int32_t> segmentation =
      fusion->Segment(library, image, [&](double fraction) { progress.Progress(fraction); });
    SegmentationWriter::Write(target.Image, segmentation, target.SegmentationHeaderPath);
    progress.End();
    messages_ << kProgram << ": wrote " << target.SegmentationHeaderPath << "\n" << std::flush;
    if (!jobFolder.empty())
    {
      try
      {
        TargetRecord::Write(study, target.ID, recipe,
                            ClusterRun::JobFolderBase(study, settings.Cluster));
      }
      catch (const EngineError &error)
      {
        messages_ << kProgram << ": " << error.what() << " A later run segments the target again.\n"
                  << std::flush;
      }
    }
    unreported += reports.WriteTarget(target, image, segmentation, alignment) ? 0 : 1;
  }
  if (onlyTarget.empty())
  {
    unreported += reports.WriteStudy() ? 0 : 1;
  }
  if (unaligned)
  {
    messages_ << kProgram << ": " << unaligned << " of " << study.Targets().size()
              << " images could not be segmented, after "
              << Seconds(std::chrono::steady_clock::now() - started) << " s.\n"
              << std::flush;
    return unaligned;
  }
  if (unreported)
  {
    return unreported;
  }
  messages_ << kProgram << ": done in " << Seconds(std::chrono::steady_clock::now() - started)
            << " s.\n"
            << std::flush;
  return 0;
}

} // namespace quilor
