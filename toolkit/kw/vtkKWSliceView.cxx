/*
 * Shows one slice of a float volume in a Tk canvas through a photo image, with optional label
 * overlay or difference marks, a crosshair at the cursor and four orientation letters drawn over
 * shadows. Volume and label arrays are kept as the caller's pointers, not copied, so they must
 * stay valid while set. Setters change state and call ScheduleRender, which queues one idle-time
 * Render; nothing is queued before CreateWidget has run. UpdateGeometry turns zoom, centre and
 * view size into a SliceRaster and offsets, which PixelToVoxel, VoxelToPixel, Render and the zoom
 * and pan handlers all read. The canvas bindings call the callback methods, which report through
 * the script commands made by MakeCallback.
 */
#include "vtkKWSliceView.h"

#include "vtkKWApplication.h"
#include "vtkObjectFactory.h"

#include <tk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkStandardNewMacro(vtkKWSliceView);
vtkCxxRevisionMacro(vtkKWSliceView, "$Revision: 1.0$");

namespace
{

// Returns 'text' with every '%' doubled, so that it survives the
// substitution of a Tk binding.
std::string EscapePercent(const std::string &text)
{
  std::string out;
  for (char c : text)
  {
    out += c;
    // For example "a%b" becomes "a%%b", which the binding's substitution turns back into "a%b".
    if (c == '%')
    {
      out += '%';
    }
  }
  return out;
}

std::uint8_t ToByte(double v)
{
  // Clamps to 0..1, scales and rounds to nearest, e.g. 0.5 gives 127.5 + 0.5 = 128, 1.2 gives 255
  // and -0.1 gives 0.
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

} // namespace

vtkKWSliceView::~vtkKWSliceView()
{
  // A queued idle call would otherwise run RenderWhenIdle on a view that no longer exists.
  if (this->RenderPending)
  {
    Tcl_CancelIdleCall(RenderWhenIdle, this);
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  // The photo is deleted only while the interpreter can still evaluate; the result is reset so the
  // command's output is not left behind.
  if (!this->PhotoName.empty() && interp && !Tcl_InterpDeleted(interp))
  {
    vtkKWApplication::EvaluateWordsInMainInterp({ "image", "delete", this->PhotoName });
    Tcl_ResetResult(interp);
  }
}

/*
 * CreateWidget --
 *   Makes the canvas, its photo image and the event bindings that call the
 *   view's callbacks.
 */
void vtkKWSliceView::CreateWidget()
{
  if (!this->CreateTkWidget("canvas",
                            { "-width", std::to_string(this->ViewWidth), "-height",
                              std::to_string(this->ViewHeight), "-highlightthickness", "0",
                              "-borderwidth", "0", "-background", "black", "-takefocus", "1" }))
  {
    return;
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (this->EvaluateWords({ "image", "create", "photo" }) != TCL_OK)
  {
    return;
  }
  // "image create photo" leaves the new image's name as the interpreter's result.
  this->PhotoName = Tcl_GetStringResult(interp);
  // Created at 0 0; UpdateGeometry later moves the "slice" item to the offsets that centre it.
  this->EvaluateWords({ this->WidgetName, "create", "image", "0", "0", "-anchor", "nw", "-image",
                        this->PhotoName, "-tags", "slice" });

  // Each letter is a shadow item ("shadowN", one pixel lower right) under
  // its own ("letterN").
  for (int side = 0; side < 4; ++side)
  {
    for (const char *kind : { "shadow", "letter" })
    {
      // Shadow comes first in the list, so each letter is created above its own shadow.
      const bool shadow = kind[0] == 's';
      this->EvaluateWords({ this->WidgetName, "create", "text", "0", "0", "-text",
                            this->Letters[side], "-fill", shadow ? "black" : LetterColor,
                            "-font", "TkHeadingFont", "-tags",
                            kind + std::to_string(side) });
    }
  }

  // The Tcl name goes inside binding scripts, where Tk would substitute any '%' in it.
  const std::string self = EscapePercent(this->GetTclName());
  // Tk runs only the most specific matching pattern, so the Control- and Shift- forms of button 1
  // replace plain button 1 rather than adding to it. B1-Motion calls ButtonPressCallback again, so
  // dragging keeps moving the cursor. The keys pass -1 -1 to ZoomCallback: while the photo starts
  // at or right of the canvas edge, that point lies outside it and the zoom is about the middle.
  const std::pair<const char *, std::string> bindings[] = {
    { "<Configure>", "ConfigureCallback %w %h" },
    { "<ButtonPress-1>", "ButtonPressCallback %x %y" },
    { "<B1-Motion>", "ButtonPressCallback %x %y" },
    { "<Motion>", "MotionCallback %x %y" },
    { "<Leave>", "LeaveCallback" },
    { "<ButtonPress-3>", "WindowLevelStartCallback %x %y" },
    { "<B3-Motion>", "WindowLevelDragCallback %x %y" },
    { "<Control-ButtonPress-1>", "WindowLevelStartCallback %x %y" },
    { "<Control-B1-Motion>", "WindowLevelDragCallback %x %y" },
    { "<Button-4>", "MoveSlice 1" },
    { "<Button-5>", "MoveSlice -1" },
    { "<Key-Up>", "MoveSlice 1" },
    { "<Key-Right>", "MoveSlice 1" },
    { "<Key-Prior>", "MoveSlice 1" },
    { "<Key-Down>", "MoveSlice -1" },
    { "<Key-Left>", "MoveSlice -1" },
    { "<Key-Next>", "MoveSlice -1" },
    { "<Control-Button-4>", "ZoomCallback %x %y 1" },
    { "<Control-Button-5>", "ZoomCallback %x %y -1" },
    { "<Key-plus>", "ZoomCallback -1 -1 1" },
    { "<Key-equal>", "ZoomCallback -1 -1 1" },
    { "<Key-minus>", "ZoomCallback -1 -1 -1" },
    { "<Key-0>", "ResetZoom" },
    { "<Key-Home>", "ResetZoom" },
    { "<ButtonPress-2>", "PanStartCallback %x %y" },
    { "<B2-Motion>", "PanDragCallback %x %y" },
    { "<Shift-ButtonPress-1>", "PanStartCallback %x %y" },
    { "<Shift-B1-Motion>", "PanDragCallback %x %y" },
  };
  for (const auto &binding : bindings)
  {
    // Each script is the escaped name, a space and the method with its arguments, e.g. the name
    // then "MoveSlice 1".
    this->EvaluateWords({ "bind", this->WidgetName, binding.first, self + " " + binding.second });
  }
  // Wheel events of the platforms that report them as MouseWheel; %D is a
  // multiple of 120 there.
  this->EvaluateWords(
    { "bind", this->WidgetName, "<MouseWheel>",
      "if {%D > 0} {" + self + " MoveSlice 1} else {" + self + " MoveSlice -1}" });
  // The sign of %D alone picks the direction, so each wheel event is one zoom step whatever its
  // size.
  this->EvaluateWords({ "bind", this->WidgetName, "<Control-MouseWheel>",
                        "if {%D > 0} {" + self + " ZoomCallback %x %y 1} else {" + self +
                          " ZoomCallback %x %y -1}" });
  // Focus on entering lets the arrow, zoom and Home keys reach the canvas without a click.
  this->EvaluateWords({ "bind", this->WidgetName, "<Enter>", "focus %W" });
  // Created is needed by UpdateGeometry and ScheduleRender to touch the canvas at all, so both run
  // here once it exists.
  this->UpdateGeometry();
  this->ScheduleRender();
}

void vtkKWSliceView::SetOrientation(int axis)
{
  // Out-of-range axes are clamped, e.g. 5 becomes 2. Zoom and centre are reset because they were
  // measured in the previous plane.
  this->Orientation = std::clamp(axis, 0, 2);
  this->Zoom = 1.0;
  this->Centre = { quilor::SlicePainter::kMiddle, quilor::SlicePainter::kMiddle };
  this->UpdateGeometry();
  this->ScheduleRender();
}

int vtkKWSliceView::AxisU() const
{
  return quilor::SlicePainter::AxisAcross(this->Orientation);
}

int vtkKWSliceView::AxisV() const
{
  return quilor::SlicePainter::AxisUp(this->Orientation);
}

/*
 * SetImageData --
 *   Keeps the volume, puts the cursor at its centre, sets the robust window
 *   and redraws. Forgets the label volumes when 'voxels' is null.
 */
void vtkKWSliceView::SetImageData(const float *voxels, int nx, int ny, int nz, double sx, double sy,
                                  double sz)
{
  // Any empty dimension or null pointer clears the volume and both label arrays; Spacing and
  // Cursor keep their last values.
  if (!voxels || nx <= 0 || ny <= 0 || nz <= 0)
  {
    this->Image = nullptr;
    this->Labels = nullptr;
    this->CompareLabels = nullptr;
    this->Dimensions = { 0, 0, 0 };
  }
  else
  {
    this->Image = voxels;
    this->Dimensions = { nx, ny, nz };
    const double sizes[3] = { sx, sy, sz };
    for (int a = 0; a < 3; ++a)
    {
      // A spacing that is not finite or not positive becomes 1, e.g. sz = 0 gives 1.0. The cursor
      // starts at the middle index, e.g. 5 or 4 voxels both give 2.
      this->Spacing[a] = std::isfinite(sizes[a]) && sizes[a] > 0 ? sizes[a] : 1.0;
      this->Cursor[a] = this->Dimensions[a] / 2;
    }
  }
  this->Zoom = 1.0;
  this->Centre = { quilor::SlicePainter::kMiddle, quilor::SlicePainter::kMiddle };
  // The window is reset before the geometry, and both before the render, so the first draw uses
  // the new volume's range.
  this->ResetWindowLevel();
  this->UpdateGeometry();
  this->ScheduleRender();
}

void vtkKWSliceView::SetLabelData(const std::int32_t *labels)
{
  // Labels are accepted only while a volume is set. Render passes them with the volume's
  // dimensions, so they must have its voxel count and layout.
  this->Labels = this->Image ? labels : nullptr;
  this->ScheduleRender();
}

void vtkKWSliceView::SetCompareLabelData(const std::int32_t *labels)
{
  this->CompareLabels = this->Image ? labels : nullptr;
  this->ScheduleRender();
}

void vtkKWSliceView::SetShowDifference(int show)
{
  this->ShowDifference = show ? 1 : 0;
  this->ScheduleRender();
}

void vtkKWSliceView::SetLabelColor(int value, double r, double g, double b)
{
  this->Palette.Set(value, { ToByte(r), ToByte(g), ToByte(b) });
  this->ScheduleRender();
}

void vtkKWSliceView::SetLabelVisibility(int value, int visible)
{
  this->Palette.SetVisible(value, visible != 0);
  this->ScheduleRender();
}

void vtkKWSliceView::ShowAllLabels()
{
  this->Palette.ShowAll();
  this->ScheduleRender();
}

void vtkKWSliceView::RemoveAllLabelColors()
{
  this->Palette.Clear();
  this->ScheduleRender();
}

std::string vtkKWSliceView::GetLabelColorAsHex(int value) const
{
  const auto c = this->Palette.Color(value);
  char text[8];
  // Eight bytes hold '#', six hex digits and the terminator, e.g. (255, 128, 0) gives "#ff8000".
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
  return text;
}

void vtkKWSliceView::SetOverlayOpacity(double opacity)
{
  // NaN or infinity gives 0.5; other values are clamped, e.g. 1.7 gives 1.0.
  this->OverlayOpacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.5;
  this->ScheduleRender();
}

void vtkKWSliceView::SetCrosshairVisibility(int visible)
{
  this->CrosshairVisibility = visible ? 1 : 0;
  this->ScheduleRender();
}

void vtkKWSliceView::SetCursorPosition(int i, int j, int k)
{
  const int ijk[3] = { i, j, k };
  for (int a = 0; a < 3; ++a)
  {
    // The upper bound is at least 0, so an empty volume clamps every axis to 0 instead of to -1,
    // e.g. with 10 voxels 12 becomes 9.
    this->Cursor[a] = std::clamp(ijk[a], 0, std::max(0, this->Dimensions[a] - 1));
  }
  this->ScheduleRender();
}

void vtkKWSliceView::GetCursorPosition(int ijk[3]) const
{
  std::copy(this->Cursor.begin(), this->Cursor.end(), ijk);
}

void vtkKWSliceView::SetSlice(int slice)
{
  int ijk[3];
  this->GetCursorPosition(ijk);
  // Only the coordinate along the viewing axis changes; SetCursorPosition clamps it into the
  // volume.
  ijk[this->Orientation] = slice;
  this->SetCursorPosition(ijk[0], ijk[1], ijk[2]);
}

void vtkKWSliceView::SetWindowLevel(double level, double width)
{
  // An invalid pair is ignored and the previous window stays in force.
  if (!std::isfinite(level) || !std::isfinite(width) || width <= 0)
  {
    return;
  }
  this->Level = level;
  this->Width = width;
  this->ScheduleRender();
}

/*
 * ResetWindowLevel --
 *   Sets the window from the 1st to the 99th percentile of at most about
 *   a quarter million evenly spaced voxels; a flat volume gets a width of 1
 *   around its value.
 */
void vtkKWSliceView::ResetWindowLevel()
{
  // The product is taken in size_t, so large volumes such as 2048 cubed do not overflow an int.
  const std::size_t count = static_cast<std::size_t>(this->Dimensions[0]) *
                            static_cast<std::size_t>(this->Dimensions[1]) *
                            static_cast<std::size_t>(this->Dimensions[2]);
  const auto window = quilor::SlicePainter::RobustWindow(this->Image, count);
  this->Level = window[0];
  this->Width = window[1];
  this->ScheduleRender();
}

std::size_t vtkKWSliceView::VoxelIndex(int i, int j, int k) const
{
  // x varies fastest: for dimensions (4, 3, 2) the voxel (1, 2, 1) is at (1*3 + 2)*4 + 1 = 21.
  return (static_cast<std::size_t>(k) * static_cast<std::size_t>(this->Dimensions[1]) +
          static_cast<std::size_t>(j)) *
           static_cast<std::size_t>(this->Dimensions[0]) +
         static_cast<std::size_t>(i);
}

/*
 * UpdateGeometry --
 *   Fits the slice into the view keeping the physical aspect ratio, centres
 *   the photo in the canvas and fills the column and row maps.
 */
void vtkKWSliceView::UpdateGeometry()
{
  const int u = this->AxisU(), v = this->AxisV();
  // Fit places the plane's axes in the view with zoom and centre; without a volume the raster is
  // default-constructed.
  this->Raster = this->Image ? quilor::SlicePainter::Fit(this->Dimensions[u], this->Dimensions[v],
                                                         this->Spacing[u], this->Spacing[v],
                                                         this->ViewWidth, this->ViewHeight,
                                                         this->Zoom, this->Centre[0],
                                                         this->Centre[1])
                             : quilor::SliceRaster();
  if (this->Image && this->Zoom > 1.0)
  {
    // When zoomed, the centre is read back from the raster Fit made, so later pans and zooms start
    // from what is shown.
    this->Centre = quilor::SlicePainter::Centre(this->Raster);
  }
  // Integer halving centres the photo, e.g. a view 400 wide and a raster 300 wide gives 50.
  this->OffsetX = (this->ViewWidth - this->Raster.Width) / 2;
  this->OffsetY = (this->ViewHeight - this->Raster.Height) / 2;
  // Before the canvas exists only the stored geometry changes.
  if (this->Created)
  {
    this->EvaluateWords({ this->WidgetName, "coords", "slice", std::to_string(this->OffsetX),
                          std::to_string(this->OffsetY) });
    this->PlaceLetters();
  }
}

/*
 * PlaceLetters --
 *   Puts each letter 4 pixels inside the middle of its edge of the canvas,
 *   with its shadow one pixel below and to the right.
 */
void vtkKWSliceView::PlaceLetters()
{
  const int inset = 4, w = this->ViewWidth, h = this->ViewHeight;
  // Sides are left, right, top and bottom; with anchors w, e, n and s each text lies inside its
  // edge, e.g. at 400 by 300 the right letter is anchored east at (396, 150).
  const int x[4] = { inset, w - inset, w / 2, w / 2 };
  const int y[4] = { h / 2, h / 2, inset, h - inset };
  const char *const anchors[4] = { "w", "e", "n", "s" };
  for (int side = 0; side < 4; ++side)
  {
    // Shadow first, then letter: each is raised in turn, so the letter ends above its shadow and
    // both above the slice.
    for (int shadow = 1; shadow >= 0; --shadow)
    {
      const std::string tag = (shadow ? "shadow" : "letter") + std::to_string(side);
      this->EvaluateWords({ this->WidgetName, "coords", tag, std::to_string(x[side] + shadow),
                            std::to_string(y[side] + shadow) });
      this->EvaluateWords({ this->WidgetName, "itemconfigure", tag, "-anchor", anchors[side],
                            "-text", this->Letters[side] });
      this->EvaluateWords({ this->WidgetName, "raise", tag });
    }
  }
}

void vtkKWSliceView::SetOrientationLetters(const char *left, const char *right, const char *top,
                                           const char *bottom)
{
  const char *const letters[4] = { left, right, top, bottom };
  for (int side = 0; side < 4; ++side)
  {
    // A null pointer leaves that side empty.
    this->Letters[side] = letters[side] ? letters[side] : "";
  }
  if (this->Created)
  {
    this->PlaceLetters();
  }
}

const char *vtkKWSliceView::GetOrientationLetter(int side) const
{
  return side >= 0 && side < 4 ? this->Letters[side].c_str() : "";
}

int vtkKWSliceView::PixelToVoxel(int x, int y, int ijk[3]) const
{
  // Coordinates become relative to the photo; outside it 0 is returned and 'ijk' is left
  // untouched.
  const int px = x - this->OffsetX, py = y - this->OffsetY;
  if (!this->Image || px < 0 || py < 0 || px >= this->Raster.Width || py >= this->Raster.Height)
  {
    return 0;
  }
  // The coordinate along the viewing axis stays the cursor's; the two in-plane ones come from the
  // raster's column and row maps.
  this->GetCursorPosition(ijk);
  ijk[this->AxisU()] = this->Raster.ColumnVoxel[px];
  ijk[this->AxisV()] = this->Raster.RowVoxel[py];
  return 1;
}

void vtkKWSliceView::VoxelToPixel(const int ijk[3], int *x, int *y) const
{
  const int u = this->AxisU(), v = this->AxisV();
  const int nu = this->Dimensions[u], nv = this->Dimensions[v];
  // (-1, -1) stands for no pixel.
  if (!this->Image || this->Raster.Width <= 0)
  {
    *x = *y = -1;
    return;
  }
  // Columns map the voxel centre, index + 0.5, past FirstU; rows count from the top of the plane,
  // so v is flipped to nv - 1 - index. For example FirstU 0, PixelsPerU 2 and index 3 gives
  // floor(3.5 * 2) = 7 plus OffsetX.
  const quilor::SliceRaster &r = this->Raster;
  *x = this->OffsetX +
       static_cast<int>(std::floor((std::clamp(ijk[u], 0, nu - 1) + 0.5 - r.FirstU) * r.PixelsPerU));
  *y = this->OffsetY + static_cast<int>(std::floor(
                         (nv - 1 - std::clamp(ijk[v], 0, nv - 1) + 0.5 - r.FirstW) * r.PixelsPerV));
}

void vtkKWSliceView::RenderWhenIdle(void *clientData)
{
  auto *view = static_cast<vtkKWSliceView *>(clientData);
  // The flag is cleared first, so Render's own cancel is skipped and a change made during the
  // render can queue another.
  view->RenderPending = 0;
  view->Render();
}

// Draws the slice once the events at hand are handled, however many changes
// ask for it before then.
void vtkKWSliceView::ScheduleRender()
{
  // At most one idle call is queued at a time, and none before the canvas exists.
  if (!this->RenderPending && this->Created)
  {
    this->RenderPending = 1;
    Tcl_DoWhenIdle(RenderWhenIdle, this);
  }
}

/*
 * Render --
 *   Fills the pixel buffer from the slice through the cursor (window, then
 *   overlay or difference marks, then crosshair) and puts it into the photo
 *   in one block.
 */
void vtkKWSliceView::Render()
{
  if (this->RenderPending)
  {
    // A direct call takes the place of the queued one, so the slice is not drawn twice.
    this->RenderPending = 0;
    Tcl_CancelIdleCall(RenderWhenIdle, this);
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (!this->Created || this->PhotoName.empty() || !interp)
  {
    return;
  }
  Tk_PhotoHandle photo = Tk_FindPhoto(interp, this->PhotoName.c_str());
  if (!photo)
  {
    return;
  }
  const int w = this->Raster.Width, h = this->Raster.Height;
  if (w <= 0 || h <= 0)
  {
    // With no raster the photo becomes one blank pixel instead of keeping the previous slice.
    Tk_PhotoBlank(photo);
    Tk_PhotoSetSize(interp, photo, 1, 1);
    return;
  }
  // Four bytes per pixel, red, green, blue and alpha, e.g. 300 by 200 needs 240000 bytes.
  this->Pixels.resize(static_cast<std::size_t>(w) * h * 4);
  quilor::SliceLayers layers;
  layers.Image = this->Image;
  layers.Labels = this->Labels;
  layers.Compare = this->CompareLabels;
  layers.Dimensions = this->Dimensions;
  quilor::SliceLook look;
  look.Level = this->Level;
  look.Width = this->Width;
  look.Opacity = this->OverlayOpacity;
  look.Difference = this->ShowDifference != 0;
  // The slice drawn is the one through the cursor along the viewing axis.
  quilor::SlicePainter::Paint(layers, this->Orientation, this->Cursor[this->Orientation],
                              this->Raster, look, this->Palette, this->Pixels.data());

  // The crosshair is written over the painted slice, so it sits above overlay and difference
  // marks.
  if (this->CrosshairVisibility)
  {
    int cx = 0, cy = 0;
    int cursor[3];
    this->GetCursorPosition(cursor);
    this->VoxelToPixel(cursor, &cx, &cy);
    // VoxelToPixel returns canvas coordinates; taking away the offsets gives buffer coordinates.
    cx -= this->OffsetX;
    cy -= this->OffsetY;
    auto paint = [&](int x, int y) {
      std::uint8_t *p = this->Pixels.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      std::copy(CrosshairColor.begin(), CrosshairColor.end(), p);
    };
    // The range test sits in the loop condition, so a column outside the buffer, such as -1
    // without a raster, draws nothing.
    for (int y = 0; cx >= 0 && cx < w && y < h; ++y)
    {
      paint(cx, y);
    }
    for (int x = 0; cy >= 0 && cy < h && x < w; ++x)
    {
      paint(x, cy);
    }
  }

  Tk_PhotoImageBlock block;
  block.pixelPtr = this->Pixels.data();
  block.width = w;
  block.height = h;
  // Pitch and offsets 0 to 3 describe the buffer as packed RGBA rows.
  block.pitch = w * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  // The size is set before the block is put. COMPOSITE_SET replaces pixels, alpha included,
  // instead of blending with the previous slice. A failure only clears its message.
  if (Tk_PhotoSetSize(interp, photo, w, h) != TCL_OK ||
      Tk_PhotoPutBlock(interp, photo, &block, 0, 0, w, h, TK_PHOTO_COMPOSITE_SET) != TCL_OK)
  {
    Tcl_ResetResult(interp);
  }
}

std::string vtkKWSliceView::MakeCallback(vtkObject *object, const char *method)
{
  // When CheckCreated fails the command becomes empty, and InvokeCommand then does nothing for it.
  if (!this->CheckCreated("SetCommand"))
  {
    return "";
  }
  return this->MakeObjectMethodCommand(object, method);
}

void vtkKWSliceView::SetHoverCommand(vtkObject *object, const char *method)
{
  this->HoverCommand = this->MakeCallback(object, method);
}

void vtkKWSliceView::SetCursorCommand(vtkObject *object, const char *method)
{
  this->CursorCommand = this->MakeCallback(object, method);
}

void vtkKWSliceView::SetWindowLevelCommand(vtkObject *object, const char *method)
{
  this->WindowLevelCommand = this->MakeCallback(object, method);
}

// Evaluates "<command> <arguments>" at global level when a command is set;
// a failing command leaves its message on the standard error stream.
void vtkKWSliceView::InvokeCommand(const std::string &command, const std::string &arguments)
{
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
  if (command.empty() || !interp)
  {
    return;
  }
  // The arguments are appended after one space, e.g. the command followed by "12 40 7".
  const std::string script = command + " " + arguments;
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    std::fprintf(stderr, "%s: %s\n", this->GetClassName(), Tcl_GetStringResult(interp));
  }
  // Reset on both paths, so neither a result nor an error message is left in the interpreter.
  Tcl_ResetResult(interp);
}

void vtkKWSliceView::ConfigureCallback(int width, int height)
{
  // Repeated Configure events with the same size cause no redraw; sizes below 1, such as 0, become
  // 1.
  if (width == this->ViewWidth && height == this->ViewHeight)
  {
    return;
  }
  this->ViewWidth = std::max(1, width);
  this->ViewHeight = std::max(1, height);
  this->UpdateGeometry();
  this->ScheduleRender();
}

void vtkKWSliceView::ButtonPressCallback(int x, int y)
{
  int ijk[3];
  // Focus is taken even off the photo, so keys go to this view after any click in it.
  this->Focus();
  if (!this->PixelToVoxel(x, y, ijk))
  {
    return;
  }
  this->SetCursorPosition(ijk[0], ijk[1], ijk[2]);
  this->InvokeCommand(this->CursorCommand, std::to_string(ijk[0]) + " " + std::to_string(ijk[1]) +
                                             " " + std::to_string(ijk[2]));
}

void vtkKWSliceView::MotionCallback(int x, int y)
{
  // -1 -1 -1 means the pointer is off the slice. The command runs only when the voxel changes, so
  // moving within one voxel reports once.
  std::array<int, 3> ijk{ -1, -1, -1 };
  if (!this->PixelToVoxel(x, y, ijk.data()))
  {
    ijk = { -1, -1, -1 };
  }
  if (ijk == this->Hovered)
  {
    return;
  }
  this->Hovered = ijk;
  this->InvokeCommand(this->HoverCommand, std::to_string(ijk[0]) + " " + std::to_string(ijk[1]) +
                                            " " + std::to_string(ijk[2]));
}

void vtkKWSliceView::LeaveCallback()
{
  // A point left of and above the canvas, reported like any other move off the slice.
  this->MotionCallback(-1, -1);
}

void vtkKWSliceView::WindowLevelStartCallback(int x, int y)
{
  // The start values are kept because each drag step is measured from them, not from the last
  // step.
  this->DragX = x;
  this->DragY = y;
  this->DragLevel = this->Level;
  this->DragWidth = this->Width;
}

// A pixel of drag changes the width (right: wider) and the level (up:
// lower, so brighter) by 1/200 of the width the drag started with.
void vtkKWSliceView::WindowLevelDragCallback(int x, int y)
{
  // For a starting width of 400 the step is 2: 10 pixels right gives width 420 and 5 pixels down
  // gives level +10. The width never drops below a thousandth of the starting one, here 0.4.
  const double step = this->DragWidth / 200.0;
  const double width = std::max(this->DragWidth * 1e-3, this->DragWidth + (x - this->DragX) * step);
  const double level = this->DragLevel + (y - this->DragY) * step;
  this->SetWindowLevel(level, width);
  char text[64];
  // Reports the values actually kept, since SetWindowLevel may reject the pair; %.17g prints each
  // double with enough digits to read back the same value.
  std::snprintf(text, sizeof text, "%.17g %.17g", this->Level, this->Width);
  this->InvokeCommand(this->WindowLevelCommand, text);
}

void vtkKWSliceView::MoveSlice(int steps)
{
  if (!this->Image)
  {
    return;
  }
  const int before = this->GetSlice();
  this->SetSlice(before + steps);
  // Clamping at the first or last slice leaves it unchanged, and then nothing is reported.
  if (this->GetSlice() != before)
  {
    this->InvokeCommand(this->CursorCommand, std::to_string(this->Cursor[0]) + " " +
                                               std::to_string(this->Cursor[1]) + " " +
                                               std::to_string(this->Cursor[2]));
  }
}

void vtkKWSliceView::SetZoom(double zoom)
{
  // Zoom stays between 1 and MaximumZoom; NaN or infinity gives 1.
  this->Zoom = std::isfinite(zoom) ? std::clamp(zoom, 1.0, MaximumZoom) : 1.0;
  this->UpdateGeometry();
  this->ScheduleRender();
}

void vtkKWSliceView::ResetZoom()
{
  // The centre is set first, so SetZoom's UpdateGeometry already fits around the middle.
  this->Centre = { quilor::SlicePainter::kMiddle, quilor::SlicePainter::kMiddle };
  this->SetZoom(1.0);
}

/*
 * ZoomCallback --
 *   Zooms in (steps > 0) or out by a quarter per step about the pixel
 *   (x, y) of the view, or about the view's centre when it shows no voxel:
 *   the point of the slice under it stays where it is while the view is
 *   filled.
 */
void vtkKWSliceView::ZoomCallback(int x, int y, int steps)
{
  if (!this->Image || steps == 0)
  {
    return;
  }
  const quilor::SliceRaster &r = this->Raster;
  int px = x - this->OffsetX, py = y - this->OffsetY;
  if (px < 0 || py < 0 || px >= r.Width || py >= r.Height)
  {
    px = r.Width / 2;
    py = r.Height / 2;
  }
  // The pointed-at point in slice units: the pixel's centre, over pixels per unit, past the first
  // shown position.
  const double pointU = r.FirstU + (px + 0.5) / r.PixelsPerU;
  const double pointW = r.FirstW + (py + 0.5) / r.PixelsPerV;
  const auto centre = quilor::SlicePainter::Centre(r);
  const double before = this->Zoom;
  // Each step multiplies by 1.25, e.g. from 2 one step in gives 2.5 and one step out gives 1.6,
  // then clamped.
  const double after = std::clamp(before * std::pow(1.25, steps), 1.0, MaximumZoom);
  const double shrink = before / after;
  // Pixels per unit grow by after/before, so the centre's distance from the point shrinks by
  // before/after to keep the point under the pointer, e.g. point 10, centre 20, zoom 2 to 2.5: 10
  // + 10*0.8 = 18.
  this->Centre = { pointU + (centre[0] - pointU) * shrink, pointW + (centre[1] - pointW) * shrink };
  this->SetZoom(after);
}

void vtkKWSliceView::PanStartCallback(int x, int y)
{
  this->DragX = x;
  // Only the position is kept; the centre is read from the raster at each drag step.
  this->DragY = y;
}

// Moves the shown part with the pointer, so the slice follows the drag.
void vtkKWSliceView::PanDragCallback(int x, int y)
{
  if (!this->Image)
  {
    return;
  }
  const auto centre = quilor::SlicePainter::Centre(this->Raster);
  // Pixels over pixels per unit give slice units; 10 pixels right at 2 per unit moves the centre 5
  // units left, so the content follows the pointer.
  this->Centre = { centre[0] - (x - this->DragX) / this->Raster.PixelsPerU,
                   centre[1] - (y - this->DragY) / this->Raster.PixelsPerV };
  // Each motion is measured from the previous one.
  this->DragX = x;
  this->DragY = y;
  this->UpdateGeometry();
  // The centre is read back after fitting, also at zoom 1, so a drag past the slice's edge does
  // not build up an offset that later drags must undo.
  this->Centre = quilor::SlicePainter::Centre(this->Raster);
  this->ScheduleRender();
}
