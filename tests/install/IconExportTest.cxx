// The icons of the desktop entry: the PNG files that quilor_icon_export
// writes hold exactly the pixels that QUILORIcon draws for the window, and
// the scalable SVG, drawn by librsvg, shows the same ring.

#include "QUILORIcon.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <png.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// An RGBA image as read back from a PNG file.
struct Picture
{
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Pixels;
};

// Returns the PNG file at 'path' as straight RGBA pixels; Width is 0 when
// the file cannot be read.
Picture ReadPNG(const fs::path &path)
{
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
  {
    return picture;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
  {
    png_image_free(&image);
    return picture;
  }
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Pixels = std::move(pixels);
  return picture;
}

// Returns the exit status of the command line 'command', run by the shell.
int RunShell(const std::string &command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path &path)
{
  return "'" + path.string() + "'";
}

class IconExport : public ::testing::Test
{
protected:
  // The exporter makes the output folder itself.
  void SetUp() override { folder_ = fs::path(scratch_.Path()) / "icons"; }

  // Runs the exporter with 'arguments' after the output folder.
  int Export(const std::string &arguments)
  {
    return RunShell(std::string(QUILOR_ICON_EXPORT) + " " + Quoted(folder_) + " " + arguments +
                    " 2>/dev/null");
  }

  fs::path Icon(int size) const
  {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    return folder_ / name / "apps" / "quilor-gui.png";
  }

  const quilor::ScratchDirectory scratch_;
  fs::path folder_;
};

TEST_F(IconExport, WritesTheDrawnPixelsAtEverySize)
{
  ASSERT_EQ(Export("16 32 48 256 7"), 0);
  for (int size : { 16, 32, 48, 256, 7 })
  {
    Picture picture = ReadPNG(Icon(size));
    ASSERT_EQ(picture.Width, size);
    ASSERT_EQ(picture.Height, size);
    EXPECT_TRUE(picture.Pixels == QUILORIcon::Render(size)) << size << " pixels";
  }
}

TEST_F(IconExport, RefusesWrongSizes)
{
  for (const char *size : { "0", "-16", "1025", "16px", "", "abc" })
  {
    EXPECT_EQ(Export(std::string("'") + size + "'"), 2) << '"' << size << '"';
  }
  EXPECT_EQ(Export(""), 2) << "no size at all";
  EXPECT_FALSE(fs::exists(Icon(16)));
}

TEST_F(IconExport, ReportsAFolderThatCannotBeMade)
{
  fs::create_directories(folder_);
  {
    FILE *file = std::fopen((folder_ / "16x16").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  EXPECT_EQ(Export("16"), 1) << "a file stands where the size's folder goes";
}

// Returns the root mean square difference of two equally sized RGBA
// pictures, from 0 (equal) to 1, over the colours weighted by their opacity
// and the opacity itself: how different they look over any background.
double Difference(const Picture &a, const std::vector<unsigned char> &b)
{
  double sum = 0;
  for (std::size_t i = 0; i < b.size(); i += 4)
  {
    double alphaA = a.Pixels[i + 3] / 255.0;
    double alphaB = b[i + 3] / 255.0;
    for (std::size_t c = 0; c < 3; ++c)
    {
      double d = (a.Pixels[i + c] * alphaA - b[i + c] * alphaB) / 255.0;
      sum += d * d;
    }
    sum += (alphaA - alphaB) * (alphaA - alphaB);
  }
  return std::sqrt(sum / b.size());
}

TEST_F(IconExport, ScalableIconShowsTheSameRing)
{
  fs::create_directories(folder_);
  const int size = 64;
  fs::path drawn = folder_ / "svg.png";
  std::string side = std::to_string(size);
  ASSERT_EQ(RunShell("rsvg-convert -w " + side + " -h " + side + " -o " + Quoted(drawn) + " " +
                     Quoted(QUILOR_ICON_SVG)),
            0);
  Picture picture = ReadPNG(drawn);
  ASSERT_EQ(picture.Width, size);
  ASSERT_EQ(picture.Height, size);
  // The two smooth edges differently (0.02 apart); marks left out, turned by
  // ten degrees or colours swapped top for bottom differ by 0.11 and more.
  EXPECT_LT(Difference(picture, QUILORIcon::Render(size)), 0.04) << QUILOR_ICON_SVG;
}

} // namespace
