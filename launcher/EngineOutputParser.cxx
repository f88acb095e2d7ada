// EngineOutputParser: following the progress lines of the engine's output.

#include "EngineOutputParser.h"

#include "Trim.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace quilor
{

namespace
{

// Replaces &amp; &lt; &gt; by the characters they stand for; any other
// '&' stays as it is.
std::string Unescape(const std::string &text)
{
  static const struct
  {
    const char *Entity;
    char Character;
  } entities[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' } };
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
  {
    bool replaced = false;
    if (text[i] == '&')
    {
      for (const auto &e : entities)
      {
        const std::size_t n = std::strlen(e.Entity);
        if (text.compare(i, n, e.Entity) == 0)
        {
          plain += e.Character;
          i += n - 1;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced)
    {
      plain += text[i];
    }
  }
  return plain;
}

// If 'text' starts at 'pos' with <tag>, holds no '<' before </tag>, sets
// 'value' to what stands between, moves 'pos' past </tag> and returns true.
bool TakeElement(const std::string &text, std::size_t &pos, const std::string &tag,
                 std::string &value)
{
  const std::string open = "<" + tag + ">";
  const std::string close = "</" + tag + ">";
  if (text.compare(pos, open.size(), open) != 0)
  {
    return false;
  }
  const std::size_t begin = pos + open.size();
  const std::size_t end = text.find('<', begin);
  if (end == std::string::npos || text.compare(end, close.size(), close) != 0)
  {
    return false;
  }
  value = text.substr(begin, end - begin);
  pos = end + close.size();
  return true;
}

} // namespace

constexpr std::size_t EngineOutputParser::kMaxLineLength;

bool EngineOutputParser::Feed(const char *data, std::size_t size)
{
  bool changed = false;
  const char *end = data + size;
  while (data < end)
  {
    const char *newline = static_cast<const char *>(std::memchr(data, '\n', end - data));
    const char *stop = newline ? newline : end;
    const std::size_t room = kMaxLineLength - this->Line.size();
    const std::size_t length = static_cast<std::size_t>(stop - data);
    if (!this->Overlong && length <= room)
    {
      this->Line.append(data, length);
    }
    else
    {
      if (this->KeepOthers && !this->Overlong)
      {
        this->Line.append(data, room);
      }
      else if (!this->KeepOthers)
      {
        this->Line.clear();
      }
      this->Overlong = true;
    }
    if (newline)
    {
      if (!this->Overlong && this->TakeLine(this->Line))
      {
        changed = true;
      }
      else if (this->KeepOthers)
      {
        this->Others.push_back(this->Line);
        changed = true;
      }
      this->Line.clear();
      this->Overlong = false;
    }
    data = newline ? newline + 1 : end;
  }
  return changed;
}

bool EngineOutputParser::TakeLine(const std::string &raw)
{
  const std::string line = Trim(raw);
  std::size_t pos = 0;
  std::string name, comment, value;
  if (line.compare(0, 14, "<filter-start>") == 0)
  {
    pos = 14;
    if (!TakeElement(line, pos, "filter-name", name))
    {
      return false;
    }
    TakeElement(line, pos, "filter-comment", comment);
    if (line.compare(pos, std::string::npos, "</filter-start>") != 0)
    {
      return false;
    }
    ++this->ProgressLines;
    this->Current.Name = Unescape(name);
    this->Current.Comment = Unescape(comment);
    this->Current.Fraction = 0;
    this->Current.Ended = false;
    return true;
  }
  if (TakeElement(line, pos, "filter-progress", value) && pos == line.size())
  {
    const char *text = value.c_str();
    char *rest = nullptr;
    const double fraction = std::strtod(text, &rest);
    if (rest == text || rest != text + value.size() || !std::isfinite(fraction))
    {
      return false;
    }
    ++this->ProgressLines;
    this->Current.Fraction = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
    return true;
  }
  if (line.compare(0, 12, "<filter-end>") == 0)
  {
    pos = 12;
    if (!TakeElement(line, pos, "filter-name", name))
    {
      return false;
    }
    TakeElement(line, pos, "filter-time", value);
    if (line.compare(pos, std::string::npos, "</filter-end>") != 0)
    {
      return false;
    }
    ++this->ProgressLines;
    this->Current.Name = Unescape(name);
    this->Current.Fraction = 1;
    this->Current.Ended = true;
    return true;
  }
  return false;
}

std::vector<std::string> EngineOutputParser::TakeOtherLines()
{
  std::vector<std::string> lines;
  lines.swap(this->Others);
  return lines;
}

std::string EngineOutputParser::GetMessage() const
{
  return this->Current.Comment.empty() ? this->Current.Name : this->Current.Comment;
}

} // namespace quilor
