// The result viewer on real Tk, over a small study written by the test: the
// hover line names the label from the study's table, the difference display
// marks exactly the voxels where the segmentation and the truth differ, and
// files that cannot be shown give a message in the window, never a Tk error.

#include "RootFrameEnvironment.h"
#include "ScratchDirectory.h"
#include "StudyFiles.h"
#include "TkSession.h"
#include "vtkKWApplication.h"
#include "vtkKWFrame.h"
#include "vtkKWLabelTable.h"
#include "vtkKWSegmentationViewer.h"
#include "vtkKWSliceView.h"

#include <gtest/gtest.h>
#include <nifti1_io.h>
#include <tk.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

vtkKWApplication *App = nullptr;
vtkKWFrame *Root = nullptr;

// Background errors are collected instead of shown in a dialog.
const ::testing::Environment *const Environment =
  ::testing::AddGlobalTestEnvironment(new RootFrameEnvironment(
    "SegmentationViewerTest", App, Root, "proc bgerror {message} {lappend ::bgerrors $message}\n"
    "proc ::t_withText {text w} {\n"
    "  if {![catch {$w cget -text} t] && $t eq $text} {return $w}\n"
    "  foreach c [winfo children $w] {\n"
    "    if {[set found [::t_withText $text $c]] ne {}} {return $found}\n"
    "  }\n"
    "}"));

std::string Tk(const std::vector<std::string> &words)
{
  return EvalWords(App, words);
}

const std::array<int, 3> kSize{ 5, 4, 3 };

std::size_t Index(int i, int j, int k)
{
  return (static_cast<std::size_t>(k) * kSize[1] + j) * kSize[0] + i;
}

// Labels of the segmentation: 1 for i < 2, 2 for i > 2, else 0.
int SegmentationLabel(int i, int, int)
{
  return i < 2 ? 1 : i > 2 ? 2 : 0;
}

// The truth differs at three voxels.
int TruthLabel(int i, int j, int k)
{
  if (i == 4 && j == 0 && k == 0)
    return 0;
  if (i == 2 && j == 1 && k == 1)
    return 1;
  if (i == 0 && j == 3 && k == 2)
    return 2;
  return SegmentationLabel(i, j, k);
}

std::vector<double> Volume(const std::function<double(int, int, int)> &value)
{
  std::vector<double> values(static_cast<std::size_t>(kSize[0]) * kSize[1] * kSize[2]);
  for (int k = 0; k < kSize[2]; ++k)
    for (int j = 0; j < kSize[1]; ++j)
      for (int i = 0; i < kSize[0]; ++i)
        values[Index(i, j, k)] = value(i, j, k);
  return values;
}

class SegmentationViewerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Scratch = std::make_unique<quilor::ScratchDirectory>();
    Study = Scratch->Folder();
    std::filesystem::create_directory(Study + "/truth");
    const std::array<double, 3> spacing{ 1, 1, 2 };
    WriteAnalyzePair(Study + "/02_cbq_000.hdr", kSize, spacing, DT_FLOAT32,
                     Volume([](int i, int j, int k) { return i + 10 * j + 100 * k; }));
    WriteAnalyzePair(Study + "/02_seg_000.hdr", kSize, spacing, DT_UINT8,
                     Volume(SegmentationLabel));
    WriteAnalyzePair(Study + "/truth/02_seg_000.hdr", kSize, spacing, DT_UINT8, Volume(TruthLabel));
    WriteTextFile(Study + "/labels.tbl", "# aal\n1 Precentral_L\n2 Frontal Sup R\n");
    WriteTextFile(Study + "/label_colors.tbl", "1 255 0 0\n");
    Tk({ "set", "::bgerrors", "" });
  }

  void TearDown() override
  {
    if (Viewer)
    {
      Viewer->Delete();
    }
    Tk({ "update" });
    EXPECT_EQ(Tk({ "set", "::bgerrors" }), "");
    Scratch.reset();
  }

  // Makes, fills and shows a viewer; returns what LoadSegmentation did.
  int Show(const std::string &header)
  {
    Viewer = vtkKWSegmentationViewer::New();
    Viewer->SetApplication(App);
    Viewer->Create();
    const int loaded = Viewer->LoadSegmentation(header.c_str());
    Viewer->Display();
    Tk({ "update" });
    return loaded;
  }

  // Moves the pointer over the stored voxel 'ijk' in view 'v' (its slice
  // set to the voxel's) and returns the hover line. The views show the
  // transverse Analyze pairs upright, x (stored to the left) to the right.
  std::string HoverOver(int v, const std::array<int, 3> &ijk)
  {
    vtkKWSliceView *view = Viewer->GetSliceView(v);
    const std::array<int, 3> upright{ kSize[0] - 1 - ijk[0], ijk[1], ijk[2] };
    view->SetCursorPosition(upright[0], upright[1], upright[2]);
    int x = 0, y = 0;
    view->VoxelToPixel(upright.data(), &x, &y);
    Tk({ "event", "generate", view->GetWidgetName(), "<Motion>", "-x", std::to_string(x), "-y",
         std::to_string(y) });
    Tk({ "update" });
    return Viewer->GetHoverText();
  }

  std::unique_ptr<quilor::ScratchDirectory> Scratch;
  std::string Study;
  vtkKWSegmentationViewer *Viewer = nullptr;
};

TEST_F(SegmentationViewerTest, HoverLineNamesTheLabelFromTheTable)
{
  ASSERT_EQ(Show(Study + "/02_seg_000.hdr"), 1) << Viewer->GetMessageText();
  struct Case
  {
    int View;
    std::array<int, 3> Voxel;
    std::string Expected;
    std::string Color;
  } cases[] = {
    { 0,
      { 0, 0, 1 },
      "Voxel (0, 0, 1)   (0.00, 0.00, 2.00) mm   intensity 100   label 1 Precentral_L   truth 1",
      "#ff0000" },
    { 1, { 4, 2, 2 }, "Voxel (4, 2, 2)   (-4.00, 2.00, 4.00) mm   intensity 224   label 2 Frontal Sup R   truth 2", "" },
    { 2, { 2, 1, 1 }, "Voxel (2, 1, 1)   (-2.00, 1.00, 2.00) mm   intensity 112   label 0   truth 1 Precentral_L", "" },
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(HoverOver(c.View, c.Voxel), c.Expected);
    if (!c.Color.empty())
    {
      EXPECT_EQ(Viewer->GetHoverColor(), c.Color);
    }
  }
  // Label 2 has no colour in the table: the swatch shows the overlay's.
  HoverOver(0, { 4, 2, 1 });
  EXPECT_EQ(Viewer->GetHoverColor(), Viewer->GetSliceView(0)->GetLabelColorAsHex(2));
  // Label 0 has no swatch; leaving the view clears the line.
  HoverOver(0, { 2, 2, 1 });
  EXPECT_EQ(std::string(Viewer->GetHoverColor()), "");
  Tk({ "event", "generate", Viewer->GetSliceView(0)->GetWidgetName(), "<Leave>" });
  Tk({ "update" });
  EXPECT_EQ(std::string(Viewer->GetHoverText()), "");
}

TEST_F(SegmentationViewerTest, WithoutATableTheHoverLineGivesValuesOnly)
{
  std::filesystem::remove(Study + "/labels.tbl");
  std::filesystem::remove(Study + "/label_colors.tbl");
  ASSERT_EQ(Show(Study + "/02_seg_000.hdr"), 1);
  EXPECT_EQ(HoverOver(0, { 0, 0, 1 }), "Voxel (0, 0, 1)   (0.00, 0.00, 2.00) mm   intensity 100   label 1   truth 1");
}

