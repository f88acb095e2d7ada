// Tests of the montage of a segmentation, its PNG file, and the quality-control
// page opened in headless Chromium.

#include "EngineError.h"
#include "PngFile.h"
#include "QualityPage.h"
#include "ResultMontage.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace quilor;

namespace
{

constexpr Rgb kRed{ 255, 0, 0 };

// A 40^3 head: a ball of intensity 100 in a background of 0, with a label 5
// cube in its middle.
constexpr GridSize kHeadSize = { 40, 40, 40 };

struct Head
{
  Volume<float> Image{ kHeadSize, 0.0f };
  Volume<std::int32_t> Labels{ kHeadSize, 0 };
  ImageGeometry Geometry;

  explicit Head(int labelHalfSide = 6)
  {
    for (int z = 0; z < 40; ++z)
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
          const int dx = x - 20, dy = y - 20, dz = z - 20;
          if (dx * dx + dy * dy + dz * dz < 16 * 16)
          {
            Image(x, y, z) = 100.0f;
          }
          if (std::abs(dx) < labelHalfSide && std::abs(dy) < labelHalfSide &&
              std::abs(dz) < labelHalfSide)
          {
            Labels(x, y, z) = 5;
          }
        }
  }
};

std::size_t CountPixels(const std::vector<std::uint8_t> &rgba, const Rgb &color, int tolerance = 0)
{
  std::size_t count = 0;
  for (std::size_t n = 0; n + 3 < rgba.size(); n += 4)
  {
    if (std::abs(rgba[n] - color[0]) <= tolerance && std::abs(rgba[n + 1] - color[1]) <= tolerance &&
        std::abs(rgba[n + 2] - color[2]) <= tolerance)
    {
      ++count;
    }
  }
  return count;
}

// Returns the RGBA pixels of a PNG file, with its size, read with libpng.
std::vector<std::uint8_t> ReadPng(const std::string &path, int &width, int &height)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> pixels;
  if (png_image_begin_read_from_file(&image, path.c_str()))
  {
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
      pixels.clear();
    }
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  png_image_free(&image);
  return pixels;
}

// Returns what a command wrote on standard output.
std::string Output(const std::string &command)
{
  std::string out;
  if (FILE *pipe = popen(command.c_str(), "r"))
  {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
      out.append(buffer, n);
    }
    pclose(pipe);
  }
  return out;
}

// The headless Chromium command line for a page, with a fresh profile in
// profile; as root Chromium starts only without its sandbox.
std::string Chromium(const std::string &profile, const std::string &what)
{
  return std::string("chromium --headless --disable-gpu --disable-quic --no-first-run "
                     "--disable-background-networking --disable-component-update --disable-sync ") +
         (geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir=" + profile + " " + what +
         " 2>/dev/null";
}

} // namespace

// The slices cut through the labels, the labels carry their colour and the
// head its outline; nothing is drawn for a grid that does not match.
TEST(ResultMontageTest, SlicesShowTheLabelsAndTheOutlineOfTheHead)
{
  const Head head;
  for (int axis = 0; axis < 3; ++axis)
  {
    for (const int slice : ResultMontage::SliceIndices(head.Labels, axis))
    {
      EXPECT_GT(slice, 20 - 6) << axis;
      EXPECT_LT(slice, 20 + 6) << axis;
    }
  }
  LabelPalette palette;
  palette.Set(5, kRed);
  const auto picture = ResultMontage::Draw(head.Image, head.Labels, head.Geometry, palette);
  EXPECT_EQ(picture.Width, 5 * ResultMontage::kTile + 4 * 2);
  EXPECT_EQ(picture.Height, 3 * ResultMontage::kTile + 2 * 2);
  // Half-opaque red over the white of the head.
  const std::size_t labelled = CountPixels(picture.Rgba, { 255, 128, 128 }, 2);
  const std::size_t outline = CountPixels(picture.Rgba, ResultMontage::kOutlineColor);
  // 15 slices through a 11-voxel cube at 4 pixels per voxel.
  EXPECT_GT(labelled, 15u * 40 * 40);
  EXPECT_GT(outline, 15u * 300);

  const Volume<std::int32_t> other({ 20, 40, 40 }, 0);
  const auto blank = ResultMontage::Draw(head.Image, other, head.Geometry, palette);
  EXPECT_EQ(CountPixels(blank.Rgba, ResultMontage::kOutlineColor), 0u);
}

