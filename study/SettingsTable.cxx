// Reading settings files into the key table, and the typed reads of its keys.
#include "SettingsTable.h"

#include "EngineError.h"
#include "Trim.h"
#include "WholeNumber.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quilor
{

namespace
{

constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Returns what a file of mode is, for a message: "a directory", ...
std::string KindOf(mode_t mode)
{
  if (S_ISDIR(mode))
    return "a directory";
  if (S_ISFIFO(mode))
    return "a named pipe";
  if (S_ISCHR(mode))
    return "a character device";
  if (S_ISBLK(mode))
    return "a block device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "not a regular file";
}

std::string NotAFile(const std::string &path, mode_t mode)
{
  return path + ": this is " + KindOf(mode) + ", not a settings file; only a regular file is read.";
}

// Closes a file descriptor when it goes.
class Descriptor
{
public:
  explicit Descriptor(int fd)
      : fd_(fd)
  {}
  ~Descriptor() { close(fd_); }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;

private:
  int fd_;
};

std::string Where(const SettingsTable::Entry &entry)
{
  return entry.File + " line " + std::to_string(entry.Line);
}

// Returns number as the shortest text that reads back as it, e.g. "0.5".
std::string NumberText(double number)
{
  std::ostringstream text;
  text << number;
  return text.str();
}

} // namespace

bool SettingsTable::Read(const std::string &path, std::string *bytes)
{
  // The file's kind is looked at before it is opened, so that opening a
  // device has no effect, and again after, in case it was replaced between.
  struct stat info;
  // stat follows links, so an ENOENT may come from a dangling link; lstat on the link itself tells
  // that case apart.
  if (stat(path.c_str(), &info) != 0)
  {
    if (errno == ENOENT && lstat(path.c_str(), &info) == 0)
    {
      throw EngineError(path + ": this is a symbolic link to a file that does not exist.");
    }
    // A missing file, or a path through something that is not a directory, counts as no settings
    // file, not as an error.
    if (errno == ENOENT || errno == ENOTDIR)
    {
      return false;
    }
    throw EngineError(path + ": the settings file cannot be reached (" + std::strerror(errno) +
                      ").");
  }
  if (!S_ISREG(info.st_mode))
  {
    throw EngineError(NotAFile(path, info.st_mode));
  }
  // O_NONBLOCK keeps open from blocking if a pipe took the file's place after stat, and O_NOCTTY
  // keeps a terminal from becoming the process's controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
  {
    throw EngineError(path + ": the settings file cannot be opened (" + std::strerror(errno) +
                      ").");
  }
  const Descriptor closing(fd);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
  {
    throw EngineError(NotAFile(path, info.st_mode));
  }
  std::string text;
  char buffer[65536];
  for (;;)
  {
    // A read cut short by a signal (EINTR) is retried; any other failure is reported at the line
    // where reading stopped.
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0)
    {
      text.append(buffer, static_cast<std::size_t>(count));
    }
    else if (count == 0)
    {
      break;
    }
    else if (errno != EINTR)
    {
      const long line = 1 + std::count(text.begin(), text.end(), '\n');
      throw EngineError(path + " line " + std::to_string(line) +
                        ": the settings file cannot be read to the end (" + std::strerror(errno) +
                        ").");
    }
  }
  // Add throws on the first bad line before it changes the table, so a refused file leaves bytes
  // unset and nothing added.
  Add(text, path);
  if (bytes)
  {
    *bytes = std::move(text);
  }
  return true;
}

std::string SettingsTable::WithoutComment(const std::string &line)
{
  for (std::size_t i = 0; i < line.size(); ++i)
  {
    // '#' opens a comment only at the start of a line or after a blank, so "a#b" stays whole while
    // "a #b" becomes "a ".
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
    {
      return line.substr(0, i);
    }
  }
  return line;
}

void SettingsTable::Add(const std::string &text, const std::string &path)
{
  std::vector<Entry> added;
  // A byte-order mark is skipped only at the very start of the text, not on later lines.
  std::size_t start = text.rfind(kByteOrderMark, 0) == 0 ? std::strlen(kByteOrderMark) : 0;
  for (int number = 1; start < text.size(); ++number)
  {
    // A last line without '\n' ends at the text's end; start then passes the size and ends the
    // loop, so a trailing '\n' makes no empty extra line.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::string where = path + " line " + std::to_string(number);
    if (line.find('\0') != std::string::npos)
    {
      throw EngineError(where + ": the line holds a NUL byte; a settings file is text.");
    }
    const std::string setting = Trim(WithoutComment(line));
    if (setting.empty())
    {
      continue;
    }
    const std::size_t equals = setting.find('=');
    // Only the first '=' splits, so "a = b=c" gives the key "a" and the value "b=c"; the value may
    // be empty.
    const std::string key = Trim(setting.substr(0, equals));
    if (equals == std::string::npos || key.empty())
    {
      throw EngineError(where + ": expected a line of the form key = value.");
    }
    // Duplicates are refused only within one file; across files every entry is kept, and the typed
    // reads let the last one win.
    for (const Entry &earlier : added)
    {
      if (earlier.Key == key)
      {
        throw EngineError(where + ": the setting \"" + Shown(key) +
                          "\" is given twice in this file, first on line " +
                          std::to_string(earlier.Line) + "; give it once.");
      }
    }
    added.push_back({ key, Trim(setting.substr(equals + 1)), path, number });
  }
  // Entries join the table only after the whole file has parsed, so a file that throws adds none.
  files_.push_back(path);
  entries_.insert(entries_.end(), added.begin(), added.end());
}