// Returns the path of the first checkbutton below 'path'.
std::string FindCheckbutton(const std::string &path)
{
  Tk({ "proc", "::findCheckbutton", "w",
       "foreach c [winfo children $w] {if {[winfo class $c] eq {Checkbutton}} {return $c}; "
       "set f [findCheckbutton $c]; if {$f ne {}} {return $f}}; return {}" });
  return Tk({ "::findCheckbutton", path });
}

TEST_F(SegmentationViewerTest, DifferenceToggleMarksExactlyTheDifferingVoxels)
{
  ASSERT_EQ(Show(Study + "/02_seg_000.hdr"), 1);
  EXPECT_EQ(std::string(Viewer->GetComparisonText()),
            "Mean Dice against the truth: 0.958 over 2 labels; 3 voxels differ.");
  const std::string button = FindCheckbutton(Viewer->GetWidgetName());
  ASSERT_NE(button, "");
  EXPECT_EQ(Tk({ button, "cget", "-state" }), "normal");

  std::set<const std::array<std::uint8_t, 3> *> kinds;
  for (bool shown : { true, false })
  {
    Tk({ button, "invoke" });
    Tk({ "update" });
    ASSERT_EQ(Viewer->GetShowDifference(), shown ? 1 : 0);
    int marked = 0;
    for (int v = 0; v < 3; ++v)
    {
      vtkKWSliceView *view = Viewer->GetSliceView(v);
      view->SetCrosshairVisibility(0);
      const int axis = view->GetOrientation();
      for (int slice = 0; slice < kSize[axis]; ++slice)
      {
        view->SetSlice(slice);
        Tk({ "update", "idletasks" });
        Tk_PhotoHandle photo =
          Tk_FindPhoto(vtkKWApplication::GetMainInterp(), view->GetPhotoName());
        Tk_PhotoImageBlock block;
        Tk_PhotoGetImage(photo, &block);
        const std::string coords = Tk({ view->GetWidgetName(), "coords", "slice" });
        const int ox = std::stoi(coords), oy = std::stoi(coords.substr(coords.find(' ') + 1));
        for (int y = 0; y < block.height; ++y)
          for (int x = 0; x < block.width; ++x)
          {
            int ijk[3];
            ASSERT_TRUE(view->PixelToVoxel(x + ox, y + oy, ijk));
            const unsigned char *p = block.pixelPtr + y * block.pitch + x * block.pixelSize;
            // The view shows the stored x mirrored (see HoverOver).
            const int i = kSize[0] - 1 - ijk[0];
            const int result = SegmentationLabel(i, ijk[1], ijk[2]);
            const int truth = TruthLabel(i, ijk[1], ijk[2]);
            // Each kind of difference has its own colour.
            const std::array<std::uint8_t, 3> *mark =
              !shown || result == truth ? nullptr
              : truth == 0              ? &vtkKWSliceView::TooMuchColor
              : result == 0             ? &vtkKWSliceView::TooLittleColor
                                        : &vtkKWSliceView::DifferenceColor;
            const auto is = [&](const std::array<std::uint8_t, 3> &c) {
              return p[block.offset[0]] == c[0] && p[block.offset[1]] == c[1] &&
                     p[block.offset[2]] == c[2];
            };
            const bool painted = is(vtkKWSliceView::TooMuchColor) ||
                                 is(vtkKWSliceView::TooLittleColor) ||
                                 is(vtkKWSliceView::DifferenceColor);
            ASSERT_EQ(painted, mark != nullptr)
              << "view " << v << " voxel " << ijk[0] << "," << ijk[1] << "," << ijk[2];
            if (mark)
            {
              ASSERT_TRUE(is(*mark)) << "voxel " << ijk[0] << "," << ijk[1] << "," << ijk[2];
              kinds.insert(mark);
            }
            marked += painted;
          }
      }
    }
    EXPECT_EQ(marked > 0, shown);
  }
  EXPECT_EQ(kinds.size(), 3u);
}

