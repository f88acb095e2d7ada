// The names and colours of label values, read from the tables beside a study.

#include "LabelNameTable.h"

#include "Trim.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

/*
 * ForEachLine --
 *   Hands the words of each line of 'path' that is neither blank nor a
 *   '#' comment to 'take'. Returns false with 'problem' set when the file
 *   cannot be read (naming 'what' it holds) or at the first line that
 *   'take' refuses (naming the 'form' expected).
 */
bool ForEachLine(const std::string &path, const char *what, const char *form,
                 std::string &problem, const std::function<bool(std::istringstream &)> &take)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    problem = path + ": the label " + what + " cannot be read.";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
  {
    const std::string text = quilor::Trim(line);
    if (text.empty() || text[0] == '#')
    {
      continue;
    }
    std::istringstream words(text);
    if (!take(words))
    {
      problem = path + ", line " + std::to_string(number) + ": not of the form " + form + ".";
      return false;
    }
  }
  return true;
}

} // namespace

bool LabelNameTable::Read(const std::string &directory, std::string &problem)
{
  this->Table.clear();
  const std::string names = directory + "/" + kNamesFile;
  const std::string colors = directory + "/" + kColorsFile;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(names, ignored) && !this->ReadNames(names, problem))
  {
    return false;
  }
  if (std::filesystem::is_regular_file(colors, ignored) && !this->ReadColors(colors, problem))
  {
    return false;
  }
  return true;
}

/*
 * ReadNames --
 *   Adds the name of each "<value> <name>" line of 'path'. Returns false
 *   with 'problem' set at the first line of another form.
 */
bool LabelNameTable::ReadNames(const std::string &path, std::string &problem)
{
  return ForEachLine(path, "names", "<value> <name>", problem, [this](std::istringstream &words) {
    long long value = 0;
    std::string name;
    if (!(words >> value) || value < INT32_MIN || value > INT32_MAX || !(words >> std::ws) ||
        !std::getline(words, name) || name.empty())
    {
      return false;
    }
    this->Table[static_cast<std::int32_t>(value)].Name = name;
    return true;
  });
}

/*
 * ReadColors --
 *   Sets the colour of each "<value> <red> <green> <blue>" line of 'path'.
 *   Returns false with 'problem' set at the first line of another form.
 */
bool LabelNameTable::ReadColors(const std::string &path, std::string &problem)
{
  return ForEachLine(
    path, "colours", "<value> <red> <green> <blue> (0 to 255)", problem,
    [this](std::istringstream &words) {
      long long value = 0;
      int rgb[3] = { -1, -1, -1 };
      std::string rest;
      if (!(words >> value >> rgb[0] >> rgb[1] >> rgb[2]) || (words >> rest) ||
          value < INT32_MIN || value > INT32_MAX || rgb[0] < 0 || rgb[0] > 255 || rgb[1] < 0 ||
          rgb[1] > 255 || rgb[2] < 0 || rgb[2] > 255)
      {
        return false;
      }
      Entry &entry = this->Table[static_cast<std::int32_t>(value)];
      entry.HasColor = true;
      entry.Color = { static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                      static_cast<std::uint8_t>(rgb[2]) };
      return true;
    });
}

const LabelNameTable::Entry *LabelNameTable::Find(std::int32_t value) const
{
  auto found = this->Table.find(value);
  return found == this->Table.end() ? nullptr : &found->second;
}
