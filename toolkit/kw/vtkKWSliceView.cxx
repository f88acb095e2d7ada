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
    if (c == '%')
    {
      out += '%';
    }
  }
  return out;
}

std::uint8_t ToByte(double v)
{
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

} // namespace

vtkKWSliceView::~vtkKWSliceView()
{
  if (this->RenderPending)
  {
    Tcl_CancelIdleCall(RenderWhenIdle, this);
  }
  Tcl_Interp *interp = vtkKWApplication::GetMainInterp();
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
  this->PhotoName = Tcl_GetStringResult(interp);
  this->EvaluateWords({ this->WidgetName, "create", "image", "0", "0", "-anchor", "nw", "-image",
                        this->PhotoName, "-tags", "slice" });

  const std::string self = EscapePercent(this->GetTclName());
  const std::pair<const char *, std::string> bindings[] = {
    { "<Configure>", "ConfigureCallback %w %h" },
    { "<ButtonPress-1>", "ButtonPressCallback %x %y" },
    { "<B1-Motion>", "ButtonPressCallback %x %y" },
    { "<Motion>", "MotionCallback %x %y" },
    { "<Leave>", "LeaveCallback" },
    { "<ButtonPress-3>", "WindowLevelStartCallback %x %y" },
    { "<B3-Motion>", "WindowLevelDragCallback %x %y" },
    { "<Button-4>", "MoveSlice 1" },
    { "<Button-5>", "MoveSlice -1" },
    { "<Key-Up>", "MoveSlice 1" },
    { "<Key-Right>", "MoveSlice 1" },
    { "<Key-Prior>", "MoveSlice 1" },
    { "<Key-Down>", "MoveSlice -1" },
    { "<Key-Left>", "MoveSlice -1" },
    { "<Key-Next>", "MoveSlice -1" },
  };
  for (const auto &binding : bindings)
  {
    this->EvaluateWords({ "bind", this->WidgetName, binding.first, self + " " + binding.second });
  }
  // Wheel events of the platforms that report them as MouseWheel; %D is a
  // multiple of 120 there.
  this->EvaluateWords(
    { "bind", this->WidgetName, "<MouseWheel>",
      "if {%D > 0} {" + self + " MoveSlice 1} else {" + self + " MoveSlice -1}" });
  this->EvaluateWords({ "bind", this->WidgetName, "<Enter>", "focus %W" });
  this->UpdateGeometry();
  this->ScheduleRender();
}

void vtkKWSliceView::SetOrientation(int axis)
{
  this->Orientation = std::clamp(axis, 0, 2);
  this->UpdateGeometry();
  this->ScheduleRender();
}

int vtkKWSliceView::AxisU() const
{
  return this->Orientation == OrientationSagittal ? 1 : 0;
}

int vtkKWSliceView::AxisV() const
{
  return this->Orientation == OrientationAxial ? 1 : 2;
}

/*
 * SetImageData --
 *   Keeps the volume, puts the cursor at its centre, sets the robust window
 *   and redraws. Forgets the label volumes when 'voxels' is null.
 */
void vtkKWSliceView::SetImageData(const float *voxels, int nx, int ny, int nz, double sx, double sy,
                                  double sz)
{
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
      this->Spacing[a] = std::isfinite(sizes[a]) && sizes[a] > 0 ? sizes[a] : 1.0;
      this->Cursor[a] = this->Dimensions[a] / 2;
    }
  }
  this->ResetWindowLevel();
  this->UpdateGeometry();
  this->ScheduleRender();
}

void vtkKWSliceView::SetLabelData(const std::int32_t *labels)
{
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
  this->Colors[value] = { ToByte(r), ToByte(g), ToByte(b) };
  this->ScheduleRender();
}

void vtkKWSliceView::RemoveAllLabelColors()
{
  this->Colors.clear();
  this->ScheduleRender();
}

/*
 * ColorOf --
 *   Returns the colour set for 'value', else one of well-spread hues picked
 *   by the value (golden-ratio steps around the colour circle).
 */
std::array<std::uint8_t, 3> vtkKWSliceView::ColorOf(std::int32_t value) const
{
  auto found = this->Colors.find(value);
  if (found != this->Colors.end())
  {
    return found->second;
  }
  double hue =
    std::fmod(static_cast<double>(static_cast<std::uint32_t>(value)) * 0.618033988749895, 1.0) *
    6.0;
  const int sector = static_cast<int>(hue) % 6;
  const double f = hue - std::floor(hue);
  const double v = 0.95, s = 0.75;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double rgb[6][3] = { { v, t, p }, { q, v, p }, { p, v, t },
                             { p, q, v }, { t, p, v }, { v, p, q } };
  return { ToByte(rgb[sector][0]), ToByte(rgb[sector][1]), ToByte(rgb[sector][2]) };
}

std::string vtkKWSliceView::GetLabelColorAsHex(int value) const
{
  const auto c = this->ColorOf(value);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
  return text;
}

