// Label tables in FreeSurfer's, ITK-SNAP's and BIDS's formats.

#include "LabelTableFile.h"

#include "AtomicFile.h"
#include "EngineError.h"
#include "RegularFile.h"
#include "Trim.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace quilor
{

namespace
{

// Returns the bytes of the table at path; throws EngineError naming it
// when it cannot be read.
std::string ReadTable(const std::string &path)
{
  // The text is sized to the file and read whole from offset 0; an empty file gives an empty text.
  RegularFile file(path);
  std::string text(file.IsOpen() ? static_cast<std::size_t>(file.Size()) : 0, '\0');
  if (!file.IsOpen() || !file.ReadAt(text.data(), text.size(), 0))
  {
    // When the file could not be opened, RegularFile's Problem gives the reason.
    throw EngineError(path + ": " +
                      (file.IsOpen() ? "the label table cannot be read" : file.Problem()) + ".");
  }
  return text;
}

// Returns the lines of text without their line ends.
std::vector<std::string> SplitLines(const std::string &text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // getline drops each '\n' and the '\r' is stripped below, so CRLF files parse as LF ones; a
  // final line end gives no empty last line.
  while (std::getline(in, line))
  {
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// Returns true when value lies in 0..255.
bool IsChannel(long long value)
{
  return value >= 0 && value <= 255;
}

// Returns true when word is "#rrggbb" and sets color from it.
bool ParseHexColor(const std::string &word, std::array<std::uint8_t, 3> &color)
{
  unsigned rgb[3];
  char end = 0;
  // A fourth conversion, %c, succeeds only when text follows the six digits, so exactly 3
  // conversions are required: "#1a2b3c" gives 26, 43, 60.
  if (word.size() != 7 || word[0] != '#' ||
      std::sscanf(word.c_str() + 1, "%2x%2x%2x%c", &rgb[0], &rgb[1], &rgb[2], &end) != 3)
  {
    return false;
  }
  color = { static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
            static_cast<std::uint8_t>(rgb[2]) };
  return true;
}

/*
 * AddEntry --
 *   Adds entry under value to entries unless value is 0. Throws
 *   EngineError naming where when value is outside the int32 range or is
 *   there already.
 */
void AddEntry(LabelTableFile::Entries &entries, long long value,
              const LabelNameTable::Entry &entry, const std::string &where)
{
  // The range is checked before the 0 test so that a value out of range is reported; value 0 is
  // then dropped without error, even when repeated.
  if (value < INT32_MIN || value > INT32_MAX)
  {
    throw EngineError(where + ": the label value " + std::to_string(value) +
                      " lies outside the range of 32-bit labels.");
  }
  if (value == 0)
  {
    return;
  }
  // emplace keeps the first entry and reports false on a repeated value.
  if (!entries.emplace(static_cast<std::int32_t>(value), entry).second)
  {
    throw EngineError(where + ": the label value " + std::to_string(value) +
                      " is given a second time.");
  }
}

// Returns the entries of the FreeSurfer colour table text of path.
LabelTableFile::Entries ReadFreeSurfer(const std::string &path, const std::string &text)
{
  LabelTableFile::Entries entries;
  int number = 0;
  for (const std::string &line : SplitLines(text))
  {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#')
    {
      continue;
    }
    const std::string where = path + ", line " + std::to_string(number);
    std::istringstream words(trimmed);
    // For "17 Left-Hippocampus 220 216 20 0", value is 17, the name one word up to the next blank,
    // and the colour (220, 216, 20).
    long long value = 0, rgb[3] = { -1, -1, -1 }, alpha = 0;
    LabelNameTable::Entry entry;
    std::string rest;
    // alpha is read and then ignored; a line is refused when a word follows it.
    if (!(words >> value >> entry.Name >> rgb[0] >> rgb[1] >> rgb[2]) || !IsChannel(rgb[0]) ||
        !IsChannel(rgb[1]) || !IsChannel(rgb[2]) || (words >> alpha && (words >> rest)))
    {
      throw EngineError(where + ": not of the form <value> <name> <red> <green> <blue> "
                                "<alpha> of a FreeSurfer colour table.");
    }
    entry.HasColor = true;
    entry.Color = { static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                    static_cast<std::uint8_t>(rgb[2]) };
    AddEntry(entries, value, entry, where);
  }
  return entries;
}

// Returns the entries of the ITK-SNAP label description text of path.
LabelTableFile::Entries ReadItkSnap(const std::string &path, const std::string &text)
{
  LabelTableFile::Entries entries;
  int number = 0;
  for (const std::string &line : SplitLines(text))
  {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#')
    {
      continue;
    }
    const std::string where = path + ", line " + std::to_string(number);
    // The name lies between the first and the last double quote; the text before the first quote
    // holds the seven numbers, and only blanks may follow the last one. close equal to open means
    // the line has a single quote.
    const std::size_t open = trimmed.find('"');
    const std::size_t close = trimmed.rfind('"');
    std::istringstream words(open == std::string::npos ? trimmed : trimmed.substr(0, open));
    long long value = 0, rgb[3] = { -1, -1, -1 }, visible = 0, mesh = 0;
    double alpha = 0.0;
    std::string rest;
    LabelNameTable::Entry entry;
    // For `1 255 0 0 1 1 1 "Tumour core"`, value is 1, the colour (255, 0, 0) and the name "Tumour
    // core"; alpha, visible and mesh are checked as numbers and then unused.
    if (open == std::string::npos || close == open ||
        !Trim(trimmed.substr(close + 1)).empty() ||
        !(words >> value >> rgb[0] >> rgb[1] >> rgb[2] >> alpha >> visible >> mesh) ||
        (words >> rest) || !IsChannel(rgb[0]) || !IsChannel(rgb[1]) || !IsChannel(rgb[2]))
    {
      throw EngineError(where + ": not of the form <value> <red> <green> <blue> <alpha> "
                                "<visible> <mesh> \"<name>\" of an ITK-SNAP label file.");
    }
    entry.Name = Trim(trimmed.substr(open + 1, close - open - 1));
    entry.HasColor = true;
    entry.Color = { static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                    static_cast<std::uint8_t>(rgb[2]) };
    if (entry.Name.empty())
    {
      throw EngineError(where + ": the label has no name.");
    }
    AddEntry(entries, value, entry, where);
  }
  return entries;
}

// Returns the fields of line split at its tabs.
std::vector<std::string> TabFields(const std::string &line)
{
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;)
  {
    // With no tab left, substr takes the rest of the line, so "a\t\tb" gives three fields with an
    // empty one between; each field is trimmed.
    const std::size_t tab = line.find('\t', start);
    fields.push_back(Trim(line.substr(start, tab - start)));
    if (tab == std::string::npos)
    {
      return fields;
    }
    start = tab + 1;
  }
}

// Returns the entries of the BIDS dseg.tsv text of path.
LabelTableFile::Entries ReadDseg(const std::string &path, const std::string &text)
{
  const std::vector<std::string> lines = SplitLines(text);
  const std::vector<std::string> heading =
    lines.empty() ? std::vector<std::string>() : TabFields(lines[0]);
  int index = -1, name = -1, color = -1;
  for (int column = 0; column < static_cast<int>(heading.size()); ++column)
  {
    const std::string &title = heading[column];
    (title == "index" ? index : title == "name" ? name : title == "color" ? color : column) =
      column;
  }
  if (index < 0 || name < 0)
  {
    throw EngineError(path + ", line 1: the heading does not name the columns \"index\" and "
                             "\"name\", separated by tabs, of a BIDS dseg.tsv.");
  }
  LabelTableFile::Entries entries;
  // Row number 1 is the file's second line, hence number + 1 in messages.
  for (std::size_t number = 1; number < lines.size(); ++number)
  {
    if (Trim(lines[number]).empty())
    {
      continue;
    }
    const std::string where = path + ", line " + std::to_string(number + 1);
    const std::vector<std::string> fields = TabFields(lines[number]);
    long long value = 0;
    char end = 0;
    LabelNameTable::Entry entry;
    // A row needs as many fields as the heading, an index with nothing after it (the %c catches a
    // trailing character), and a name neither empty nor "n/a". An empty or "n/a" colour leaves
    // HasColor false; any other colour must parse, and the assignment inside the test sets
    // HasColor.
    if (fields.size() != heading.size() ||
        std::sscanf(fields[index].c_str(), "%lld%c", &value, &end) != 1 ||
        fields[name].empty() || fields[name] == "n/a" ||
        (color >= 0 && fields[color] != "n/a" && !fields[color].empty() &&
         !(entry.HasColor = ParseHexColor(fields[color], entry.Color))))
    {
      throw EngineError(where + ": not a row of " + std::to_string(heading.size()) +
                        " fields with a whole-number index, a name and a colour #rrggbb or "
                        "n/a.");
    }
    entry.Name = fields[name];
    AddEntry(entries, value, entry, where);
  }
  return entries;
}

} // namespace

LabelTableFile::Format LabelTableFile::FormatOf(const std::string &path)
{
  // A ".tsv" name decides the format without reading the file; for any other name the file is read
  // to look for a quote.
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".tsv") == 0)
  {
    return Format::BidsDseg;
  }
  for (const std::string &line : SplitLines(ReadTable(path)))
  {
    const std::string trimmed = Trim(line);
    // The first line that is not blank or a comment and holds a double quote makes the table
    // ITK-SNAP's.
    if (!trimmed.empty() && trimmed[0] != '#' && trimmed.find('"') != std::string::npos)
    {
      return Format::ItkSnap;
    }
  }
  return Format::FreeSurfer;
}