// The label table lists each label with its name and volume, sorts by a
// heading's click, and hides labels in every view: by a double click, by
// "Show only selected" and back with "Show all".
TEST_F(SegmentationViewerTest, LabelTableListsVolumesAndHidesLabels)
{
  ASSERT_EQ(Show(Study + "/02_seg_000.hdr"), 1) << Viewer->GetMessageText();
  vtkKWLabelTable *table = Viewer->GetLabelTable();
  ASSERT_NE(table, nullptr);
  const std::string tree = table->GetTreeName();
  // Labels 1 and 2 each hold 2 x 4 x 3 voxels of 2 mm³, 23 of them as in
  // the truth, which holds 24 of each too.
  EXPECT_EQ(Tk({ tree, "children", "" }), "label1 label2");
  EXPECT_EQ(Tk({ tree, "item", "label1", "-values" }), "\u2713 Precentral_L 24 48.0 0.958");
  EXPECT_EQ(Tk({ tree, "item", "label2", "-values" }), "\u2713 {Frontal Sup R} 24 48.0 0.958");
  EXPECT_EQ(Tk({ tree, "item", "label1", "-text" }), "1");

  // A click on Label's heading turns the order round; one on Name sorts by name.
  Tk({ "eval", Tk({ tree, "heading", "#0", "-command" }) });
  EXPECT_EQ(Tk({ tree, "children", "" }), "label2 label1");
  Tk({ "eval", Tk({ tree, "heading", "name", "-command" }) });
  EXPECT_EQ(Tk({ tree, "children", "" }), "label2 label1"); // "Frontal" before "Precentral"

  // The opaque overlay shows label 1 red at voxel (0, 0, 0) until it is hidden.
  vtkKWSliceView *axial = Viewer->GetSliceView(0);
  Viewer->SetOverlayOpacity(1.0);
  const auto red = [&] {
    return axial->GetLabelVisibility(1) && Viewer->GetSliceView(2)->GetLabelVisibility(1);
  };
  EXPECT_TRUE(red());
  Tk({ tree, "selection", "set", "label1" });
  Tk({ "focus", "-force", tree });
  Tk({ "update" });
  Tk({ "event", "generate", tree, "<KeyPress-space>" });
  Tk({ "update" });
  EXPECT_FALSE(red());
  EXPECT_EQ(Tk({ tree, "item", "label1", "-values" }), "{} Precentral_L 24 48.0 0.958");
  EXPECT_EQ(axial->GetLabelVisibility(2), 1);

  Tk({ tree, "selection", "set", "label2" });
  table->ShowOnlySelected();
  EXPECT_EQ(axial->GetLabelVisibility(1), 0);
  EXPECT_EQ(axial->GetLabelVisibility(2), 1);
  Tk({ tree, "selection", "set", "label1" });
  table->ShowOnlySelected();
  EXPECT_EQ(axial->GetLabelVisibility(1), 1);
  EXPECT_EQ(axial->GetLabelVisibility(2), 0);
  table->ShowAll();
  EXPECT_EQ(axial->GetLabelVisibility(2), 1);

  // A hidden label leaves the grey of its voxels in the picture; the view
  // shows the stored x mirrored (see HoverOver), so stored voxel (0, 0, 0)
  // of label 1 is the view's (4, 0, 0).
  axial->SetCrosshairVisibility(0);
  axial->SetSlice(0);
  table->SetLabelVisibility(1, 0);
  Tk({ "update", "idletasks" });
  int x = 0, y = 0;
  const int ijk[3] = { kSize[0] - 1, 0, 0 };
  axial->VoxelToPixel(ijk, &x, &y);
  const std::string coords = Tk({ axial->GetWidgetName(), "coords", "slice" });
  const int ox = std::stoi(coords), oy = std::stoi(coords.substr(coords.find(' ') + 1));
  Tk_PhotoHandle photo = Tk_FindPhoto(vtkKWApplication::GetMainInterp(), axial->GetPhotoName());
  Tk_PhotoImageBlock block;
  Tk_PhotoGetImage(photo, &block);
  const unsigned char *p = block.pixelPtr + (y - oy) * block.pitch + (x - ox) * block.pixelSize;
  EXPECT_EQ(p[block.offset[0]], p[block.offset[1]]) << "label 1 still painted";
}

