#include "DemoLabelTable.h"

#include "EngineError.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#ifndef QUILOR_TEMPLATE_DIRECTORY
#define QUILOR_TEMPLATE_DIRECTORY "/usr/share/mricron/templates"
#endif

namespace quilor
{

std::string DemoLabelTable::DefaultNamesSource()
{
  return std::string(QUILOR_TEMPLATE_DIRECTORY) + "/aal.nii.txt";
}

std::string DemoLabelTable::DefaultColorsSource()
{
  return std::string(QUILOR_TEMPLATE_DIRECTORY) + "/aal.nii.lut";
}

namespace
{

// Returns the labels of a "<value> <name> ..." file, lines that do not
// start with a value and a name left out.
std::map<int, std::string> ReadNames(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    throw EngineError(path + ": the label names cannot be read.");
  }
  std::map<int, std::string> names;
  std::string line;
  while (std::getline(in, line))
  {
    std::istringstream words(line);
    int value = 0;
    std::string name;
    if (words >> value >> name && value > 0)
    {
      names[value] = name;
    }
  }
  if (names.empty())
  {
    throw EngineError(path + ": the file holds no label names.");
  }
  return names;
}

// Writes text to the file at path, replacing it. Throws EngineError when
// the file cannot be written.
void WriteText(const std::string &path, const std::string &text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out)
  {
    throw EngineError(path + ": the label table cannot be written.");
  }
}

} // namespace

void DemoLabelTable::Write(const std::string &directory, const std::string &namesSource,
                           const std::string &colorsSource)
{
  const std::map<int, std::string> names = ReadNames(namesSource);

  std::ifstream lutFile(colorsSource, std::ios::binary);
  const std::vector<unsigned char> lut((std::istreambuf_iterator<char>(lutFile)),
                                       std::istreambuf_iterator<char>());
  if (!lutFile || lut.size() != 768)
  {
    throw EngineError(colorsSource + ": the colour table cannot be read (768 bytes expected).");
  }

  std::ostringstream nameLines, colorLines;
  for (const auto &[value, name] : names)
  {
    nameLines << value << ' ' << name << '\n';
    if (value < 256)
    {
      const std::array<int, 3> rgb{ lut[value], lut[256 + value], lut[512 + value] };
      if (rgb[0] || rgb[1] || rgb[2])
      {
        colorLines << value << ' ' << rgb[0] << ' ' << rgb[1] << ' ' << rgb[2] << '\n';
      }
    }
  }
  WriteText(directory + "/" + kNamesFile, nameLines.str());
  WriteText(directory + "/" + kColorsFile, colorLines.str());
}

} // namespace quilor