LabelTableFile::Entries LabelTableFile::Read(const std::string &path)
{
  // FormatOf may read the file itself, so a table not ending in ".tsv" is read twice.
  const Format format = FormatOf(path);
  const std::string text = ReadTable(path);
  const Entries entries = format == Format::BidsDseg ? ReadDseg(path, text)
                          : format == Format::ItkSnap ? ReadItkSnap(path, text)
                                                      : ReadFreeSurfer(path, text);
  // A table with no rows, or only rows for value 0, is refused.
  if (entries.empty())
  {
    throw EngineError(path + ": the label table names no label other than 0.");
  }
  return entries;
}

void LabelTableFile::WriteStudyTables(const Entries &entries, const std::string &directory)
{
  // Entries come in increasing value from the map; every entry gives a names line but only one
  // with a colour gives a colours line, so label_colors.tbl can be written empty.
  std::ostringstream names, colors;
  for (const auto &[value, entry] : entries)
  {
    names << value << ' ' << entry.Name << '\n';
    if (entry.HasColor)
    {
      colors << value << ' ' << int(entry.Color[0]) << ' ' << int(entry.Color[1]) << ' '
             << int(entry.Color[2]) << '\n';
    }
  }
  // The two tables are written one after the other, each on its own; when the second write fails,
  // the first is already in place.
  AtomicFile::Write(directory + "/" + LabelNameTable::kNamesFile, names.str(),
                    "the table of label names");
  AtomicFile::Write(directory + "/" + LabelNameTable::kColorsFile, colors.str(),
                    "the table of label colours");
}

std::string LabelTableFile::DsegText(const Entries &entries)
{
  std::ostringstream text;
  text << "index\tname\tcolor\n";
  for (const auto &[value, entry] : entries)
  {
    // Eight characters fit "#rrggbb" and its terminating zero; colour (26, 43, 60) gives
    // "#1a2b3c".
    char color[8] = "n/a";
    if (entry.HasColor)
    {
      std::snprintf(color, sizeof color, "#%02x%02x%02x", entry.Color[0], entry.Color[1],
                    entry.Color[2]);
    }
    text << value << '\t' << entry.Name << '\t' << color << '\n';
  }
  return text.str();
}

} // namespace quilor