// The letters at each view's edges, the views' slice numbers and the
// cursor line's millimetres, for NIfTI-1 headers whose sform flips x and z,
// and one that turns the grid and stores it in sagittal slices.
TEST_F(SegmentationViewerTest, LettersSlicesAndMillimetresFollowTheHeader)
{
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  struct Case
  {
    const char *Name;
    std::array<std::array<double, 4>, 3> Sform;
    // Titles with the cursor at the centre, then after the axial view moves
    // one slice down and a click on its upright voxel (1, 1).
    std::array<std::string, 3> Titles;
    std::array<std::string, 3> MovedTitles;
    std::string Cursor; // the cursor line's start after the click
    bool Turned;
  };
  const Case cases[] = {
    // Upright (x, y, z) is stored (4 - x, y, 2 - z); the centre (2, 2, 1)
    // is stored (2, 2, 1); the click's upright (1, 1, 0) is stored (3, 1,
    // 2), at 10 - 6, -20 + 3, 30 - 8.
    { "x and z flipped",
      { { { -2, 0, 0, 10 }, { 0, 3, 0, -20 }, { 0, 0, -4, 30 } } },
      { "Axial: slice 1 (k 0\u20132)", "Coronal: slice 2 (j 0\u20133)",
        "Sagittal: slice 2 (i 0\u20134)" },
      { "Axial: slice 2 (k 0\u20132)", "Coronal: slice 1 (j 0\u20133)",
        "Sagittal: slice 3 (i 0\u20134)" },
      "Cursor: Voxel (3, 1, 2)   (4.00, -17.00, 22.00) mm", false },
    // k runs to the right, i mostly to the back and j mostly up, turned by
    // 30 degrees about x: upright (x, y, z) is stored (4 - y, z, x), the
    // upright grid 3 x 5 x 4 with its centre (1, 2, 2) stored (2, 2, 1);
    // the click's upright (1, 1, 1) is stored (3, 1, 1), at (1, -3c - s,
    // -3s + c).
    { "sagittal and turned",
      { { { 0, 0, 1, 0 }, { -c, -s, 0, 0 }, { -s, c, 0, 0 } } },
      { "Axial: slice 2 (j 0\u20133)", "Coronal: slice 2 (i 0\u20134)",
        "Sagittal: slice 1 (k 0\u20132)" },
      { "Axial: slice 1 (j 0\u20133)", "Coronal: slice 3 (i 0\u20134)",
        "Sagittal: slice 1 (k 0\u20132)" },
      "Cursor: Voxel (3, 1, 1)   (1.00, -3.10, -0.63) mm", true },
  };
  const std::array<int, 3> stored{ 5, 4, 3 };
  const std::vector<double> values(60, 1.0);
  const char *const expectedLetters[3][4] = {
    { "L", "R", "A", "P" }, { "L", "R", "S", "I" }, { "P", "A", "S", "I" }
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.Name);
    WriteNiftiPair(Study + "/05_cbq_000.hdr", stored, k.Sform, DT_INT16, values);
    WriteNiftiPair(Study + "/05_seg_000.hdr", stored, k.Sform, DT_UINT8, values);
    ASSERT_EQ(Show(Study + "/05_seg_000.hdr"), 1) << Viewer->GetMessageText();
    for (int v = 0; v < 3; ++v)
    {
      vtkKWSliceView *view = Viewer->GetSliceView(v);
      const std::string canvas = view->GetWidgetName();
      for (int side = 0; side < 4; ++side)
      {
        EXPECT_STREQ(view->GetOrientationLetter(side), expectedLetters[v][side])
          << "view " << v << " side " << side;
        EXPECT_EQ(Tk({ canvas, "itemcget", "letter" + std::to_string(side), "-text" }),
                  expectedLetters[v][side]);
      }
      // The right letter stands at the right edge, the top one at the top.
      const std::string right = Tk({ canvas, "bbox", "letter1" });
      EXPECT_GT(std::stoi(right), std::stoi(Tk({ "winfo", "width", canvas })) * 3 / 4);
      const std::string top = Tk({ canvas, "bbox", "letter2" });
      EXPECT_LT(std::stoi(top.substr(top.find(' ') + 1)), 20);
      EXPECT_EQ(Viewer->GetViewTitle(v), k.Titles[v]) << "view " << v;
    }
    EXPECT_EQ(std::string(Viewer->GetMessageText()).find("turned by up to 30.0\u00b0") !=
                std::string::npos,
              k.Turned)
      << Viewer->GetMessageText();

    vtkKWSliceView *axial = Viewer->GetSliceView(0);
    axial->MoveSlice(-1);
    Tk({ "update" });
    int x = 0, y = 0;
    const int voxel[3] = { 1, 1, axial->GetSlice() };
    axial->VoxelToPixel(voxel, &x, &y);
    Tk({ "event", "generate", axial->GetWidgetName(), "<ButtonPress-1>", "-x", std::to_string(x),
         "-y", std::to_string(y) });
    Tk({ "update" });
    int cursor[3];
    Viewer->GetSliceView(2)->GetCursorPosition(cursor);
    EXPECT_EQ(std::vector<int>(cursor, cursor + 3), std::vector<int>(voxel, voxel + 3));
    EXPECT_EQ(std::string(Viewer->GetCursorText()).rfind(k.Cursor, 0), 0u)
      << Viewer->GetCursorText();
    for (int v = 0; v < 3; ++v)
    {
      EXPECT_EQ(Viewer->GetViewTitle(v), k.MovedTitles[v]) << "view " << v;
    }
    Viewer->Delete();
    Viewer = nullptr;
  }
}

