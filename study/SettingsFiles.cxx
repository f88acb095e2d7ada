// The paths of the engine's settings files by the XDG rules and the study layout.
#include "SettingsFiles.h"

#include "StudyLayout.h"

#include <cstdlib>
#include <filesystem>

namespace quilor
{

std::string SettingsFiles::UserPath()
{
  const char *config = std::getenv("XDG_CONFIG_HOME");
  const char *home = std::getenv("HOME");
  // XDG_CONFIG_HOME counts only when it starts with '/', and HOME likewise; for example,
  // XDG_CONFIG_HOME="cfg" and HOME="/h" give "/h/.config/quilor/QUILOR_command.conf".
  const std::string folder = config && config[0] == '/' ? config
                             : home && home[0] == '/'   ? std::string(home) + "/.config"
                                                        : "";
  if (folder.empty())
  {
    return "";
  }
  return (std::filesystem::path(folder) / "quilor" / kFileName).lexically_normal();
}

std::string SettingsFiles::StudyPath(const std::string &idListPath)
{
  std::string studyDirectory;
  if (!GetDataDirectory(idListPath, studyDirectory))
  {
    return "";
  }
  // No separator is put between the directory and kFileName, and an empty directory becomes "./".
  return (studyDirectory.empty() ? "./" : studyDirectory) + kFileName;
}

std::vector<std::string> SettingsFiles::SearchPath(const std::string &installedPath,
                                                   const std::string &idListPath)
{
  std::vector<std::string> paths;
  // The order of this list is the order of reading, so a later file's value wins; an empty path is
  // dropped, not kept as a gap.
  for (const std::string &path : { installedPath, UserPath(), StudyPath(idListPath) })
  {
    if (!path.empty())
    {
      paths.push_back(path);
    }
  }
  return paths;
}

} // namespace quilor
