// The study's table of subjects, subjects.tsv.

#include "SubjectTable.h"

#include "RegularFile.h"

#include <sstream>
#include <unistd.h>

namespace quilor
{

namespace
{

// Returns the fields of line split at its tabs.
std::vector<std::string> Fields(const std::string &line)
{
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;)
  {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos)
    {
      return fields;
    }
    start = tab + 1;
  }
}

} // namespace

bool SubjectTable::Read(const std::string &directory, std::string &problem)
{
  this->rows.clear();
  const std::string path = directory + "/" + kFile;
  if (access(path.c_str(), F_OK) != 0)
  {
    return true;
  }
  RegularFile file(path);
  std::string text(file.IsOpen() ? static_cast<std::size_t>(file.Size()) : 0, '\0');
  if (!file.IsOpen() || !file.ReadAt(text.data(), text.size(), 0))
  {
    problem = path + ": " + (file.IsOpen() ? "the table of subjects cannot be read" : file.Problem()) + ".";
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number)
  {
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    if (number == 1)
    {
      if (line != kHeading)
      {
        problem = path + ", line 1: the heading is not \"id, subject, role, source, labels\" "
                         "separated by tabs.";
        return false;
      }
      continue;
    }
    if (line.empty())
    {
      continue;
    }
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 5)
    {
      problem = path + ", line " + std::to_string(number) + ": " +
                std::to_string(fields.size()) + " fields separated by tabs, not 5.";
      this->rows.clear();
      return false;
    }
    this->rows.push_back({ fields[0], fields[1], fields[2], fields[3], fields[4] });
  }
  return true;
}

const SubjectTable::Row *SubjectTable::Find(const std::string &id) const
{
  for (const Row &row : this->rows)
  {
    if (row.ID == id)
    {
      return &row;
    }
  }
  return nullptr;
}

std::string SubjectTable::SubjectOf(const std::string &id) const
{
  const Row *row = this->Find(id);
  return row && row->Subject != kNone ? row->Subject : std::string();
}

std::string SubjectTable::Text() const
{
  std::string text = std::string(kHeading) + "\n";
  for (const Row &row : this->rows)
  {
    text += row.ID + "\t" + row.Subject + "\t" + row.Role + "\t" + row.Source + "\t" +
            row.Labels + "\n";
  }
  return text;
}

bool SubjectTable::Writable(const std::string &field)
{
  return !field.empty() && field.find_first_of("\t\n\r") == std::string::npos;
}

} // namespace quilor
