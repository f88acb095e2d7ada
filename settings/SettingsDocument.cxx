// Editing a settings file line by line, the engine's check of it, and its atomic save.
#include "SettingsDocument.h"

#include "AtomicFile.h"
#include "ChildProcess.h"
#include "EngineError.h"
#include "SettingsTable.h"
#include "Trim.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace quilor
{

namespace
{

constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr double kCheckSeconds = 30;

// Returns the setting of line, without its comment, and the position of
// its '=' in equals (npos when there is none).
std::string Setting(const std::string &line, std::size_t &equals)
{
  std::string setting = SettingsTable::WithoutComment(line);
  equals = setting.find('=');
  return setting;
}

// Returns text with every occurrence of from replaced by to.
std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
  for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
       at = text.find(from, at + to.size()))
  {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A temporary file of the system's temporary folder holding bytes, removed
// when the object goes.
class TemporaryCopy
{
public:
  explicit TemporaryCopy(const std::string &bytes)
  {
    const char *folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && folder[0] == '/' ? folder : "/tmp") +
                          "/quilor-settings-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
    {
      throw EngineError("The settings cannot be checked: no temporary file can be made in " +
                        pattern.substr(0, pattern.rfind('/')) + " (" + std::strerror(errno) +
                        ").");
    }
    path = pattern;
    std::size_t written = 0;
    while (written < bytes.size())
    {
      const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
      if (count < 0 && errno == EINTR)
      {
        continue;
      }
      if (count <= 0)
      {
        const int error = errno;
        close(fd);
        throw EngineError("The settings cannot be checked: " + path + " cannot be written (" +
                          std::strerror(error) + ").");
      }
      written += static_cast<std::size_t>(count);
    }
    close(fd);
  }
  ~TemporaryCopy() { unlink(path.c_str()); }
  TemporaryCopy(const TemporaryCopy &) = delete;
  TemporaryCopy &operator=(const TemporaryCopy &) = delete;

  std::string path;
};

} // namespace

SettingsDocument::SettingsDocument(const std::string &path)
    : path(path)
{
  SettingsTable table;
  table.Read(path, &this->original);
  for (std::size_t start = 0; start < this->original.size();)
  {
    const std::size_t end = this->original.find('\n', start);
    Line line;
    line.LineFeed = end != std::string::npos;
    line.Text = this->original.substr(start, (line.LineFeed ? end : this->original.size()) - start);
    this->lines.push_back(line);
    start = line.LineFeed ? end + 1 : this->original.size();
  }
}

int SettingsDocument::Find(const std::string &key) const
{
  for (std::size_t i = 0; i < this->lines.size(); ++i)
  {
    if (!this->lines[i].Text)
    {
      continue;
    }
    std::string text = *this->lines[i].Text;
    if (i == 0 && text.rfind(kByteOrderMark, 0) == 0)
    {
      text.erase(0, std::strlen(kByteOrderMark));
    }
    std::size_t equals;
    const std::string setting = Setting(text, equals);
    if (equals != std::string::npos && Trim(setting.substr(0, equals)) == key)
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string SettingsDocument::Value(const std::string &key) const
{
  const int index = this->Find(key);
  if (index < 0)
  {
    return "";
  }
  std::size_t equals;
  const std::string setting = Setting(*this->lines[index].Text, equals);
  return Trim(setting.substr(equals + 1));
}

void SettingsDocument::Set(const std::string &key, const std::string &value)
{
  const std::string given = Trim(value);
  if (given.find_first_of("\r\n") != std::string::npos)
  {
    throw EngineError("The " + key + " cannot hold a line end.");
  }
  if (SettingsTable::WithoutComment(given) != given)
  {
    throw EngineError("The " + key + " \"" + given +
                      "\" cannot hold a # after a blank: the rest of the line would be a "
                      "comment.");
  }
  const int index = this->Find(key);
  if (index < 0)
  {
    if (!given.empty())
    {
      if (!this->lines.empty() && !this->lines.back().LineFeed)
      {
        this->lines.back().LineFeed = true;
      }
      this->lines.push_back({ key + " = " + given, true });
    }
    return;
  }
  if (given.empty())
  {
    this->lines[index].Text.reset();
    return;
  }
  // The value runs from the first non-blank after the '=' to the last
  // non-blank before the comment; what stands around it stays.
  std::string &text = *this->lines[index].Text;
  std::size_t equals;
  const std::string setting = Setting(text, equals);
  std::size_t first = setting.find_first_not_of(" \t\r", equals + 1);
  std::size_t last = setting.find_last_not_of(" \t\r");
  if (first == std::string::npos || last < first)
  {
    // No value yet: it goes after "= ", and a comment stays after a blank.
    const std::string rest = text.substr(setting.size());
    const bool carriageReturn = setting.find('\r', equals) != std::string::npos;
    text = setting.substr(0, equals + 1) + " " + given +
           (rest.empty() ? carriageReturn ? "\r" : "" : " " + rest);
    return;
  }
  text.replace(first, last - first + 1, given);
}

std::string SettingsDocument::Text() const
{
  std::string text;
  for (const Line &line : this->lines)
  {
    if (line.Text)
    {
      text += *line.Text;
      if (line.LineFeed)
      {
        text += '\n';
      }
    }
  }
  return text;
}

std::string SettingsDocument::Check(const std::string &enginePath) const
{
  try
  {
    const TemporaryCopy copy(this->Text());
    const process::ChildProcess::Captured run =
      process::ChildProcess::Capture(enginePath, { "--check-settings", copy.path }, kCheckSeconds);
    if (run.StartError != 0)
    {
      return "The engine " + enginePath + " cannot be started to check the settings (" +
             std::strerror(run.StartError) + ").";
    }
    if (run.TimedOut)
    {
      return "The engine " + enginePath + " did not check the settings within " +
             std::to_string(static_cast<int>(kCheckSeconds)) + " seconds.";
    }
    if (run.Status == 0)
    {
      return "";
    }
    const std::string message = Trim(Replaced(run.Err, copy.path, this->path));
    return message.empty() ? "The engine " + enginePath + " refused the settings without a word." +
                               (run.Status > 0 ? " (exit status " + std::to_string(run.Status) + ")"
                                               : "")
                           : message;
  }
  catch (const EngineError &error)
  {
    return error.what();
  }
}

void SettingsDocument::Save()
{
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target = this->path;
  if (fs::is_symlink(target, error))
  {
    target = fs::canonical(target, error);
    if (error)
    {
      throw EngineError(this->path + ": the settings file's link cannot be followed (" +
                        error.message() + ").");
    }
  }
  if (target.has_parent_path())
  {
    fs::create_directories(target.parent_path(), error);
    if (error)
    {
      throw EngineError(target.parent_path().string() + ": the folder of the settings file "
                        "cannot be made (" + error.message() + ").");
    }
  }
  const std::string text = this->Text();
  AtomicFile::Write(target, text, "the settings file");
  this->original = text;
}

} // namespace quilor
