#ifndef vtkKWSliceView_h
#define vtkKWSliceView_h

// One slice of a volume in a Tk canvas, drawn into a Tk photo image: the
// intensities through a window (level and width), a label volume on the same
// grid overlaid in a colour per label value, and a crosshair at the cursor
// voxel. The slice is zoomed to fit the view, nearest neighbour, with the
// aspect ratio of the voxel sizes.
//
// The view takes raw voxel buffers stored x fastest, then y, then z, and
// copies none of them: a buffer must stay valid until it is replaced or the
// view is deleted.
//
// Mouse and keys: a click or a drag with the first button moves the cursor
// (and so the slices of linked views); the wheel, the arrow keys and
// Page Up/Down move through the slices; a drag with the third button, or with
// the first button and Control, changes the window (right: wider, up:
// brighter). The wheel with Control, or + and
// -, zooms about the pointer; a drag with the middle button, or with the
// first button and Shift, moves the zoomed slice; 0 or Home shows it whole.

#include "vtkKWWidget.h"

#include "LabelPalette.h"
#include "SlicePainter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class vtkKWSliceView : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWSliceView, vtkKWWidget);

public:
  static vtkKWSliceView *New();

  // The axis that the slices cut across: x (sagittal), y (coronal) or z
  // (axial). The other two are shown with the first to the right and the
  // second upwards.
  enum
  {
    OrientationSagittal = 0,
    OrientationCoronal = 1,
    OrientationAxial = 2
  };
  virtual void SetOrientation(int axis);
  int GetOrientation() const { return this->Orientation; }

  // The volume: nx*ny*nz values, voxel sizes sx, sy, sz (millimetres; a size
  // that is not positive counts as 1). Puts the cursor at the centre and the
  // window at the robust range of the intensities. Null removes the volume,
  // and with it the label volumes.
  virtual void SetImageData(const float *voxels, int nx, int ny, int nz, double sx, double sy,
                            double sz);
  // A label volume on the grid of the image; null removes it. Label 0 is
  // background and never overlaid.
  virtual void SetLabelData(const std::int32_t *labels);
  // A second label volume on the same grid, for the difference display.
  virtual void SetCompareLabelData(const std::int32_t *labels);

  // With the difference shown, the voxels where the label volume differs
  // from the second one (its truth) are painted fully opaque, and no other
  // label: TooMuchColor where the truth is background, TooLittleColor where
  // the labels are, DifferenceColor where both are labelled.
  virtual void SetShowDifference(int show);
  int GetShowDifference() const { return this->ShowDifference; }

  // The colour of a label value, each component in 0..1. A value without a
  // colour of its own gets one made from the value.
  virtual void SetLabelColor(int value, double r, double g, double b);
  virtual void RemoveAllLabelColors();
  // Returns the colour used for 'value' as "#rrggbb".
  std::string GetLabelColorAsHex(int value) const;
  // Hides the overlay of one label value, or shows it again; ShowAllLabels
  // shows every one.
  virtual void SetLabelVisibility(int value, int visible);
  int GetLabelVisibility(int value) const { return this->Palette.Visible(value) ? 1 : 0; }
  virtual void ShowAllLabels();

  // Opacity of the label overlay, cut to 0..1.
  virtual void SetOverlayOpacity(double opacity);
  double GetOverlayOpacity() const { return this->OverlayOpacity; }

  virtual void SetCrosshairVisibility(int visible);
  int GetCrosshairVisibility() const { return this->CrosshairVisibility; }

  // The cursor voxel, cut to the volume. The shown slice is the cursor's
  // index along the orientation axis.
  virtual void SetCursorPosition(int i, int j, int k);
  void GetCursorPosition(int ijk[3]) const;
  int GetSlice() const { return this->Cursor[this->Orientation]; }
  virtual void SetSlice(int slice);

  // The intensity window: values from level - width/2 to level + width/2 are
  // spread over black to white. A width that is not positive is ignored.
  virtual void SetWindowLevel(double level, double width);
  double GetLevel() const { return this->Level; }
  double GetWindow() const { return this->Width; }
  // Sets the window from the 1st to the 99th percentile of the intensities.
  virtual void ResetWindowLevel();

  // The zoom, 1 (the slice fits the view) to MaximumZoom; a new volume or
  // orientation shows the slice whole again.
  static constexpr double MaximumZoom = 32.0;
  virtual void SetZoom(double zoom);
  double GetZoom() const { return this->Zoom; }
  virtual void ResetZoom();

  // Returns 1 and the voxel under pixel (x, y) of the view, 0 when the pixel
  // shows no voxel.
  int PixelToVoxel(int x, int y, int ijk[3]) const;
  // Returns the pixel of the view at the centre of the voxel's in-plane
  // position (the slice axis is ignored), outside the photo when the voxel
  // is zoomed out of sight; -1, -1 without a volume.
  void VoxelToPixel(const int ijk[3], int *x, int *y) const;

  // The letters drawn at the middle of the view's edges, naming the world's
  // direction that lies there (such as "R" at the right edge of an axial
  // view); "" draws none at that edge. The sides are numbered as below.
  enum
  {
    LeftSide = 0,
    RightSide = 1,
    TopSide = 2,
    BottomSide = 3
  };
  virtual void SetOrientationLetters(const char *left, const char *right, const char *top,
                                     const char *bottom);
  const char *GetOrientationLetter(int side) const;
  // The colour of the letters, drawn over a black shadow.
  static constexpr const char *LetterColor = "#ffb000";

  // The photo image drawn into; "" before Create.
  const char *GetPhotoName() const { return this->PhotoName.c_str(); }

  // Commands called as "<object> <method> i j k": the hover command when the
  // pointer enters another voxel (-1 -1 -1 when it leaves the volume), the
  // cursor command when the user moves the cursor or the slice. The window
  // command is called as "<object> <method> level width" when the user drags
  // the window.
  virtual void SetHoverCommand(vtkObject *object, const char *method);
  virtual void SetCursorCommand(vtkObject *object, const char *method);
  virtual void SetWindowLevelCommand(vtkObject *object, const char *method);

  // Draws the slice now. The setters draw it once the events at hand are
  // handled ("update idletasks"), however many changes come before.
  virtual void Render();

  // Bound to the view's Tk events.
  void ConfigureCallback(int width, int height);
  void ButtonPressCallback(int x, int y);
  void MotionCallback(int x, int y);
  void LeaveCallback();
  void WindowLevelStartCallback(int x, int y);
  void WindowLevelDragCallback(int x, int y);
  void MoveSlice(int steps);
  void ZoomCallback(int x, int y, int steps);
  void PanStartCallback(int x, int y);
  void PanDragCallback(int x, int y);

  // The colours of the crosshair and of the three kinds of difference marks.
  static constexpr std::array<std::uint8_t, 3> CrosshairColor{ 0, 255, 0 };
  static constexpr std::array<std::uint8_t, 3> TooMuchColor = quilor::SlicePainter::kTooMuchColor;
  static constexpr std::array<std::uint8_t, 3> TooLittleColor =
    quilor::SlicePainter::kTooLittleColor;
  static constexpr std::array<std::uint8_t, 3> DifferenceColor =
    quilor::SlicePainter::kDifferenceColor;

