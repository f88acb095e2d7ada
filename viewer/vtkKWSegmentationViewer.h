#ifndef vtkKWSegmentationViewer_h
#define vtkKWSegmentationViewer_h

// A window that shows one segmentation over its target image: axial,
// coronal and sagittal slice views with a linked crosshair, the world's
// directions at their edges and their slice numbers in their titles, the
// overlay's opacity, the intensity window with its reset, lines describing
// the cursor's voxel and the voxel under the pointer (voxel indices of the
// files and world millimetres of the header), a table of the
// labels with their volumes that hides or shows each one, and, when the
// study keeps the truth of the target, a toggle that marks where the
// segmentation differs from it, with the mean Dice. A file that cannot be
// shown is reported in the window itself.

#include "SegmentationResult.h"
#include "vtkKWTopLevel.h"

#include <string>

class vtkKWApplication;
class vtkKWFrame;
class vtkKWLabel;
class vtkKWLabelTable;
class vtkKWSliceView;
struct Tcl_Interp;

class vtkKWSegmentationViewer : public vtkKWTopLevel
{
  vtkTypeRevisionMacro(vtkKWSegmentationViewer, vtkKWTopLevel);

public:
  static vtkKWSegmentationViewer *New();

  // Opens a new viewer window of 'app' on the segmentation header
  // 'segmentationHeader' (<ID>_seg_000.hdr of a study). The window deletes
  // itself when the user closes it or the interpreter goes. Never throws.
  static void Open(vtkKWApplication *app, const std::string &segmentationHeader);

  // Asks for a segmentation or an image header in a file dialog over the
  // window 'parent' (a Tk path), starting in 'folder', and opens a viewer
  // on it as Open does; nothing happens when the dialog is cancelled.
  static void ChooseAndOpen(vtkKWApplication *app, const std::string &parent,
                            const std::string &folder);

  // Reads and shows the segmentation. Returns 1 on success; otherwise shows
  // the problem in the window, empties the views and returns 0.
  virtual int LoadSegmentation(const char *segmentationHeader);
  // Reads and shows the segmentation over the image imageHeader, as
  // SegmentationResult::Load with both does; returns as LoadSegmentation.
  virtual int LoadSegmentationWithImage(const char *segmentationHeader,
                                        const char *imageHeader);
  // Shows 'result', which SegmentationResult::Load has read already;
  // returns as LoadSegmentation.
  virtual int ShowLoadedResult(SegmentationResult result);

  // The views: 0 axial, 1 coronal, 2 sagittal; null before Create.
  vtkKWSliceView *GetSliceView(int index) const;
  // The table of the labels with their volumes; null before Create.
  vtkKWLabelTable *GetLabelTable() const { return this->LabelTable; }

  // The texts shown: the problem or notes line, the hover line and the
  // comparison line.
  const char *GetMessageText() const { return this->MessageText.c_str(); }
  const char *GetHoverText() const { return this->HoverText.c_str(); }
  const char *GetComparisonText() const { return this->ComparisonText.c_str(); }
  // The colour of the hover line's swatch, "#rrggbb", or "" when none.
  const char *GetHoverColor() const { return this->HoverColor.c_str(); }
  // The line describing the cursor's voxel, the intensity window's line,
  // and the title of view 0 axial, 1 coronal or 2 sagittal with its slice
  // number ("" for another index).
  const char *GetCursorText() const { return this->CursorText.c_str(); }
  const char *GetWindowLevelText() const { return this->WindowLevelText.c_str(); }
  const char *GetViewTitle(int index) const;

  // Puts every view's intensity window back at the 1st to the 99th
  // percentile of the image.
  virtual void ResetWindowLevel();

  const SegmentationResult &GetResult() const { return this->Result; }

  // Opacity of the overlay in 0..1, for every view and the slider.
  virtual void SetOverlayOpacity(double opacity);
  // Shows the differences from the truth instead of the labels; ignored
  // without a truth.
  virtual void SetShowDifference(int show);
  int GetShowDifference() const { return this->ShowDifference; }

  // Called by the views and the controls.
  void HoverCallback(int i, int j, int k);
  void CursorCallback(int i, int j, int k);
  void WindowLevelCallback(double level, double width);
  void OpacityCallback(double percent);
  void DifferenceCallback();
  void CloseCallback();
  void ResetWindowLevelCallback() { this->ResetWindowLevel(); }
  void LabelVisibilityCallback(int value, int visible);

  // Registers the class command of the viewer in 'interp' once.
  static void RegisterScriptClass(Tcl_Interp *interp);

protected:
  vtkKWSegmentationViewer() = default;
  ~vtkKWSegmentationViewer() override;

  void CreateWidget() override;
  void ShowMessage(const std::string &text, bool problem);
  void ShowComparison();
  // Fills the label table from the result.
  void ShowLabels();
  void SetHover(const std::string &text, const std::string &color);
  int ShowResult(const std::string &header, bool loaded);
  // Returns the description of upright voxel (i, j, k): its voxel in the
  // files, its world point, intensity, label and truth; sets color to its
  // label's colour, "" for background.
  std::string Describe(int i, int j, int k, std::string &color) const;
  // Writes the cursor line and the views' titles from the cursor.
  void ShowCursor();
  void ShowWindowLevel(double level, double width);
  // Gives each view the letters of the world's directions at its edges.
  void ShowOrientationLetters();

  static void DeleteWhenIdle(void *clientData);
  static void DeleteWithInterp(void *clientData, Tcl_Interp *interp);

  SegmentationResult Result;
  vtkKWFrame *ViewFrame = nullptr;
  vtkKWFrame *ViewBoxes[3] = { nullptr, nullptr, nullptr };
  vtkKWLabel *ViewTitles[3] = { nullptr, nullptr, nullptr };
  vtkKWSliceView *Views[3] = { nullptr, nullptr, nullptr };
  vtkKWLabelTable *LabelTable = nullptr;
  vtkKWLabel *MessageLabel = nullptr;
  vtkKWFrame *ControlFrame = nullptr;
  vtkKWLabel *ComparisonLabel = nullptr;
  vtkKWFrame *HoverFrame = nullptr;
  vtkKWLabel *HoverSwatch = nullptr;
  vtkKWLabel *HoverLabel = nullptr;
  vtkKWLabel *CursorLabel = nullptr;
  vtkKWFrame *WindowFrame = nullptr;
  vtkKWLabel *WindowLevelLabel = nullptr;
  std::string ResetWindowButton;
  std::string CursorText;
  std::string WindowLevelText;
  std::string ViewTitleTexts[3];
  std::string OpacityScale;
  std::string DifferenceButton;
  std::string DifferenceVariable;
  std::string MessageText;
  std::string HoverText;
  std::string HoverColor;
  std::string ComparisonText;
  double OverlayOpacity = 0.5;
  int ShowDifference = 0;
  int OwnedByWindow = 0;
};

#endif
