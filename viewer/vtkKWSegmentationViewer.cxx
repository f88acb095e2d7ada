#include "vtkKWSegmentationViewer.h"

#include "LabelVolumes.h"
#include "vtkKWLabelTable.h"

#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWLabel.h"
#include "vtkKWSegmentationViewerTcl.h"
#include "vtkKWSliceView.h"
#include "vtkObjectFactory.h"

#include "SlicePainter.h"

#include <tcl.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <utility>

vtkStandardNewMacro(vtkKWSegmentationViewer);
vtkCxxRevisionMacro(vtkKWSegmentationViewer, "$Revision: 1.0$");

namespace
{

const char *const kViewTitles[3] = { "Axial", "Coronal", "Sagittal" };
const int kViewOrientations[3] = { vtkKWSliceView::OrientationAxial,
                                   vtkKWSliceView::OrientationCoronal,
                                   vtkKWSliceView::OrientationSagittal };

std::string FileName(const std::string &path)
{
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Format(const char *format, double value)
{
  // No "-0.00" for a coordinate a hair below 0.
  if (std::fabs(value) < 5e-3 && format[1] == '.')
  {
    value = 0.0;
  }
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

} // namespace

vtkKWSegmentationViewer::~vtkKWSegmentationViewer()
{
  for (vtkKWSliceView *&view : this->Views)
  {
    if (view)
    {
      view->Delete();
    }
  }
  for (vtkKWLabel *&title : this->ViewTitles)
  {
    if (title)
    {
      title->Delete();
    }
  }
  for (vtkKWFrame *&box : this->ViewBoxes)
  {
    if (box)
    {
      box->Delete();
    }
  }
  for (vtkKWWidget *w : std::initializer_list<vtkKWWidget *>{
         this->MessageLabel, this->ComparisonLabel, this->HoverSwatch, this->HoverLabel,
         this->CursorLabel, this->WindowLevelLabel, this->WindowFrame, this->HoverFrame, this->ControlFrame, this->LabelTable, this->ViewFrame })
  {
    if (w)
    {
      w->Delete();
    }
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!this->DifferenceVariable.empty() && interp && !Tcl_InterpDeleted(interp))
  {
    Tcl_UnsetVar(interp, this->DifferenceVariable.c_str(), TCL_GLOBAL_ONLY);
  }
}

void vtkKWSegmentationViewer::RegisterScriptClass(Tcl_Interp *interp)
{
  Tcl_CmdInfo info;
  if (interp && !Tcl_GetCommandInfo(interp, "vtkKWSegmentationViewer", &info))
  {
    vtkTclCreateNew(interp, "vtkKWSegmentationViewer", vtkKWSegmentationViewerNewCommand,
                    vtkKWSegmentationViewerCommand);
  }
}

void vtkKWSegmentationViewer::ChooseAndOpen(vtkKWApplication *app, const std::string &parent,
                                            const std::string &folder)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!app || !interp)
  {
    return;
  }
  Tcl_Obj *words[] = {
    Tcl_NewStringObj("tk_getOpenFile", -1),
    Tcl_NewStringObj("-parent", -1),
    Tcl_NewStringObj(parent.c_str(), -1),
    Tcl_NewStringObj("-title", -1),
    Tcl_NewStringObj("Open result", -1),
    Tcl_NewStringObj("-initialdir", -1),
    Tcl_NewStringObj(folder.c_str(), -1),
    Tcl_NewStringObj("-filetypes", -1),
    Tcl_NewStringObj("{{Segmentations and images} {.hdr}} {{All files} *}", -1),
  };
  Tcl_Obj *command = Tcl_NewListObj(sizeof words / sizeof words[0], words);
  Tcl_IncrRefCount(command);
  const int status = Tcl_EvalObjEx(interp, command, TCL_EVAL_GLOBAL);
  Tcl_DecrRefCount(command);
  const std::string chosen = status == TCL_OK ? Tcl_GetStringResult(interp) : "";
  Tcl_ResetResult(interp);
  if (!chosen.empty())
  {
    Open(app, chosen);
  }
}

/*
 * Open --
 *   Makes, fills and shows a viewer that belongs to its window: closing the
 *   window deletes it, and so does the end of the interpreter.
 */
