#ifndef vtkKWNewStudyDialog_h
#define vtkKWNewStudyDialog_h

// The window of File > New study...: the user names a new study folder,
// adds atlases (an image and its label image each) and targets (files or
// DICOM series folders) and optionally a label table, and presses Build.
// The study builder then writes the study; a problem is shown in the
// window in red and the window stays, a success closes it and calls the
// built callback with the study's ID list and atlas count.

#include "StudyBuilder.h"
#include "vtkKWTopLevel.h"

#include <functional>
#include <string>
#include <vector>

class vtkKWApplication;
class vtkKWEntryWithLabel;
class vtkKWFrame;
class vtkKWLabel;
class vtkKWPushButton;
struct Tcl_Interp;

class vtkKWNewStudyDialog : public vtkKWTopLevel
{
  vtkTypeRevisionMacro(vtkKWNewStudyDialog, vtkKWTopLevel);

public:
  static vtkKWNewStudyDialog *New();

  // Called after a study is built, with its ID list and atlas count.
  using BuiltCallback = std::function<void(const std::string &idListPath, int atlasCount)>;
  void SetBuiltCallback(const BuiltCallback &callback) { this->Built = callback; }

  // The request as the window shows it; each setter updates the window.
  virtual void SetStudyFolder(const char *folder);
  const char *GetStudyFolder();
  virtual void SetLabelTable(const char *table);
  virtual void AddAtlas(const char *image, const char *labels);
  virtual void AddTarget(const char *image);
  virtual void SetAddToStudy(int add);
  int GetNumberOfAtlases() const { return static_cast<int>(this->Atlases.size()); }
  int GetNumberOfTargets() const { return static_cast<int>(this->Targets.size()); }

  // The problem or outcome line, and whether it shows a problem.
  const char *GetMessageText() const { return this->MessageText.c_str(); }
  int GetMessageIsProblem() const { return this->MessageIsProblem; }

  // The Build button; null before Create.
  vtkKWPushButton *GetBuildButton() const { return this->BuildButton; }

  // Callbacks of the buttons and lists.
  void BrowseFolderCallback();
  void BrowseLabelTableCallback();
  void AddAtlasCallback();
  void AddTargetsCallback();
  void AddDicomCallback();
  void RemoveAtlasCallback();
  void RemoveTargetCallback();
  // Builds the study of the window's request.
  void BuildCallback();
  void CancelCallback();

  // Registers the class command of the dialog in interp once.
  static void RegisterScriptClass(Tcl_Interp *interp);

protected:
  vtkKWNewStudyDialog() = default;
  ~vtkKWNewStudyDialog() override;

  void CreateWidget() override;

  // Returns the path chosen in Tk's file dialog (tk_getOpenFile with the
  // options given, or tk_chooseDirectory when folder is true); "" when
  // cancelled. Several files chosen come as a Tcl list.
  std::string Ask(const std::vector<std::string> &options, bool folder = false);

  // Shows text on the message line, red and bold for a problem.
  void ShowMessage(const std::string &text, bool problem);
  // Fills the two lists from Atlases and Targets.
  void ShowLists();
  // Returns the index selected in the Tk listbox list, or -1.
  int SelectedRow(const std::string &list);

  vtkKWEntryWithLabel *FolderEntry = nullptr;
  vtkKWEntryWithLabel *LabelTableEntry = nullptr;
  vtkKWLabel *MessageLabel = nullptr;
  vtkKWPushButton *BuildButton = nullptr;
  std::vector<vtkKWWidget *> Parts;
  std::string AtlasList;
  std::string TargetList;
  std::string AddVariable;

  std::vector<quilor::StudyBuilder::Atlas> Atlases;
  std::vector<std::string> Targets;
  std::string Folder;
  std::string LabelTable;
  int AddToStudy = 0;
  std::string MessageText;
  int MessageIsProblem = 0;
  BuiltCallback Built;

private:
  vtkKWNewStudyDialog(const vtkKWNewStudyDialog &) = delete;
  void operator=(const vtkKWNewStudyDialog &) = delete;
};

#endif