std::vector<SettingsTable::Entry> SettingsTable::Lines(const std::string &key)
{
  // Asking for a key marks it known; RefuseUnknownKeys accepts only keys asked for before it is
  // called.
  if (std::find(known_.begin(), known_.end(), key) == known_.end())
  {
    known_.push_back(key);
  }
  std::vector<Entry> lines;
  std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(lines),
               [&](const Entry &entry) { return entry.Key == key; });
  return lines;
}

std::string SettingsTable::Text(const std::string &key, const std::string &fallback,
                                const std::string &pattern, const std::string &rule)
{
  // An empty pattern lets any value through, and the regex is built even then.
  const std::regex allowed(pattern);
  std::string value = fallback;
  // Every entry of the key is checked, not just the one that wins, so a bad value in an earlier
  // file is still refused.
  for (const Entry &entry : Lines(key))
  {
    if (!pattern.empty() && !std::regex_match(entry.Value, allowed))
    {
      Refuse(entry, entry.Value, rule);
    }
    value = entry.Value;
  }
  return value;
}

int SettingsTable::WholeNumber(const std::string &key, int low, int high, int fallback)
{
  int value = fallback;
  for (const Entry &entry : Lines(key))
  {
    // Each entry must lie in low..high; Refuse throws, so the loop never goes on past a bad entry.
    if (!ReadWholeNumber(entry.Value, low, high, value))
    {
      Refuse(entry, entry.Value,
             "it must be a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ".");
    }
  }
  return value;
}

double SettingsTable::RealNumber(const std::string &key, double above, double below,
                                 double fallback)
{
  double value = fallback;
  for (const Entry &entry : Lines(key))
  {
    const char *end = entry.Value.data() + entry.Value.size();
    // The whole value must parse, and the negated comparisons also refuse NaN; with above 0 and
    // below 1, "0.5" passes while "1" and "0.5x" are refused.
    const auto [stop, error] = std::from_chars(entry.Value.data(), end, value);
    if (entry.Value.empty() || error != std::errc() || stop != end || !(value > above) ||
        !(value < below))
    {
      Refuse(entry, entry.Value,
             "it must be a number greater than " + NumberText(above) + " and less than " +
               NumberText(below) + ".");
    }
  }
  return value;
}

void SettingsTable::RefuseUnknownKeys() const
{
  for (const Entry &entry : entries_)
  {
    // The message lists only the keys asked for so far, in the order they were first asked for.
    if (std::find(known_.begin(), known_.end(), entry.Key) != known_.end())
    {
      continue;
    }
    throw EngineError(Where(entry) + ": the setting \"" + Shown(entry.Key) +
                      "\" is unknown; known are " + Listed(known_, "and") + ".");
  }
}

void SettingsTable::Refuse(const Entry &entry, const std::string &shown, const std::string &rule)
{
  throw EngineError(Where(entry) + ": the " + entry.Key + " \"" + Shown(shown) +
                    "\" is not allowed; " + rule);
}

std::string SettingsTable::Listed(const std::vector<std::string> &words, const std::string &last)
{
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i)
  {
    // For example, {"a","b","c"} with "and" gives "a, b and c"; one word stands alone, and no
    // words give "".
    list += (i == 0 ? "" : i + 1 == words.size() ? " " + last + " " : ", ") + words[i];
  }
  return list;
}

std::string SettingsTable::Shown(const std::string &text)
{
  std::string shown;
  for (std::size_t i = 0; i < text.size();)
  {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Printable ASCII is copied as it is; every other byte is read as the lead of a UTF-8
    // sequence.
    if (byte >= 0x20 && byte < 0x7F)
    {
      shown += text[i++];
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, then its code point.
    const std::size_t length = byte >= 0xC2 && byte < 0xE0   ? 2
                               : byte >= 0xE0 && byte < 0xF0 ? 3
                               : byte >= 0xF0 && byte < 0xF5 ? 4
                                                             : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t code = byte & (0x7F >> length);
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k)
    {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Two-byte leads from 0xC2 up cannot be overlong; three-byte codes must be at least 0x800 and
    // not surrogates; four-byte codes must lie from 0x10000 to 0x10FFFF.
    valid = valid &&
            (length == 2 || (length == 3 && code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) ||
             (length == 4 && code >= 0x10000 && code <= 0x10FFFF));
    if (!valid)
    {
      // A bad byte, such as a tab, is shown as "\x09" and only that byte is skipped, so decoding
      // picks up again at the next one.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
      ++i;
      continue;
    }
    // Invisible code points are named so that a message shows them; any other valid sequence is
    // copied as it is.
    shown += code == 0xFEFF   ? std::string("<byte-order mark>")
             : code == 0xA0   ? std::string("<no-break space>")
             : code == 0x200B ? std::string("<zero-width space>")
                              : text.substr(i, length);
    i += length;
  }
  return shown;
}

} // namespace quilor