void vtkKWSegmentationViewer::Open(vtkKWApplication *app, const std::string &segmentationHeader)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!app || !interp)
  {
    return;
  }
  vtkKWSegmentationViewer *viewer = nullptr;
  try
  {
    viewer = vtkKWSegmentationViewer::New();
    viewer->SetApplication(app);
    viewer->Create();
    viewer->OwnedByWindow = 1;
    Tcl_CallWhenDeleted(interp, DeleteWithInterp, viewer);
    viewer->LoadSegmentation(segmentationHeader.c_str());
    viewer->Display();
  }
  catch (const std::exception &error)
  {
    if (viewer && viewer->IsCreated())
    {
      viewer->ShowMessage(std::string("The result cannot be shown: ") + error.what(), true);
      viewer->Display();
    }
    else if (viewer)
    {
      viewer->Delete();
    }
  }
}

void vtkKWSegmentationViewer::DeleteWhenIdle(void *clientData)
{
  auto *viewer = static_cast<vtkKWSegmentationViewer *>(clientData);
  if (Tcl_Interp *interp = vtkKWApplication::GetMainInterp())
  {
    Tcl_DontCallWhenDeleted(interp, DeleteWithInterp, viewer);
  }
  viewer->Delete();
}

void vtkKWSegmentationViewer::DeleteWithInterp(void *clientData, Tcl_Interp *)
{
  Tcl_CancelIdleCall(DeleteWhenIdle, clientData);
  static_cast<vtkKWSegmentationViewer *>(clientData)->Delete();
}

/*
 * CreateWidget --
 *   Makes the toplevel with the message line, the three views side by side,
 *   the controls and the hover line, and links the views to the viewer.
 */
