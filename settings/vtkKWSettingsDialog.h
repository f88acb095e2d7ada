#ifndef vtkKWSettingsDialog_h
#define vtkKWSettingsDialog_h

// The Settings dialog: edits the engine's settings in the user's own file
// (for every study) or in the study's file (the folder of the ID list the
// file browser has selected). For each setting it shows the value this
// file gives, the value in force for a run on the study and the file that
// value comes from. Save has the engine check the edited file by its own
// rules first and shows the engine's message when it is refused, leaving
// the file as it was; a file that passes replaces the old one whole, with
// its comments, blank lines and other keys kept.

#include "vtkKWTopLevel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class vtkKWApplication;
class vtkKWEntry;
class vtkKWFrame;
class vtkKWLabel;
class vtkKWPushButton;
struct Tcl_Interp;

namespace quilor
{
class SettingsDocument;
}

class vtkKWSettingsDialog : public vtkKWTopLevel
{
  vtkTypeRevisionMacro(vtkKWSettingsDialog, vtkKWTopLevel);

public:
  static vtkKWSettingsDialog *New();

  // Opens a dialog of 'app' over 'master' for the engine at 'enginePath'
  // and the study whose ID list is 'idListPath' ("" for none), on the
  // study's file when there is a study, else on the user's. The window
  // deletes itself when the user closes it or the interpreter goes.
  static void Open(vtkKWApplication *app, vtkKWWidget *master, const std::string &enginePath,
                   const std::string &idListPath);

  // The engine that checks the settings; the installation's settings file
  // is the one beside it. Set before Create.
  void SetEnginePath(const char *path) { this->EnginePath = path ? path : ""; }
  // The study's ID list, "" for none. Set before Create.
  void SetIDListPath(const char *path) { this->IDListPath = path ? path : ""; }

  // Which file is edited; changing it reads the file again, and edits not
  // saved are dropped. The study's file cannot be chosen without a study.
  enum
  {
    TargetUser = 0,
    TargetStudy = 1
  };
  virtual void SetTarget(int target);
  int GetTarget() const { return this->Target; }
  // The path of the file edited.
  const char *GetTargetPath() const { return this->TargetPath.c_str(); }

  // The value that the field of 'key' shows ("" for none); SetValue sets
  // it as the user would type it. Unknown keys are ignored.
  const char *GetValue(const char *key);
  virtual void SetValue(const char *key, const char *value);
  // What the dialog shows as in force for 'key': the value and where it
  // comes from.
  const char *GetInForceText(const char *key) const;
  // The message line: the outcome of the last save, or why the file cannot
  // be edited.
  const char *GetMessageText() const { return this->MessageText.c_str(); }
  // The warning line about a study's file that sends jobs to a cluster.
  const char *GetWarningText() const { return this->WarningText.c_str(); }

  // Checks the fields with the engine and saves the file. Returns 1 when it
  // was saved; 0 when it was refused or could not be written, with the
  // reason in the message line.
  virtual int Save();

  // Called by the controls.
  void SaveCallback();
  void CloseCallback();
  void TargetCallback();

  // Registers the class command of the dialog in 'interp' once.
  static void RegisterScriptClass(Tcl_Interp *interp);

protected:
  vtkKWSettingsDialog();
  ~vtkKWSettingsDialog() override;

  void CreateWidget() override;

  // Reads the file edited into the fields and shows what is in force.
  void Load();
  // Shows, for every key, the value in force and where it comes from, and
  // the warning about a study's cluster settings.
  void ShowInForce();
  void ShowMessage(const std::string &text, bool problem);

  static void DeleteWhenIdle(void *clientData);
  static void DeleteWithInterp(void *clientData, Tcl_Interp *interp);

  // One setting's row: its field (an entry, or a combobox of its choices)
  // and the line of what is in force.
  struct Row
  {
    vtkKWLabel *Name = nullptr;
    vtkKWEntry *Entry = nullptr;
    std::string Combobox;
    vtkKWLabel *InForce = nullptr;
    std::string InForceText;
  };

  std::string EnginePath;
  std::string IDListPath;
  int Target = TargetUser;
  std::string TargetPath;
  std::string TargetVariable;
  std::unique_ptr<quilor::SettingsDocument> Document;
  std::map<std::string, Row> Rows;
  vtkKWFrame *ChoiceFrame = nullptr;
  vtkKWLabel *PathLabel = nullptr;
  vtkKWFrame *FieldFrame = nullptr;
  vtkKWLabel *WarningLabel = nullptr;
  vtkKWLabel *MessageLabel = nullptr;
  vtkKWFrame *ButtonFrame = nullptr;
  vtkKWPushButton *SaveButton = nullptr;
  vtkKWPushButton *CloseButton = nullptr;
  std::string StudyButton;
  std::string MessageText;
  std::string WarningText;
  std::string ValueText;
  int OwnedByWindow = 0;
};

#endif