// The window's line follows a drag with Control and the first button in
// any view, every view takes the same window, and Reset window brings back
// the one the viewer opened with.
TEST_F(SegmentationViewerTest, WindowLineFollowsADragAndResets)
{
  ASSERT_EQ(Show(Study + "/02_seg_000.hdr"), 1) << Viewer->GetMessageText();
  vtkKWSliceView *coronal = Viewer->GetSliceView(1);
  const double level = coronal->GetLevel(), width = coronal->GetWindow();
  const std::string opened = Viewer->GetWindowLevelText();
  char expected[128];
  std::snprintf(expected, sizeof expected, "Window: level %.6g, width %.6g", level, width);
  EXPECT_EQ(opened, expected);

  const std::string canvas = coronal->GetWidgetName();
  // The state's bits: 4 Control, 256 the first button.
  Tk({ "event", "generate", canvas, "<Control-ButtonPress-1>", "-x", "20", "-y", "20",
       "-state", "4" });
  Tk({ "event", "generate", canvas, "<Motion>", "-x", "60", "-y", "10", "-state", "260" });
  Tk({ "update" });
  EXPECT_DOUBLE_EQ(coronal->GetWindow(), width + 40 * width / 200);
  EXPECT_DOUBLE_EQ(coronal->GetLevel(), level - 10 * width / 200);
  for (int v : { 0, 2 })
  {
    EXPECT_DOUBLE_EQ(Viewer->GetSliceView(v)->GetWindow(), coronal->GetWindow());
    EXPECT_DOUBLE_EQ(Viewer->GetSliceView(v)->GetLevel(), coronal->GetLevel());
  }
  std::snprintf(expected, sizeof expected, "Window: level %.6g, width %.6g", coronal->GetLevel(),
                coronal->GetWindow());
  EXPECT_EQ(std::string(Viewer->GetWindowLevelText()), expected);
  // The drag did not move the cursor, as a plain click would.
  int cursor[3];
  coronal->GetCursorPosition(cursor);
  EXPECT_EQ(std::vector<int>(cursor, cursor + 3),
            std::vector<int>({ kSize[0] / 2, kSize[1] / 2, kSize[2] / 2 }));

  const std::string reset = Tk({ "::t_withText", "Reset window", Viewer->GetWidgetName() });
  ASSERT_NE(reset, "");
  Tk({ reset, "invoke" });
  Tk({ "update" });
  EXPECT_EQ(std::string(Viewer->GetWindowLevelText()), opened);
  for (int v = 0; v < 3; ++v)
  {
    EXPECT_DOUBLE_EQ(Viewer->GetSliceView(v)->GetWindow(), width);
    EXPECT_DOUBLE_EQ(Viewer->GetSliceView(v)->GetLevel(), level);
  }
}