void vtkKWSegmentationViewer::CreateWidget()
{
  RegisterScriptClass(vtkKWApplication::GetMainInterp());
  if (this->Title.empty())
  {
    this->Title = "QUILOR result";
  }
  if (this->Width <= 0)
  {
    this->Width = 1240;
    this->Height = 440;
  }
  if (!this->CreateTopLevel(""))
  {
    return;
  }
  const std::string self = this->GetTclName();
  this->EvaluateWords(
    { "wm", "protocol", this->WidgetName, "WM_DELETE_WINDOW", self + " CloseCallback" });

  this->MessageLabel = vtkKWLabel::New();
  this->MessageLabel->SetParent(this);
  this->MessageLabel->Create();
  this->MessageLabel->SetJustificationToLeft();
  // The message wraps at the window's width instead of being cut.
  this->EvaluateWords({ "bind", this->MessageLabel->GetWidgetName(), "<Configure>",
                        "%W configure -wraplength [expr {%w - 8}]" });
  this->MessageLabel->SetConfigurationOption("-anchor", "w");
  this->EvaluateWords({ "pack", this->MessageLabel->GetWidgetName(), "-side", "top", "-fill", "x",
                        "-padx", "4", "-pady", "2" });

  this->ViewFrame = vtkKWFrame::New();
  this->ViewFrame->SetParent(this);
  this->ViewFrame->Create();
  this->EvaluateWords(
    { "pack", this->ViewFrame->GetWidgetName(), "-side", "top", "-fill", "both", "-expand", "1" });
  for (int v = 0; v < 3; ++v)
  {
    this->ViewBoxes[v] = vtkKWFrame::New();
    this->ViewBoxes[v]->SetParent(this->ViewFrame);
    this->ViewBoxes[v]->Create();
    this->EvaluateWords({ "pack", this->ViewBoxes[v]->GetWidgetName(), "-side", "left", "-fill",
                          "both", "-expand", "1", "-padx", "2" });
    this->ViewTitles[v] = vtkKWLabel::New();
    this->ViewTitles[v]->SetParent(this->ViewBoxes[v]);
    this->ViewTitles[v]->Create();
    this->ViewTitles[v]->SetText(kViewTitles[v]);
    this->EvaluateWords({ "pack", this->ViewTitles[v]->GetWidgetName(), "-side", "top" });
    vtkKWSliceView *view = vtkKWSliceView::New();
    this->Views[v] = view;
    view->SetParent(this->ViewBoxes[v]);
    view->Create();
    view->SetOrientation(kViewOrientations[v]);
    view->SetOverlayOpacity(this->OverlayOpacity);
    view->SetHoverCommand(this, "HoverCallback");
    view->SetCursorCommand(this, "CursorCallback");
    view->SetWindowLevelCommand(this, "WindowLevelCallback");
    this->EvaluateWords(
      { "pack", view->GetWidgetName(), "-side", "top", "-fill", "both", "-expand", "1" });
  }

  this->LabelTable = vtkKWLabelTable::New();
  this->LabelTable->SetParent(this->ViewFrame);
  this->LabelTable->Create();
  this->LabelTable->SetVisibilityCommand(this, "LabelVisibilityCallback");
  this->EvaluateWords({ "pack", this->LabelTable->GetWidgetName(), "-side", "right", "-fill", "y",
                        "-padx", "2", "-before", this->ViewBoxes[0]->GetWidgetName() });

  this->ControlFrame = vtkKWFrame::New();
  this->ControlFrame->SetParent(this);
  this->ControlFrame->Create();
  this->EvaluateWords(
    { "pack", this->ControlFrame->GetWidgetName(), "-side", "top", "-fill", "x", "-padx", "4" });
  const std::string controls = this->ControlFrame->GetWidgetName();
  this->OpacityScale = controls + ".opacity";
  this->EvaluateWords({ "scale", this->OpacityScale, "-orient", "horizontal", "-from", "0", "-to",
                        "100", "-resolution", "5", "-label", "Overlay opacity (%)", "-length",
                        "200", "-showvalue", "1" });
  this->EvaluateWords(
    { this->OpacityScale, "set", std::to_string(std::lround(this->OverlayOpacity * 100)) });
  this->EvaluateWords({ this->OpacityScale, "configure", "-command", self + " OpacityCallback" });
  this->DifferenceButton = controls + ".difference";
  this->DifferenceVariable = "::" + self + "_ShowDifference";
  Tcl_SetVar(vtkKWApplication::GetMainInterp(), this->DifferenceVariable.c_str(), "0",
             TCL_GLOBAL_ONLY);
  this->EvaluateWords({ "checkbutton", this->DifferenceButton, "-text",
                        "Show where the segmentation differs from the truth (red: too much, blue: too little, yellow: another label)", "-variable",
                        this->DifferenceVariable, "-command", self + " DifferenceCallback",
                        "-state", "disabled", "-wraplength", "560", "-justify", "left" });
  this->ComparisonLabel = vtkKWLabel::New();
  this->ComparisonLabel->SetParent(this->ControlFrame);
  this->ComparisonLabel->Create();
  this->EvaluateWords({ "pack", this->OpacityScale, "-side", "left" });
  // The intensity window: its line above its reset, beside the opacity.
  this->WindowFrame = vtkKWFrame::New();
  this->WindowFrame->SetParent(this->ControlFrame);
  this->WindowFrame->Create();
  const std::string window = this->WindowFrame->GetWidgetName();
  this->WindowLevelLabel = vtkKWLabel::New();
  this->WindowLevelLabel->SetParent(this->WindowFrame);
  this->WindowLevelLabel->Create();
  this->ResetWindowButton = window + ".reset";
  this->EvaluateWords({ "button", this->ResetWindowButton, "-text", "Reset window", "-command",
                        self + " ResetWindowLevelCallback" });
  this->EvaluateWords({ "pack", this->WindowLevelLabel->GetWidgetName(), "-side", "top", "-anchor",
                        "w" });
  this->EvaluateWords({ "pack", this->ResetWindowButton, "-side", "top", "-anchor", "w" });
  this->EvaluateWords({ "pack", window, "-side", "left", "-padx", "12" });
  this->EvaluateWords(
    { "pack", this->DifferenceButton, "-side", "top", "-anchor", "w", "-padx", "12" });
  this->EvaluateWords({ "pack", this->ComparisonLabel->GetWidgetName(), "-side", "top", "-anchor",
                        "w", "-padx", "14" });

  this->CursorLabel = vtkKWLabel::New();
  this->CursorLabel->SetParent(this);
  this->CursorLabel->Create();
  this->CursorLabel->SetJustificationToLeft();
  this->EvaluateWords({ "pack", this->CursorLabel->GetWidgetName(), "-side", "top", "-anchor", "w",
                        "-padx", "4" });

  this->HoverFrame = vtkKWFrame::New();
  this->HoverFrame->SetParent(this);
  this->HoverFrame->Create();
  this->EvaluateWords({ "pack", this->HoverFrame->GetWidgetName(), "-side", "top", "-fill", "x",
                        "-padx", "4", "-pady", "2" });
  this->HoverSwatch = vtkKWLabel::New();
  this->HoverSwatch->SetParent(this->HoverFrame);
  this->HoverSwatch->Create();
  this->HoverSwatch->SetWidth(2);
  this->HoverLabel = vtkKWLabel::New();
  this->HoverLabel->SetParent(this->HoverFrame);
  this->HoverLabel->Create();
  this->HoverLabel->SetJustificationToLeft();
  this->EvaluateWords({ "pack", this->HoverSwatch->GetWidgetName(), "-side", "left" });
  this->EvaluateWords(
    { "pack", this->HoverLabel->GetWidgetName(), "-side", "left", "-fill", "x", "-expand", "1" });
  this->SetHover("", "");
  this->ShowCursor();
  this->ShowWindowLevel(this->Views[0]->GetLevel(), this->Views[0]->GetWindow());
}

