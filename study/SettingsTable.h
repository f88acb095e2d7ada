// SettingsTable: the key = value lines of the engine's settings files, and typed reads of them.
#ifndef SettingsTable_h
#define SettingsTable_h

// A settings file is text of lines "key = value". Blanks around the key and
// the value are dropped; a line that is blank, or whose first non-blank
// character is '#', is ignored, and so is the rest of a line from a '#' that
// follows a blank or tab (a trailing comment); a '#' right after another
// character is part of the value. A UTF-8 byte-order mark at the start of the
// file is skipped. A key may be given once per file; a file read later
// overrides the keys of the files read before it.
//
// The readers of the settings ask for each key with a typed read, which
// checks the value given on every line (of every file) for that key and
// returns the last one, or the default when no line gives the key. The keys
// asked for are the known keys: RefuseUnknownKeys, called after the reads,
// refuses any other key. Every refusal is an EngineError whose message
// begins with "<file> line <n>: ", names the key and value, and says what
// the value must be.

#include <string>
#include <utility>
#include <vector>

namespace quilor
{

class SettingsTable
{
public:
  // One line's setting and where it stands.
  struct Entry
  {
    std::string Key;
    std::string Value;
    std::string File;
    int Line = 0;
  };

  // A choice's name in the settings file and what it stands for.
  template <typename T> using Choices = std::vector<std::pair<std::string, T>>;

  // Adds the settings of the file at path. Returns false, adding nothing,
  // when there is no file at path. Throws EngineError, naming the file and,
  // where there is one, the line, when path is not a regular file (a named
  // pipe is refused without being opened for reading) or is a symbolic link
  // to nothing, cannot be read to the end, holds a NUL byte, holds a line
  // that is not "key = value", or gives a key twice; the table is then
  // unchanged. When bytes is given, it receives the bytes of the file read.
  bool Read(const std::string &path, std::string *bytes = nullptr);

  // The files read, in order.
  const std::vector<std::string> &Files() const { return files_; }

  // Returns the settings as read: a "key = value" line for every key that
  // the files give, with the value of its last line, in the order first
  // given. Read back alone, the text gives the same settings.
  std::string Effective() const;

  // The value of every key asked for by a typed read, as text, whether a
  // file gave it or its default held, in the order asked.
  const std::vector<std::pair<std::string, std::string>> &Resolved() const { return resolved_; }

  // Returns every line that gives key, in the order read, and makes key a
  // known key.
  std::vector<Entry> Lines(const std::string &key);

  // Typed reads: each returns the value of the last line that gives key, or
  // fallback when none does, after checking every line that gives key, and
  // makes key a known key.
  //
  // Text returns the value as it stands; with a pattern (a regular
  // expression for the whole value), a value that does not match it is
  // refused with the rule ("it must be ...").
  std::string Text(const std::string &key, const std::string &fallback,
                   const std::string &pattern = "", const std::string &rule = "");
  // WholeNumber takes decimal digits, with a leading '-' for a negative
  // number, from low to high.
  int WholeNumber(const std::string &key, int low, int high, int fallback);
  // RealNumber takes a decimal number, with an optional exponent, greater
  // than above and less than below.
  double RealNumber(const std::string &key, double above, double below, double fallback);
  // Choice takes one of the names of choices and returns what it stands for.
  template <typename T> T Choice(const std::string &key, const Choices<T> &choices, T fallback);

  // Throws EngineError for the first line, in the order read, whose key no
  // read has asked for, listing the known keys in the order asked.
  void RefuseUnknownKeys() const;

  // Throws EngineError for the value (or the part of it) shown of entry's
  // line, saying that it is not allowed and why (rule, a sentence's end).
  [[noreturn]] static void Refuse(const Entry &entry, const std::string &shown,
                                  const std::string &rule);

  // Returns words as a list for a message: "a", "a or b", "a, b or c" with
  // last "or".
  static std::string Listed(const std::vector<std::string> &words, const std::string &last);

  // Returns line up to its trailing comment: a '#' at its start or after a
  // blank or tab.
  static std::string WithoutComment(const std::string &line);

  // Returns text, for a message, with invisible characters made visible:
  // control characters and bytes that are not UTF-8 as \xNN, a byte-order
  // mark, a no-break space and a zero-width space by their names in <>.
  static std::string Shown(const std::string &text);

private:
  // Adds the settings of text, the bytes of the file at path; throws as Read.
  void Add(const std::string &text, const std::string &path);

  std::vector<std::string> files_;
  std::vector<Entry> entries_;
  std::vector<std::string> known_;
  std::vector<std::pair<std::string, std::string>> resolved_;

  // Records text as the value that a typed read of key returned.
  void Resolve(const std::string &key, const std::string &text);
};

template <typename T>
T SettingsTable::Choice(const std::string &key, const Choices<T> &choices, T fallback)
{
  T value = fallback;
  std::string name;
  for (const auto &choice : choices)
  {
    if (choice.second == fallback && name.empty())
    {
      name = choice.first;
    }
  }
  for (const Entry &entry : Lines(key))
  {
    bool found = false;
    for (const auto &choice : choices)
    {
      if (entry.Value == choice.first)
      {
        value = choice.second;
        name = choice.first;
        found = true;
      }
    }
    if (!found)
    {
      std::vector<std::string> names;
      for (const auto &choice : choices)
      {
        names.push_back(choice.first);
      }
      Refuse(entry, entry.Value, "it must be " + Listed(names, "or") + ".");
    }
  }
  Resolve(key, name);
  return value;
}

} // namespace quilor

#endif
