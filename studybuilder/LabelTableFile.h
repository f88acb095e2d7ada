// Label names and colours in the formats that users bring them in, turned
// into the study's labels.tbl and label_colors.tbl, and back into a BIDS
// dseg.tsv.
//
//   FreeSurfer colour table   "<value> <name> <red> <green> <blue> <alpha>"
//   ITK-SNAP label file       "<value> <red> <green> <blue> <alpha> <visible>
//                              <mesh> \"<name>\""
//   BIDS dseg.tsv             a heading naming the columns "index" and
//                             "name", and optionally "color" (#rrggbb),
//                             separated by tabs
//
// Blank lines and '#' comments are skipped in the first two. Value 0, the
// background, is left out.
#ifndef LabelTableFile_h
#define LabelTableFile_h

#include "LabelNameTable.h"

#include <cstdint>
#include <map>
#include <string>

namespace quilor
{

class LabelTableFile
{
public:
  using Entries = std::map<std::int32_t, LabelNameTable::Entry>;

  enum class Format
  {
    FreeSurfer,
    ItkSnap,
    BidsDseg
  };

  // Returns the format of the table at path: BIDS for a name ending in
  // ".tsv", ITK-SNAP when a line that is no comment holds a double quote,
  // else FreeSurfer.
  static Format FormatOf(const std::string &path);

  // Returns the labels of the table at path, in its format. Throws
  // EngineError naming the file, and the line, when it cannot be read, a
  // line is not of the format's form, a value is given twice, or it names
  // no label.
  static Entries Read(const std::string &path);

  // Writes entries as labels.tbl and label_colors.tbl into directory.
  // Throws EngineError naming the file when it cannot be written.
  static void WriteStudyTables(const Entries &entries, const std::string &directory);

  // Returns entries as the text of a BIDS dseg.tsv: "index", "name" and
  // "color" columns, a colour unknown given as "n/a".
  static std::string DsegText(const Entries &entries);
};

} // namespace quilor

#endif