vtkKWSliceView *vtkKWSegmentationViewer::GetSliceView(int index) const
{
  return index >= 0 && index < 3 ? this->Views[index] : nullptr;
}

void vtkKWSegmentationViewer::ShowMessage(const std::string &text, bool problem)
{
  this->MessageText = text;
  if (this->MessageLabel)
  {
    this->MessageLabel->SetText(text.c_str());
    this->MessageLabel->SetForegroundColor(problem ? 1.0 : 0.0, 0.0, 0.0);
  }
}

/*
 * LoadSegmentation --
 *   Empties the views, since they hold the result's buffers, reads the
 *   result and shows it.
 */
int vtkKWSegmentationViewer::LoadSegmentation(const char *segmentationHeader)
{
  return this->LoadSegmentationWithImage(segmentationHeader, nullptr);
}

int vtkKWSegmentationViewer::LoadSegmentationWithImage(const char *segmentationHeader,
                                                       const char *imageHeader)
{
  if (!this->CheckCreated("LoadSegmentation"))
  {
    return 0;
  }
  for (vtkKWSliceView *view : this->Views)
  {
    view->SetImageData(nullptr, 0, 0, 0, 1, 1, 1);
  }
  const std::string header = segmentationHeader ? segmentationHeader : "";
  bool loaded = false;
  try
  {
    loaded = imageHeader ? this->Result.Load(header, imageHeader) : this->Result.Load(header);
  }
  catch (const std::exception &error)
  {
    this->Result = SegmentationResult();
    this->ShowMessage(header + ": the result cannot be shown (" + error.what() + ").", true);
  }
  return this->ShowResult(header, loaded);
}

int vtkKWSegmentationViewer::ShowLoadedResult(SegmentationResult result)
{
  if (!this->CheckCreated("ShowLoadedResult"))
  {
    return 0;
  }
  for (vtkKWSliceView *view : this->Views)
  {
    view->SetImageData(nullptr, 0, 0, 0, 1, 1, 1);
  }
  const bool loaded = result.Problem().empty() && result.Image().VoxelCount() > 0;
  this->Result = std::move(result);
  return this->ShowResult(this->Result.SegmentationHeader(), loaded);
}

/*
 * ShowResult --
 *   Hands the result's volumes and label colours to the views and fills
 *   the texts; when it is not loaded, shows the problem and returns 0.
 */
