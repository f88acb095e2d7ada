// Measures how long a window takes to repaint an area that was covered
// and is uncovered again. Started as the launcher's engine (its arguments
// are then ignored) or on its own; reads what to do from the environment:
//
//   QUILOR_PROBE_AREA     "x y width height" of the area on the screen
//   QUILOR_PROBE_SAMPLES  how many times to cover and uncover it
//   QUILOR_PROBE_RESULT   the file to write to: one line per sample, the
//                         milliseconds from uncovering to the area showing
//                         again what it showed before, or "timeout"
//
// The area is taken as its owner draws it when the probe starts. Each
// sample maps an override-redirect window over the area, waits until the
// server shows it, unmaps it and reads the area back from the screen until
// it matches the first picture again (the owner has handled the Expose and
// drawn). Exits 0 when every sample ended in a repaint, else 1.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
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

// True when every pixel of the picture is 'pixel'.
bool AllOf(const XImage *a, unsigned long pixel)
{
  for (int y = 0; a && y < a->height; ++y)
  {
    for (int x = 0; x < a->width; ++x)
    {
      if (XGetPixel(const_cast<XImage *>(a), x, y) != pixel)
      {
        return false;
      }
    }
  }
  return a != nullptr;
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
    std::fprintf(stderr, "quilor_expose_probe: no display, result file or area\n");
    return 1;
  }

  // The cover: a window of a colour that the area does not hold.
  const int screen = DefaultScreen(display);
  const unsigned long coverPixel = WhitePixel(display, screen) ^ 0x00ff00;
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  attributes.background_pixel = coverPixel;
  Window cover = XCreateWindow(display, DefaultRootWindow(display), area.X, area.Y, area.Width,
                               area.Height, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &attributes);

  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ImagePtr drawn = Grab(display, area);

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause(20, 60);
  bool allRepainted = true;
  for (int i = 0; i < samples; ++i)
  {
    XMapRaised(display, cover);
    XSync(display, False);
    for (int wait = 0; wait < 200 && !AllOf(Grab(display, area).get(), coverPixel); ++wait)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));

    const Clock::time_point uncovered = Clock::now();
    XUnmapWindow(display, cover);
    XSync(display, False);
    const Clock::time_point deadline = uncovered + std::chrono::seconds(3);
    bool repainted = false;
    while (!repainted && Clock::now() < deadline)
    {
      repainted = Same(Grab(display, area).get(), drawn.get());
      if (!repainted)
      {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    if (repainted)
    {
      result << std::chrono::duration<double, std::milli>(Clock::now() - uncovered).count() << '\n';
    }
    else
    {
      result << "timeout\n";
      allRepainted = false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
  }
  XDestroyWindow(display, cover);
  XCloseDisplay(display);
  return allRepainted ? 0 : 1;
}