void vtkKWSliceView::SetOverlayOpacity(double opacity)
{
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
  ijk[this->Orientation] = slice;
  this->SetCursorPosition(ijk[0], ijk[1], ijk[2]);
}

void vtkKWSliceView::SetWindowLevel(double level, double width)
{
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
  const std::size_t count = static_cast<std::size_t>(this->Dimensions[0]) *
                            static_cast<std::size_t>(this->Dimensions[1]) *
                            static_cast<std::size_t>(this->Dimensions[2]);
  if (!this->Image || count == 0)
  {
    this->Level = 0.5;
    this->Width = 1.0;
    return;
  }
  const std::size_t stride = std::max<std::size_t>(1, count / 262144);
  std::vector<float> sample;
  sample.reserve(count / stride + 1);
  for (std::size_t n = 0; n < count; n += stride)
  {
    if (std::isfinite(this->Image[n]))
    {
      sample.push_back(this->Image[n]);
    }
  }
  if (sample.empty())
  {
    this->Level = 0.5;
    this->Width = 1.0;
    return;
  }
  const std::size_t low = (sample.size() - 1) / 100;
  const std::size_t high = (sample.size() - 1) * 99 / 100;
  std::nth_element(sample.begin(), sample.begin() + low, sample.end());
  const double lo = sample[low];
  std::nth_element(sample.begin(), sample.begin() + high, sample.end());
  const double hi = sample[high];
  this->Level = (lo + hi) / 2;
  this->Width = hi > lo ? hi - lo : 1.0;
}

std::size_t vtkKWSliceView::VoxelIndex(int i, int j, int k) const
{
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
  const int nu = this->Dimensions[u], nv = this->Dimensions[v];
  if (!this->Image || nu <= 0 || nv <= 0 || this->ViewWidth <= 0 || this->ViewHeight <= 0)
  {
    this->PhotoWidth = this->PhotoHeight = 0;
    this->ColumnVoxel.clear();
    this->RowVoxel.clear();
  }
  else
  {
    const double extentU = nu * this->Spacing[u], extentV = nv * this->Spacing[v];
    const double scale = std::min(this->ViewWidth / extentU, this->ViewHeight / extentV);
    this->PhotoWidth =
      std::clamp(static_cast<int>(std::floor(extentU * scale + 1e-6)), 1, this->ViewWidth);
    this->PhotoHeight =
      std::clamp(static_cast<int>(std::floor(extentV * scale + 1e-6)), 1, this->ViewHeight);
    this->ColumnVoxel.resize(this->PhotoWidth);
    for (int x = 0; x < this->PhotoWidth; ++x)
    {
      this->ColumnVoxel[x] =
        std::min(nu - 1, static_cast<int>(static_cast<long long>(x) * nu / this->PhotoWidth));
    }
    this->RowVoxel.resize(this->PhotoHeight);
    for (int y = 0; y < this->PhotoHeight; ++y)
    {
      this->RowVoxel[y] =
        nv - 1 -
        std::min(nv - 1, static_cast<int>(static_cast<long long>(y) * nv / this->PhotoHeight));
    }
  }
  this->OffsetX = (this->ViewWidth - this->PhotoWidth) / 2;
  this->OffsetY = (this->ViewHeight - this->PhotoHeight) / 2;
  if (this->Created)
  {
    this->EvaluateWords({ this->WidgetName, "coords", "slice", std::to_string(this->OffsetX),
                          std::to_string(this->OffsetY) });
  }
}

int vtkKWSliceView::PixelToVoxel(int x, int y, int ijk[3]) const
{
  const int px = x - this->OffsetX, py = y - this->OffsetY;
  if (!this->Image || px < 0 || py < 0 || px >= this->PhotoWidth || py >= this->PhotoHeight)
  {
    return 0;
  }
  this->GetCursorPosition(ijk);
  ijk[this->AxisU()] = this->ColumnVoxel[px];
  ijk[this->AxisV()] = this->RowVoxel[py];
  return 1;
}

void vtkKWSliceView::VoxelToPixel(const int ijk[3], int *x, int *y) const
{
  const int u = this->AxisU(), v = this->AxisV();
  const int nu = this->Dimensions[u], nv = this->Dimensions[v];
  if (!this->Image || this->PhotoWidth <= 0)
  {
    *x = *y = -1;
    return;
  }
  *x = this->OffsetX +
       static_cast<int>(std::floor((std::clamp(ijk[u], 0, nu - 1) + 0.5) * this->PhotoWidth / nu));
  *y = this->OffsetY + static_cast<int>(std::floor((nv - 1 - std::clamp(ijk[v], 0, nv - 1) + 0.5) *
                                                   this->PhotoHeight / nv));
}

void vtkKWSliceView::RenderWhenIdle(void *clientData)
{
  auto *view = static_cast<vtkKWSliceView *>(clientData);
  view->RenderPending = 0;
  view->Render();
}