// The third button on a row of the label table opens its menu: "Show only
// this label" leaves that label alone in every view, "Show all" brings the
// others back.
TEST_F(SegmentationViewerTest, RowMenuShowsOnlyThisLabel)
{
  ASSERT_EQ(Show(Study + "/02_seg_000.hdr"), 1) << Viewer->GetMessageText();
  vtkKWLabelTable *table = Viewer->GetLabelTable();
  const std::string tree = table->GetTreeName();
  Tk({ tree, "see", "label2" });
  Tk({ "update" });
  const std::string box = Tk({ tree, "bbox", "label2" });
  ASSERT_NE(box, "");
  const int x = std::stoi(box) + 5, y = std::stoi(box.substr(box.find(' ') + 1)) + 3;
  Tk({ "event", "generate", tree, "<ButtonPress-3>", "-x", std::to_string(x), "-y",
       std::to_string(y), "-rootx", "0", "-rooty", "0" });
  Tk({ "update" });
  const std::string menu = table->GetRowMenuName();
  EXPECT_EQ(Tk({ tree, "selection" }), "label2");
  EXPECT_EQ(Tk({ menu, "entrycget", "0", "-label" }), "Show only this label");
  EXPECT_EQ(Tk({ menu, "entrycget", "1", "-label" }), "Hide this label");
  Tk({ menu, "invoke", "0" });
  Tk({ menu, "unpost" });
  Tk({ "update" });
  for (int v = 0; v < 3; ++v)
  {
    EXPECT_EQ(Viewer->GetSliceView(v)->GetLabelVisibility(1), 0);
    EXPECT_EQ(Viewer->GetSliceView(v)->GetLabelVisibility(2), 1);
  }
  Tk({ menu, "invoke", "Show all" });
  Tk({ "update" });
  EXPECT_EQ(Viewer->GetSliceView(0)->GetLabelVisibility(1), 1);
}

