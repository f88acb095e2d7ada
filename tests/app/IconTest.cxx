// The icon drawn by code: a ring from yellow at the top to blue at the
// bottom, clear in the middle and in the corners, with dark marks.

#include "QUILORIcon.h"

#include <gtest/gtest.h>

namespace
{
struct Pixel
{
  int R, G, B, A;
};

Pixel At(const std::vector<unsigned char> &p, int size, int x, int y)
{
  const unsigned char *q = &p[(static_cast<size_t>(y) * size + x) * 4];
  return { q[0], q[1], q[2], q[3] };
}
} // namespace

TEST(Icon, RingShadesFromYellowToBlue)
{
  for (int size : { 16, 32, 48, 256 })
  {
    std::vector<unsigned char> p = QUILORIcon::Render(size);
    ASSERT_EQ(p.size(), static_cast<size_t>(size) * size * 4);
    int c = size / 2;
    // Top of the ring, a little off the vertical where a mark stands.
    int ring = static_cast<int>(size * 0.12);
    Pixel top = At(p, size, c + size / 7, ring);
    Pixel bottom = At(p, size, c + size / 7, size - 1 - ring);
    EXPECT_GT(top.R, top.B) << size;
    EXPECT_GT(top.G, top.B) << size;
    EXPECT_GT(bottom.B, bottom.R) << size;
    EXPECT_EQ(At(p, size, c, c).A, 0) << "the centre is clear";
    EXPECT_EQ(At(p, size, 0, 0).A, 0) << "the corners are clear";

    int dark = 0;
    for (int i = 0; i < size * size; ++i)
    {
      if (p[i * 4 + 3] > 200 && p[i * 4] < 90 && p[i * 4 + 1] < 90 && p[i * 4 + 2] < 90)
      {
        ++dark;
      }
    }
    EXPECT_GE(dark, 8) << "eight dark marks at size " << size;
  }
}
