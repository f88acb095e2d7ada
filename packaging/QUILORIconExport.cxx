// quilor_icon_export <folder> <size>...
//
// Writes the program's icon, as QUILORIcon draws it for the window, into
// <folder>/<size>x<size>/apps/quilor-gui.png for every size given: the
// layout of an icon theme, ready to be installed under hicolor.

#include "QUILORIcon.h"
#include "WholeNumber.h"

#include <filesystem>
#include <iostream>
#include <png.h>
#include <string>
#include <system_error>
#include <vector>

namespace
{

/*
 * ParseSize --
 *   Returns the icon size that 'text' gives, or 0 when it is not a whole
 *   number from 1 to 1024.
 */
int ParseSize(const std::string &text)
{
  int size = 0;
  return quilor::ReadWholeNumber(text, 1, 1024, size) ? size : 0;
}

/*
 * WriteIcon --
 *   Writes the icon at 'size' pixels as an RGBA PNG file at 'path'. Returns
 *   an empty text on success, else what went wrong.
 */
std::string WriteIcon(const std::filesystem::path &path, int size)
{
  std::vector<unsigned char> pixels = QUILORIcon::Render(size);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), size * 4, nullptr))
  {
    std::string message = image.message;
    png_image_free(&image);
    return message;
  }
  return "";
}

} // namespace

int main(int argc, char *argv[])
{
  if (argc < 3)
  {
    std::cerr << "Usage: quilor_icon_export <folder> <size>...\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (int i = 2; i < argc; ++i)
  {
    const int size = ParseSize(argv[i]);
    if (size == 0)
    {
      std::cerr << "quilor_icon_export: \"" << argv[i]
                << "\" is not a size from 1 to 1024 pixels.\n";
      return 2;
    }
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path apps = folder / name / "apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    if (error)
    {
      std::cerr << "quilor_icon_export: " << apps.string() << ": " << error.message() << "\n";
      return 1;
    }
    const std::filesystem::path file = apps / "quilor-gui.png";
    const std::string problem = WriteIcon(file, size);
    if (!problem.empty())
    {
      std::cerr << "quilor_icon_export: " << file.string() << ": " << problem << "\n";
      return 1;
    }
  }
  return 0;
}
