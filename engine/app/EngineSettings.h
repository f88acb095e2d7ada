// EngineSettings: the engine's method, registration, threads and cluster, from its settings files.
#ifndef EngineSettings_h
#define EngineSettings_h

// The engine's optional settings, read from text files of "key = value"
// lines (see SettingsTable for their form): the installation's file beside
// the executable, the user's, and the study's, each overriding the one
// before. Read asks for every key with its range and default; the keys of
// ClusterSettings choose where the targets run. The manual page
// QUILOR_command.exe(1) tells them to the user.

#include "AtlasRegistration.h"
#include "ClusterSettings.h"
#include "SettingsFiles.h"
#include "VolumeTable.h"

#include <memory>
#include <string>
#include <vector>

namespace quilor
{

class LabelFusion;

class EngineSettings
{
public:
  enum class Method
  {
    Patch,
    Majority,
    Joint
  };

  static constexpr const char *kFileName = SettingsFiles::kFileName;
  // The option that checks a settings file instead of running.
  static constexpr const char kCheckOption[] = "--check-settings";

  Method FusionMethod = Method::Joint;
  int PatchRadius;
  int SearchRadius;
  unsigned Threads = 0;
  AtlasRegistration::Settings Registration;
  ClusterSettings Cluster;
  VolumeTable::Format VolumeFormat = VolumeTable::Format::Tab;
  std::vector<std::string> Files; // the settings files read, in order
  std::string Text;               // the settings as read (SettingsTable::Effective)
  // The value of every setting, default or given, by key, in reading order.
  std::vector<std::pair<std::string, std::string>> Resolved;

  EngineSettings();

  // Returns the settings of the files at paths, read in order, each file
  // overriding the keys of those before it; a path that is "" or where there
  // is no file is passed over, and with no file at all the defaults hold.
  // Throws EngineError, naming the file and line, when a file is not a
  // regular file or cannot be read to the end, a line is not "key = value",
  // a file gives a key twice, a key is unknown or a value is not allowed.
  static EngineSettings Read(const std::vector<std::string> &paths);

  // Returns the paths of the settings files of a run on the study whose ID
  // list is at idListPath, in the order they are read (see SettingsFiles):
  // installedPath (the file beside the executable; left out when ""), the
  // user's file and the study's.
  static std::vector<std::string> SearchPath(const std::string &installedPath,
                                             const std::string &idListPath);

  // Returns the path of the settings file beside the running executable,
  // or "" when the executable's directory cannot be found.
  static std::string DefaultPath();

  // Returns, for the engine's log, which files the settings came from:
  // "settings from A, B and C", or that there was none.
  std::string Sources() const;

  // Returns "key = value" lines for the settings that can change a
  // segmentation: every setting but the threads and those of the cluster.
  std::string ResultSettings() const;

  // Returns the fusion that the settings choose.
  std::unique_ptr<LabelFusion> MakeFusion() const;
};

} // namespace quilor

#endif