protected:
  vtkKWSliceView() = default;
  ~vtkKWSliceView() override;

  void CreateWidget() override;

  // The volume axes shown across (U) and upwards (V).
  int AxisU() const;
  int AxisV() const;
  // Recomputes the photo's size, its place in the canvas and the pixel to
  // voxel maps from the view's size and the volume.
  void UpdateGeometry();
  // Puts the letters' canvas items at the edges of the canvas.
  void PlaceLetters();
  std::size_t VoxelIndex(int i, int j, int k) const;
  void ScheduleRender();
  static void RenderWhenIdle(void *clientData);
  void InvokeCommand(const std::string &command, const std::string &arguments);
  std::string MakeCallback(vtkObject *object, const char *method);

  int Orientation = OrientationAxial;
  const float *Image = nullptr;
  const std::int32_t *Labels = nullptr;
  const std::int32_t *CompareLabels = nullptr;
  std::array<int, 3> Dimensions{ 0, 0, 0 };
  std::array<double, 3> Spacing{ 1, 1, 1 };
  std::array<int, 3> Cursor{ 0, 0, 0 };
  quilor::LabelPalette Palette;
  double OverlayOpacity = 0.5;
  double Level = 0.5;
  double Width = 1.0;
  int ShowDifference = 0;
  int CrosshairVisibility = 1;
  int RenderPending = 0;

  // The canvas size and the photo's place in it.
  int ViewWidth = 256;
  int ViewHeight = 256;
  int OffsetX = 0;
  int OffsetY = 0;
  // The photo's size and which voxel each of its columns and rows shows.
  quilor::SliceRaster Raster;
  // The zoom and the centre of the part shown, in the raster's coordinates.
  double Zoom = 1.0;
  std::array<double, 2> Centre{ quilor::SlicePainter::kMiddle, quilor::SlicePainter::kMiddle };
  std::vector<std::uint8_t> Pixels;

  std::array<std::string, 4> Letters;
  std::string PhotoName;
  std::string HoverCommand;
  std::string CursorCommand;
  std::string WindowLevelCommand;
  std::array<int, 3> Hovered{ -1, -1, -1 };
  int DragX = 0;
  int DragY = 0;
  double DragLevel = 0;
  double DragWidth = 1;
};

#endif
