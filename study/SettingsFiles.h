// SettingsFiles: where the engine's settings files lie and the order they are read in.
#ifndef SettingsFiles_h
#define SettingsFiles_h

// The engine reads its settings from up to three files called kFileName,
// each overriding the one before: the installation's beside the engine,
// the user's in the XDG configuration folder, and the study's in the
// folder of the ID list. The engine and the GUI's settings dialog both
// take the paths from here.

#include <string>
#include <vector>

namespace quilor
{

class SettingsFiles
{
public:
  static constexpr const char kFileName[] = "QUILOR_command.conf";

  // Returns the user's settings file, $XDG_CONFIG_HOME/quilor/kFileName
  // (XDG_CONFIG_HOME unset, empty or relative: $HOME/.config), or "" when
  // neither variable gives an absolute folder.
  static std::string UserPath();

  // Returns the settings file of the study whose ID list is at idListPath:
  // kFileName in the list's folder ("./" for a bare name), or "" when the
  // path is too long for the study's name rules.
  static std::string StudyPath(const std::string &idListPath);

  // Returns the paths of the settings files of a run on the study whose ID
  // list is at idListPath, in the order they are read: installedPath (left
  // out when ""), UserPath and StudyPath, each left out when "".
  static std::vector<std::string> SearchPath(const std::string &installedPath,
                                             const std::string &idListPath);
};

} // namespace quilor

#endif