int vtkKWSegmentationViewer::ShowResult(const std::string &header, bool loaded)
{
  this->ShowDifference = 0;
  Tcl_SetVar(vtkKWApplication::GetMainInterp(), this->DifferenceVariable.c_str(), "0",
             TCL_GLOBAL_ONLY);
  this->SetHover("", "");
  if (!loaded)
  {
    if (!this->Result.Problem().empty())
    {
      this->ShowMessage(this->Result.Problem(), true);
    }
    this->SetTitle(("QUILOR result: " + FileName(header)).c_str());
    this->ShowComparison();
    this->ShowOrientationLetters();
    this->ShowCursor();
    return 0;
  }

  const auto &size = this->Result.Image().Size();
  const auto &spacing = this->Result.Spacing();
  for (vtkKWSliceView *view : this->Views)
  {
    view->RemoveAllLabelColors();
    for (const auto &[value, entry] : this->Result.Names().Entries())
    {
      if (entry.HasColor)
      {
        view->SetLabelColor(value, entry.Color[0] / 255.0, entry.Color[1] / 255.0,
                            entry.Color[2] / 255.0);
      }
    }
    view->SetImageData(this->Result.Image().Data(), size[0], size[1], size[2], spacing[0],
                       spacing[1], spacing[2]);
    view->SetLabelData(this->Result.Labels().Data());
    view->SetCompareLabelData(this->Result.HasTruth() ? this->Result.Truth().Data() : nullptr);
    view->SetShowDifference(0);
  }
  const std::string shown =
    this->Result.HasSegmentation()
      ? FileName(this->Result.SegmentationHeader()) + " over " +
          FileName(this->Result.ImageHeader())
      : FileName(this->Result.ImageHeader());
  this->SetTitle(
    ((this->Result.HasSegmentation() ? "QUILOR result: " : "QUILOR image: ") + shown).c_str());
  std::string info = shown + ", " +
                     std::to_string(size[0]) + " x " + std::to_string(size[1]) + " x " +
                     std::to_string(size[2]) + " voxels of " + Format("%g", spacing[0]) + " x " +
                     Format("%g", spacing[1]) + " x " + Format("%g", spacing[2]) + " mm.";
  const double turned = this->Result.Obliquity();
  if (turned >= 0.05)
  {
    info += " The grid is turned by up to " + Format("%.1f", turned) +
            "\u00b0 from the world's axes; the letters name the nearest directions.";
  }
  if (!this->Result.Notes().empty())
  {
    info += " " + this->Result.Notes();
  }
  this->ShowMessage(info, false);
  this->ShowComparison();
  this->ShowLabels();
  this->ShowOrientationLetters();
  this->ShowCursor();
  this->ShowWindowLevel(this->Views[0]->GetLevel(), this->Views[0]->GetWindow());
  return 1;
}

/*
 * ShowOrientationLetters --
 *   A view shows the upright axis AxisAcross to the right and AxisUp
 *   upwards; each edge gets the letter of the world's direction that the
 *   header gives the axis running towards it. Without an image, none.
 */
void vtkKWSegmentationViewer::ShowOrientationLetters()
{
  const bool shown = this->Result.Image().VoxelCount() > 0;
  for (int v = 0; v < 3; ++v)
  {
    if (!shown)
    {
      this->Views[v]->SetOrientationLetters("", "", "", "");
      continue;
    }
    const int axis = kViewOrientations[v];
    const int across = quilor::SlicePainter::AxisAcross(axis);
    const int up = quilor::SlicePainter::AxisUp(axis);
    const char letters[4][2] = { { this->Result.DirectionLetter(across, false), 0 },
                                 { this->Result.DirectionLetter(across, true), 0 },
                                 { this->Result.DirectionLetter(up, true), 0 },
                                 { this->Result.DirectionLetter(up, false), 0 } };
    this->Views[v]->SetOrientationLetters(letters[0], letters[1], letters[2], letters[3]);
  }
}

const char *vtkKWSegmentationViewer::GetViewTitle(int index) const
{
  return index >= 0 && index < 3 ? this->ViewTitleTexts[index].c_str() : "";
}

/*
 * ShowCursor --
 *   The cursor line describes the cursor's voxel; each view's title gives
 *   its slice as the files number it: the index along the stored axis
 *   (i, j or k) that the view cuts across, with that axis's range.
 */
void vtkKWSegmentationViewer::ShowCursor()
{
  const bool shown = this->Result.Image().VoxelCount() > 0 && this->Views[0];
  int cursor[3] = { 0, 0, 0 };
  if (shown)
  {
    this->Views[0]->GetCursorPosition(cursor);
  }
  const std::array<int, 3> stored = this->Result.StoredVoxel({ cursor[0], cursor[1], cursor[2] });
  for (int v = 0; v < 3; ++v)
  {
    std::string title = kViewTitles[v];
    if (shown)
    {
      const int axis = kViewOrientations[v];
      const int storedAxis = this->Result.StoredAxes().Axis[axis];
      title += ": slice " + std::to_string(stored[storedAxis]) + " (" + "ijk"[storedAxis] +
               " 0\u2013" + std::to_string(this->Result.Image().Size()[axis] - 1) + ")";
    }
    this->ViewTitleTexts[v] = title;
    if (this->ViewTitles[v])
    {
      this->ViewTitles[v]->SetText(title.c_str());
    }
  }
  std::string color;
  this->CursorText = shown ? "Cursor: " + this->Describe(cursor[0], cursor[1], cursor[2], color)
                           : std::string();
  if (this->CursorLabel)
  {
    this->CursorLabel->SetText(this->CursorText.c_str());
  }
}

