// Measures the time from a progress line written by the engine to the
// launcher's gauge showing it. Started as the launcher's engine (its
// arguments are then ignored); reads what to do from the environment:
//
//   QUILOR_PROBE_AREA     "x y width height" of the gauge on the screen
//   QUILOR_PROBE_SAMPLES  how many progress lines to write
//   QUILOR_PROBE_RESULT   the file to write to: one line per sample, the
//                         milliseconds from writing the line to the area
//                         changing, or "timeout"
//
// Each sample writes a progress line whose value is above the last one's
// to the standard output, then reads the area back from the screen
// until it differs from the picture taken just before. Exits 0 when every
// sample was drawn, else 1.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

struct ImageDeleter
{
  void operator()(XImage *image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

struct Area
{
  int X = 0, Y = 0;
  unsigned Width = 0, Height = 0;
};

ImagePtr Grab(Display *display, const Area &area)
{
  return ImagePtr(XGetImage(display, DefaultRootWindow(display), area.X, area.Y, area.Width,
                            area.Height, AllPlanes, ZPixmap));
}

// True when both pictures hold the same pixels.
bool Same(const XImage *a, const XImage *b)
{
  if (!a || !b || a->width != b->width || a->height != b->height ||
      a->bits_per_pixel != b->bits_per_pixel)
  {
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(a->width) * a->bits_per_pixel / 8;
  for (int y = 0; y < a->height; ++y)
  {
    if (std::memcmp(a->data + y * a->bytes_per_line, b->data + y * b->bytes_per_line, rowBytes) !=
        0)
    {
      return false;
    }
  }
  return true;
}

const char *Getenv(const char *name)
{
  const char *value = std::getenv(name);
  return value ? value : "";
}

} // namespace

int main()
{
  Area area;
  std::istringstream(Getenv("QUILOR_PROBE_AREA")) >> area.X >> area.Y >> area.Width >> area.Height;
  const int samples = std::max(1, std::atoi(Getenv("QUILOR_PROBE_SAMPLES")));
  std::ofstream result(Getenv("QUILOR_PROBE_RESULT"));
  Display *display = XOpenDisplay(nullptr);
  if (!display || !result || area.Width == 0 || area.Height == 0)
  {
    std::fprintf(stderr, "quilor_progress_probe: no display, result file or area\n");
    return 1;
  }
  std::printf("<filter-start><filter-name>Probe</filter-name><filter-comment>Timing the "
              "gauge</filter-comment></filter-start>\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  bool allDrawn = true;
  for (int i = 0; i < samples; ++i)
  {
    ImagePtr before = Grab(display, area);
    // Rising values, since the gauge covers the whole study and never moves back.
    const double fraction = static_cast<double>(i + 1) / (samples + 1);
    const Clock::time_point written = Clock::now();
    std::printf("<filter-progress>%.4f</filter-progress>\n", fraction);
    std::fflush(stdout);
    const Clock::time_point deadline = written + std::chrono::seconds(3);
    bool drawn = false;
    while (!drawn && Clock::now() < deadline)
    {
      drawn = !Same(Grab(display, area).get(), before.get());
      if (!drawn)
      {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    if (drawn)
    {
      result << std::chrono::duration<double, std::milli>(Clock::now() - written).count() << '\n';
    }
    else
    {
      result << "timeout\n";
      allDrawn = false;
    }
    // Let the gauge settle before the next picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  XCloseDisplay(display);
  return allDrawn ? 0 : 1;
}
