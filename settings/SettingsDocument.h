// SettingsDocument: one settings file of the engine, edited key by key, checked by the engine and saved.
#ifndef SettingsDocument_h
#define SettingsDocument_h

// The document holds the file's text line by line. Setting a key changes
// only the value on the line that gives it (its blanks and trailing comment
// stay), adds a line at the end for a key the file does not give, or takes
// the line out for an empty value; every other line (comments, blank lines,
// keys the editor does not know) stays byte for byte. The engine is the
// judge of the values: Check runs it on the edited text.

#include <optional>
#include <string>
#include <vector>

namespace quilor
{

class SettingsDocument
{
public:
  // Reads the settings file at path; no file there gives an empty document.
  // Throws EngineError, in the words of the engine's reader, when the file
  // cannot be read as a settings file (not a regular file, a line that is
  // not "key = value", a key given twice, ...).
  explicit SettingsDocument(const std::string &path);

  const std::string &Path() const { return this->path; }

  // Returns the value that the file gives key, or "" when it gives none.
  std::string Value(const std::string &key) const;

  // Sets key to value, with the blanks around it dropped; "" takes the
  // key's line out. Throws EngineError when value holds a line end or a
  // '#' after a blank or tab, which the reader would take for a comment.
  void Set(const std::string &key, const std::string &value);

  // Returns the document's text as it would be saved.
  std::string Text() const;

  // Returns true when the text differs from the file as read.
  bool IsChanged() const { return this->Text() != this->original; }

  // Runs the engine at enginePath on the text with its option that checks
  // a settings file. Returns "" when the engine accepts it; otherwise the
  // engine's message, in which the path of the copy checked is replaced by
  // the document's own, or why the engine could not be asked.
  std::string Check(const std::string &enginePath) const;

  // Writes the text to the file, replacing it whole (a reader sees the old
  // file or the new, never a part): through a symbolic link, the file it
  // points to is replaced. Makes the folder when it is not there. Throws
  // EngineError with the system's reason when it cannot be written.
  void Save();

private:
  struct Line
  {
    std::optional<std::string> Text; // none: taken out
    bool LineFeed = true;
  };

  // Returns the index of the line that gives key, or -1.
  int Find(const std::string &key) const;

  std::string path;
  std::string original;
  std::vector<Line> lines;
};

} // namespace quilor

#endif