void vtkKWSegmentationViewer::ShowWindowLevel(double level, double width)
{
  this->WindowLevelText = this->Result.Image().VoxelCount() > 0
                            ? "Window: level " + Format("%.6g", level) + ", width " +
                                Format("%.6g", width)
                            : "Window: none";
  if (this->WindowLevelLabel)
  {
    this->WindowLevelLabel->SetText(this->WindowLevelText.c_str());
  }
}

void vtkKWSegmentationViewer::ResetWindowLevel()
{
  if (!this->Views[0] || this->Result.Image().VoxelCount() == 0)
  {
    return;
  }
  this->Views[0]->ResetWindowLevel();
  this->WindowLevelCallback(this->Views[0]->GetLevel(), this->Views[0]->GetWindow());
}

/*
 * ShowLabels --
 *   Gives the table a row per label that the segmentation holds, with its
 *   name, its colour as the views draw it and its volume, and the Dice of
 *   each label when the truth is there.
 */
void vtkKWSegmentationViewer::ShowLabels()
{
  quilor::ImageGeometry geometry;
  geometry.Spacing = this->Result.Spacing();
  std::map<std::int32_t, vtkKWLabelTable::Row> rows;
  const auto rowOf = [&](std::int32_t value) -> vtkKWLabelTable::Row & {
    vtkKWLabelTable::Row &row = rows[value];
    row.Value = value;
    const LabelNameTable::Entry *entry = this->Result.Names().Find(value);
    row.Name = entry ? entry->Name : "";
    row.Color = this->Views[0]->GetLabelColorAsHex(value);
    return row;
  };
  for (const quilor::LabelVolume &volume :
       quilor::LabelVolumes::Measure(this->Result.Labels(), geometry))
  {
    vtkKWLabelTable::Row &row = rowOf(volume.Value);
    row.Voxels = volume.Voxels;
    row.CubicMillimetres = volume.CubicMillimetres;
  }
  // A label of the truth that the segmentation misses gets a row of 0
  // voxels, so that it shows with its Dice of 0.
  for (const quilor::LabelOverlap::Score &score : this->Result.DiceScores())
  {
    rowOf(score.Label).Dice = score.Dice;
  }
  std::vector<vtkKWLabelTable::Row> list;
  for (const auto &entry : rows)
  {
    list.push_back(entry.second);
  }
  this->LabelTable->SetRows(list);
}

void vtkKWSegmentationViewer::LabelVisibilityCallback(int value, int visible)
{
  for (vtkKWSliceView *view : this->Views)
  {
    view->SetLabelVisibility(value, visible);
  }
}

// Fills the comparison line and enables the difference toggle when the
// truth is there.
void vtkKWSegmentationViewer::ShowComparison()
{
  if (this->Result.HasTruth())
  {
    this->ComparisonText =
      "Mean Dice against the truth: " + Format("%.3f", this->Result.MeanDice()) + " over " +
      std::to_string(this->Result.DiceLabelCount()) + " labels; " +
      std::to_string(this->Result.DifferingVoxels()) + " voxels differ.";
  }
  else
  {
    this->ComparisonText = "No truth of this target to compare with.";
  }
  this->ComparisonLabel->SetText(this->ComparisonText.c_str());
  this->EvaluateWords({ this->DifferenceButton, "configure", "-state",
                        this->Result.HasTruth() ? "normal" : "disabled" });
}

void vtkKWSegmentationViewer::SetHover(const std::string &text, const std::string &color)
{
  this->HoverText = text;
  this->HoverColor = color;
  if (this->HoverLabel)
  {
    this->HoverLabel->SetText(text.empty() ? "Point at a voxel to see its values." : text.c_str());
  }
  if (this->HoverSwatch)
  {
    // The swatch takes the colour of the frame when there is none to show.
    const std::string background =
      color.empty() ? this->HoverFrame->GetConfigurationOption("-background") : color;
    this->HoverSwatch->SetConfigurationOption("-background", background.c_str());
  }
}

/*
 * Describe --
 *   Voxel (i, j, k) is upright; the text gives the voxel as the files
 *   number it and its centre's world point, whatever order the views show
 *   it in.
 */
