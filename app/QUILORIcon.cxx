// QUILORIcon: the program icon drawn by code at any size.
#include "QUILORIcon.h"

#include <algorithm>
#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;

const double kInnerRadius = 0.56;
const double kOuterRadius = 0.96;
// A mark is a wedge whose base lies on the outer edge and whose tip points
// to the centre.
const double kMarkTipRadius = 0.62;
const double kMarkHalfWidth = 10.0 * kPi / 180.0;

struct Color
{
  double R, G, B;
};

const Color kTop = { 255, 214, 10 };
const Color kBottom = { 28, 84, 214 };
const Color kMark = { 36, 36, 48 };

// Returns true when the point (u, v), in [-1, 1] with v growing downwards,
// lies in one of the eight marks.
bool InMark(double r, double u, double v)
{
  if (r < kMarkTipRadius || r > kOuterRadius)
  {
    return false;
  }
  double angle = std::atan2(v, u);
  double step = kPi / 4.0;
  double nearest = std::round(angle / step) * step;
  double off = std::fabs(angle - nearest);
  double width = kMarkHalfWidth * (r - kMarkTipRadius) / (kOuterRadius - kMarkTipRadius);
  return off <= width;
}
} // namespace

std::vector<unsigned char> QUILORIcon::Render(int size)
{
  const int samples = 4;
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
  {
    for (int x = 0; x < size; ++x)
    {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < samples; ++sy)
      {
        for (int sx = 0; sx < samples; ++sx)
        {
          double u = 2.0 * (x + (sx + 0.5) / samples) / size - 1.0;
          double v = 2.0 * (y + (sy + 0.5) / samples) / size - 1.0;
          double radius = std::sqrt(u * u + v * v);
          if (radius < kInnerRadius || radius > kOuterRadius)
          {
            continue;
          }
          Color c;
          if (InMark(radius, u, v))
          {
            c = kMark;
          }
          else
          {
            double t = std::clamp((v + 1.0) / 2.0, 0.0, 1.0);
            c = { kTop.R + (kBottom.R - kTop.R) * t, kTop.G + (kBottom.G - kTop.G) * t,
                  kTop.B + (kBottom.B - kTop.B) * t };
          }
          r += c.R;
          g += c.G;
          b += c.B;
          covered += 1;
        }
      }
      unsigned char *p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      if (covered > 0)
      {
        p[0] = static_cast<unsigned char>(std::lround(r / covered));
        p[1] = static_cast<unsigned char>(std::lround(g / covered));
        p[2] = static_cast<unsigned char>(std::lround(b / covered));
        p[3] = static_cast<unsigned char>(std::lround(255.0 * covered / (samples * samples)));
      }
    }
  }
  return pixels;
}