TEST(PngFileTest, WrittenPixelsReadBackUnchanged)
{
  ScratchDirectory dir;
  std::vector<std::uint8_t> pixels(3 * 2 * 4);
  for (std::size_t n = 0; n < pixels.size(); ++n)
  {
    pixels[n] = static_cast<std::uint8_t>(n * 10);
  }
  PngFile::Write(dir.Path() + "a.png", pixels, 3, 2);
  int width = 0, height = 0;
  EXPECT_EQ(ReadPng(dir.Path() + "a.png", width, height), pixels);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_THROW(PngFile::Write(dir.Path() + "missing/b.png", pixels, 3, 2), EngineError);
}

// The page as Chromium shows it: a section per target, the montage drawn,
// and the failed ones marked with their reasons.
TEST(QualityPageTest, BrowserShowsEveryTargetAndMarksTheFailedOnes)
{
  ScratchDirectory study;
  const std::string dir = study.Path();
  const Head good, shrunk(3);
  LabelPalette palette;
  QualityPage::WriteTarget(dir, "t1", good.Image, good.Labels, good.Geometry, palette,
                           { 10, 10, "a1 0.612, a2 0.640" });
  QualityPage::WriteTarget(dir, "t2", good.Image, good.Labels, good.Geometry, palette,
                           { 3, 10, "a1 0.212 (not aligned: too little similarity)" });
  QualityPage::WriteTarget(dir, "t3", shrunk.Image, shrunk.Labels, shrunk.Geometry, palette,
                           { 10, 10, "a1 <0.7>" });
  ScratchDirectory::WriteFile(dir + "labels.tbl", "5 Caudate & putamen\n");
  LabelNameTable names;
  std::string problem;
  ASSERT_TRUE(names.Read(dir, problem)) << problem;
  const auto volumes = [](const Head &head) {
    return LabelVolumes::Measure(head.Labels, head.Geometry);
  };
  const std::string page =
    QualityPage::Write(dir,
                       { { "t1", volumes(good), "sub-01 <pilot>" }, { "t2", volumes(good) },
                         { "t3", volumes(shrunk) }, { "t4", {} } },
                       names);
  EXPECT_EQ(page, dir + "qc/index.html");

  const std::string dom = Output(Chromium(dir + "profile", "--dump-dom file://" + page));
  ASSERT_NE(dom.find("<h1>"), std::string::npos) << "Chromium showed nothing: " << dom;
  EXPECT_NE(dom.find("<section id=\"target-t1\">"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<h2>t1 <span class=\"subject\">sub-01 &lt;pilot&gt;</span></h2>"),
            std::string::npos)
    << dom;
  EXPECT_NE(dom.find("<h2>t2</h2>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<section id=\"target-t2\" class=\"look\">"), std::string::npos) << dom;
  EXPECT_NE(dom.find("fewer than half of the atlases were aligned"), std::string::npos);
  EXPECT_NE(dom.find("<section id=\"target-t3\" class=\"look\">"), std::string::npos) << dom;
  EXPECT_NE(dom.find("the labelled volume is far from the study's median"), std::string::npos);
  EXPECT_NE(dom.find("<section id=\"target-t4\" class=\"look\">"), std::string::npos) << dom;
  EXPECT_NE(dom.find("the segmentation is empty"), std::string::npos);
  EXPECT_NE(dom.find("Atlases kept: 3 of 10."), std::string::npos);
  EXPECT_NE(dom.find("a1 &lt;0.7&gt;"), std::string::npos);
  EXPECT_NE(dom.find("Caudate &amp; putamen"), std::string::npos);
  EXPECT_NE(dom.find("<img src=\"t1.png\""), std::string::npos);

  // The montages are drawn: the head outline's colour is on the screen.
  const std::string shot = dir + "shot.png";
  Output(Chromium(dir + "profile", "--window-size=1000,1400 --screenshot=" + shot + " file://" +
                                     page));
  int width = 0, height = 0;
  const auto pixels = ReadPng(shot, width, height);
  ASSERT_FALSE(pixels.empty()) << "no screenshot";
  EXPECT_GT(CountPixels(pixels, ResultMontage::kOutlineColor, 8), 1000u);
}