std::string vtkKWSegmentationViewer::Describe(int i, int j, int k, std::string &color) const
{
  const float intensity = this->Result.Image()(i, j, k);
  const std::int32_t label = this->Result.Labels()(i, j, k);
  const std::array<int, 3> stored = this->Result.StoredVoxel({ i, j, k });
  const std::array<double, 3> world = this->Result.WorldPoint({ i, j, k });
  std::string text = "Voxel (" + std::to_string(stored[0]) + ", " + std::to_string(stored[1]) +
                     ", " + std::to_string(stored[2]) + ")   (" + Format("%.2f", world[0]) +
                     ", " + Format("%.2f", world[1]) + ", " + Format("%.2f", world[2]) +
                     ") mm   intensity " + Format("%g", intensity) + "   label " +
                     std::to_string(label);
  color.clear();
  if (label != 0)
  {
    if (const LabelNameTable::Entry *entry = this->Result.Names().Find(label))
    {
      if (!entry->Name.empty())
      {
        text += " " + entry->Name;
      }
    }
    color = this->Views[0]->GetLabelColorAsHex(label);
  }
  if (this->Result.HasTruth())
  {
    const std::int32_t truth = this->Result.Truth()(i, j, k);
    text += "   truth " + std::to_string(truth);
    if (truth != label && truth != 0)
    {
      if (const LabelNameTable::Entry *entry = this->Result.Names().Find(truth))
      {
        text += " " + entry->Name;
      }
    }
  }
  return text;
}

/*
 * HoverCallback --
 *   Describes voxel (i, j, k) in the hover line with its label's colour;
 *   -1 clears the line.
 */
void vtkKWSegmentationViewer::HoverCallback(int i, int j, int k)
{
  const auto &size = this->Result.Image().Size();
  if (i < 0 || j < 0 || k < 0 || i >= size[0] || j >= size[1] || k >= size[2] ||
      this->Result.Labels().VoxelCount() == 0)
  {
    this->SetHover("", "");
    return;
  }
  std::string color;
  const std::string text = this->Describe(i, j, k, color);
  this->SetHover(text, color);
}

void vtkKWSegmentationViewer::CursorCallback(int i, int j, int k)
{
  for (vtkKWSliceView *view : this->Views)
  {
    view->SetCursorPosition(i, j, k);
  }
  this->ShowCursor();
}

void vtkKWSegmentationViewer::WindowLevelCallback(double level, double width)
{
  for (vtkKWSliceView *view : this->Views)
  {
    view->SetWindowLevel(level, width);
  }
  this->ShowWindowLevel(this->Views[0]->GetLevel(), this->Views[0]->GetWindow());
}

void vtkKWSegmentationViewer::SetOverlayOpacity(double opacity)
{
  this->OverlayOpacity = std::isfinite(opacity) ? std::min(1.0, std::max(0.0, opacity)) : 0.5;
  for (vtkKWSliceView *view : this->Views)
  {
    if (view)
    {
      view->SetOverlayOpacity(this->OverlayOpacity);
    }
  }
  if (!this->OpacityScale.empty() &&
      std::lround(std::atof(this->Script("%s get", this->OpacityScale.c_str()))) !=
        std::lround(this->OverlayOpacity * 100))
  {
    this->EvaluateWords(
      { this->OpacityScale, "set", std::to_string(std::lround(this->OverlayOpacity * 100)) });
  }
}

void vtkKWSegmentationViewer::OpacityCallback(double percent)
{
  this->SetOverlayOpacity(percent / 100.0);
}

void vtkKWSegmentationViewer::SetShowDifference(int show)
{
  this->ShowDifference = show && this->Result.HasTruth() ? 1 : 0;
  if (!this->DifferenceVariable.empty())
  {
    Tcl_SetVar(vtkKWApplication::GetMainInterp(), this->DifferenceVariable.c_str(),
               this->ShowDifference ? "1" : "0", TCL_GLOBAL_ONLY);
  }
  for (vtkKWSliceView *view : this->Views)
  {
    if (view)
    {
      view->SetShowDifference(this->ShowDifference);
    }
  }
}

void vtkKWSegmentationViewer::DifferenceCallback()
{
  const char *value = Tcl_GetVar(vtkKWApplication::GetMainInterp(),
                                 this->DifferenceVariable.c_str(), TCL_GLOBAL_ONLY);
  this->SetShowDifference(value && std::atoi(value) != 0);
}

// Hides the window; a viewer that belongs to its window is deleted once the
// event that closed it has been handled.
void vtkKWSegmentationViewer::CloseCallback()
{
  this->Withdraw();
  if (this->OwnedByWindow)
  {
    this->OwnedByWindow = 0;
    Tcl_DoWhenIdle(DeleteWhenIdle, this);
  }
}
