// The study's table of subjects, subjects.tsv: for each image ID its
// subject's name, its role and the files that it was made from.
#ifndef SubjectTable_h
#define SubjectTable_h

#include <string>
#include <vector>

namespace quilor
{

class SubjectTable
{
public:
  static constexpr const char kFile[] = "subjects.tsv";
  // The heading line's columns, in order.
  static constexpr const char kHeading[] = "id\tsubject\trole\tsource\tlabels";
  static constexpr const char kAtlasRole[] = "atlas";
  static constexpr const char kTargetRole[] = "target";
  // The text of an empty field, as BIDS tables write it.
  static constexpr const char kNone[] = "n/a";

  struct Row
  {
    std::string ID;
    std::string Subject;
    std::string Role;
    // The image's source file or DICOM folder, as the builder was given it.
    std::string Source;
    // The atlas's label image, kNone for a target.
    std::string Labels;
  };

  // Reads directory/subjects.tsv when it is present; no file gives an empty
  // table and true. Returns false, with the reason in problem naming the
  // file and line, when the file cannot be read, its heading is not
  // kHeading, or a row has not five fields.
  bool Read(const std::string &directory, std::string &problem);

  // Returns the row of id, or null.
  const Row *Find(const std::string &id) const;
  // Returns the subject's name of id, or "" when it has none.
  std::string SubjectOf(const std::string &id) const;

  const std::vector<Row> &Rows() const { return this->rows; }
  bool Empty() const { return this->rows.empty(); }
  void Add(const Row &row) { this->rows.push_back(row); }

  // Returns the file's text: the heading, then one line per row.
  std::string Text() const;

  // Returns true when field can stand in the table: it holds no tab, line
  // feed or carriage return, and is not empty.
  static bool Writable(const std::string &field);

private:
  std::vector<Row> rows;
};

} // namespace quilor

#endif