// Draws the slice once the events at hand are handled, however many changes
// ask for it before then.
void vtkKWSliceView::ScheduleRender()
{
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
  const int w = this->PhotoWidth, h = this->PhotoHeight;
  if (w <= 0 || h <= 0)
  {
    Tk_PhotoBlank(photo);
    Tk_PhotoSetSize(interp, photo, 1, 1);
    return;
  }
  this->Pixels.resize(static_cast<std::size_t>(w) * h * 4);
  const int u = this->AxisU(), v = this->AxisV();
  const double low = this->Level - this->Width / 2;
  const double gain = 255.0 / this->Width;
  const double alpha = this->OverlayOpacity;
  const bool difference = this->ShowDifference && this->Labels && this->CompareLabels;
  const std::int32_t *labels = this->Labels;
  std::int32_t lastLabel = 0;
  std::array<std::uint8_t, 3> lastColor = this->ColorOf(0);

  // Voxel index steps along U and V: the slice is a strided walk.
  std::size_t stride[3] = { 1, static_cast<std::size_t>(this->Dimensions[0]),
                            static_cast<std::size_t>(this->Dimensions[0]) *
                              static_cast<std::size_t>(this->Dimensions[1]) };
  std::size_t base =
    static_cast<std::size_t>(this->Cursor[this->Orientation]) * stride[this->Orientation];
  std::uint8_t *out = this->Pixels.data();
  for (int y = 0; y < h; ++y)
  {
    const std::size_t row = base + static_cast<std::size_t>(this->RowVoxel[y]) * stride[v];
    for (int x = 0; x < w; ++x, out += 4)
    {
      const std::size_t n = row + static_cast<std::size_t>(this->ColumnVoxel[x]) * stride[u];
      const double value = this->Image[n];
      const double g = std::isfinite(value) ? std::clamp((value - low) * gain, 0.0, 255.0) : 0.0;
      double r = g, gr = g, b = g;
      if (difference)
      {
        if (labels[n] != this->CompareLabels[n])
        {
          r = DifferenceColor[0];
          gr = DifferenceColor[1];
          b = DifferenceColor[2];
        }
      }
      else if (labels && labels[n] != 0 && alpha > 0)
      {
        if (labels[n] != lastLabel)
        {
          lastLabel = labels[n];
          lastColor = this->ColorOf(lastLabel);
        }
        r += alpha * (lastColor[0] - r);
        gr += alpha * (lastColor[1] - gr);
        b += alpha * (lastColor[2] - b);
      }
      out[0] = static_cast<std::uint8_t>(r + 0.5);
      out[1] = static_cast<std::uint8_t>(gr + 0.5);
      out[2] = static_cast<std::uint8_t>(b + 0.5);
      out[3] = 255;
    }
  }

  if (this->CrosshairVisibility)
  {
    int cx = 0, cy = 0;
    int cursor[3];
    this->GetCursorPosition(cursor);
    this->VoxelToPixel(cursor, &cx, &cy);
    cx -= this->OffsetX;
    cy -= this->OffsetY;
    auto paint = [&](int x, int y) {
      std::uint8_t *p = this->Pixels.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      std::copy(CrosshairColor.begin(), CrosshairColor.end(), p);
    };
    for (int y = 0; y < h; ++y)
    {
      paint(cx, y);
    }
    for (int x = 0; x < w; ++x)
    {
      paint(x, cy);
    }
  }

  Tk_PhotoImageBlock block;
  block.pixelPtr = this->Pixels.data();
  block.width = w;
  block.height = h;
  block.pitch = w * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  if (Tk_PhotoSetSize(interp, photo, w, h) != TCL_OK ||
      Tk_PhotoPutBlock(interp, photo, &block, 0, 0, w, h, TK_PHOTO_COMPOSITE_SET) != TCL_OK)
  {
    Tcl_ResetResult(interp);
  }
}

std::string vtkKWSliceView::MakeCallback(vtkObject *object, const char *method)
{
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
  const std::string script = command + " " + arguments;
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    std::fprintf(stderr, "%s: %s\n", this->GetClassName(), Tcl_GetStringResult(interp));
  }
  Tcl_ResetResult(interp);
}

void vtkKWSliceView::ConfigureCallback(int width, int height)
{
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
  this->MotionCallback(-1, -1);
}

void vtkKWSliceView::WindowLevelStartCallback(int x, int y)
{
  this->DragX = x;
  this->DragY = y;
  this->DragLevel = this->Level;
  this->DragWidth = this->Width;
}

// A pixel of drag changes the width (right: wider) and the level (up:
// lower, so brighter) by 1/200 of the width the drag started with.
void vtkKWSliceView::WindowLevelDragCallback(int x, int y)
{
  const double step = this->DragWidth / 200.0;
  const double width = std::max(this->DragWidth * 1e-3, this->DragWidth + (x - this->DragX) * step);
  const double level = this->DragLevel + (y - this->DragY) * step;
  this->SetWindowLevel(level, width);
  char text[64];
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
  if (this->GetSlice() != before)
  {
    this->InvokeCommand(this->CursorCommand, std::to_string(this->Cursor[0]) + " " +
                                               std::to_string(this->Cursor[1]) + " " +
                                               std::to_string(this->Cursor[2]));
  }
}