TEST_F(SegmentationViewerTest, FilesThatCannotBeShownGiveAMessage)
{
  struct Case
  {
    const char *What;
    std::function<void(const std::string &)> Spoil;
    std::string Header;
    std::vector<std::string> Expected;
  } cases[] = {
    { "missing image",
      [](const std::string &s) { std::filesystem::remove(s + "/02_cbq_000.img"); },
      "/02_seg_000.hdr",
      { "02_cbq_000.img", "does not exist" } },
    { "truncated segmentation",
      [](const std::string &s) { std::filesystem::resize_file(s + "/02_seg_000.img", 10); },
      "/02_seg_000.hdr",
      { "02_seg_000.img", "too short" } },
    { "missing segmentation",
      [](const std::string &) {},
      "/03_seg_000.hdr",
      { "03_cbq_000.hdr", "does not exist" } },
    { "other grid",
      [](const std::string &s) {
        WriteAnalyzePair(s + "/02_seg_000.hdr", { 5, 4, 2 }, { 1, 1, 2 }, DT_UINT8, {});
      },
      "/02_seg_000.hdr",
      { "02_seg_000.hdr", "(5 x 4 x 2) is not the grid of its image", "(5 x 4 x 3)" } },
    { "not a segmentation",
      [](const std::string &s) { std::filesystem::copy_file(s + "/02_seg_000.hdr", s + "/02.hdr"); },
      "/02.hdr",
      { "02.hdr: not a segmentation or an image of a study" } },
    { "damaged header",
      [](const std::string &s) { WriteTextFile(s + "/02_seg_000.hdr", "not a header"); },
      "/02_seg_000.hdr",
      { "02_seg_000.hdr" } },
  };
  // Each case on a study of its own, with a viewer of its own.
  for (const Case &c : cases)
  {
    SetUp();
    c.Spoil(Study);
    EXPECT_EQ(Show(Study + c.Header), 0) << c.What;
    const std::string message = Viewer->GetMessageText();
    for (const std::string &part : c.Expected)
    {
      EXPECT_NE(message.find(part), std::string::npos) << c.What << ": " << message;
    }
    EXPECT_EQ(Tk({ "image", "width", Viewer->GetSliceView(0)->GetPhotoName() }), "1") << c.What;
    // Pointing at the empty views and toggling the difference do no harm.
    Tk({ "event", "generate", Viewer->GetSliceView(0)->GetWidgetName(), "<Motion>", "-x", "20",
         "-y", "20" });
    Viewer->SetShowDifference(1);
    EXPECT_EQ(Viewer->GetShowDifference(), 0);
    TearDown();
    Viewer = nullptr;
  }
}

TEST_F(SegmentationViewerTest, ABrokenTruthIsNotedAndNotCompared)
{
  std::filesystem::resize_file(Study + "/truth/02_seg_000.img", 7);
  ASSERT_EQ(Show(Study + "/02_seg_000.hdr"), 1);
  const std::string message = Viewer->GetMessageText();
  EXPECT_NE(message.find("truth/02_seg_000.img: the image file is too short"), std::string::npos)
    << message;
  EXPECT_EQ(std::string(Viewer->GetComparisonText()), "No truth of this target to compare with.");
  EXPECT_EQ(Tk({ FindCheckbutton(Viewer->GetWidgetName()), "cget", "-state" }), "disabled");
}

TEST_F(SegmentationViewerTest, OpenShowsAWindowThatGoesWhenClosed)
{
  vtkKWSegmentationViewer::Open(App, Study + "/02_seg_000.hdr");
  vtkKWSegmentationViewer::Open(App, Study + "/09_seg_000.hdr");
  Tk({ "update" });
  const std::string viewers = Tk({ "vtkKWSegmentationViewer", "ListInstances" });
  ASSERT_EQ(Tk({ "llength", viewers }), "2") << viewers;
  std::vector<std::string> names = { Tk({ "lindex", viewers, "0" }),
                                     Tk({ "lindex", viewers, "1" }) };
  std::string messages;
  for (const std::string &name : names)
  {
    EXPECT_EQ(Tk({ "wm", "state", Tk({ name, "GetWidgetName" }) }), "normal");
    messages += Tk({ name, "GetMessageText" }) + "\n";
  }
  EXPECT_NE(messages.find("02_seg_000.hdr over 02_cbq_000.hdr, 5 x 4 x 3 voxels of 1 x 1 x 2 mm."),
            std::string::npos)
    << messages;
  EXPECT_NE(messages.find("09_cbq_000.hdr: the file does not exist."), std::string::npos)
    << messages;
  for (const std::string &name : names)
  {
    const std::string path = Tk({ name, "GetWidgetName" });
    Tk({ "wm", "protocol", path, "WM_DELETE_WINDOW" });
    Tk({ "eval", Tk({ "wm", "protocol", path, "WM_DELETE_WINDOW" }) });
    Tk({ "update" });
    EXPECT_EQ(Tk({ "winfo", "exists", path }), "0");
  }
  EXPECT_EQ(Tk({ "vtkKWSegmentationViewer", "ListInstances" }), "");
}

} // namespace
