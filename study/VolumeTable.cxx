// Writes the study's label-volume table.

#include "VolumeTable.h"

#include "AnalyzeImage.h"
#include "AtomicFile.h"
#include "EngineError.h"
#include "SubjectTable.h"

#include <iomanip>
#include <map>
#include <locale>
#include <sstream>

namespace quilor
{

namespace
{

// Returns field as it stands in a row of format: a comma-separated field
// that holds a comma, a quote or a line end is quoted, its quotes doubled;
// a tab-separated field has its tabs and line ends turned into blanks.
std::string Field(const std::string &text, VolumeTable::Format format)
{
  if (format == VolumeTable::Format::Tab)
  {
    std::string field = text;
    for (char &c : field)
    {
      if (c == '\t' || c == '\n' || c == '\r')
      {
        c = ' ';
      }
    }
    return field;
  }
  if (text.find_first_of(",\"\n\r") == std::string::npos)
  {
    return text;
  }
  std::string field = "\"";
  for (const char c : text)
  {
    field += c;
    if (c == '"')
    {
      field += '"';
    }
  }
  return field + "\"";
}

// Returns the rows of one target: its measured labels joined with every
// label that names holds.
std::map<std::int32_t, LabelVolume> TargetRows(const std::vector<LabelVolume> &measured,
                                               const LabelNameTable &names)
{
  std::map<std::int32_t, LabelVolume> rows;
  for (const auto &[value, entry] : names.Entries())
  {
    (void)entry;
    if (value != 0)
    {
      rows[value] = LabelVolume{ value, 0, 0.0 };
    }
  }
  for (const LabelVolume &volume : measured)
  {
    rows[volume.Value] = volume;
  }
  return rows;
}

} // namespace

const char *VolumeTable::FileName(Format format)
{
  return format == Format::Tab ? kTabFile : kCommaFile;
}

std::vector<VolumeTable::Target> VolumeTable::Measure(const std::string &dataDirectory,
                                                     const std::vector<std::string> &targetIds,
                                                     std::vector<std::string> &problems)
{
  std::vector<Target> targets;
  SubjectTable subjects;
  std::string problem;
  if (!subjects.Read(dataDirectory, problem))
  {
    problems.push_back(problem + " The subjects' names are left out of the volume table.");
  }
  for (const std::string &id : targetIds)
  {
    const std::string header = dataDirectory + id + kSegmentationSuffix;
    if (!IsReadableFile(header))
    {
      continue;
    }
    try
    {
      const AnalyzeImage segmentation = AnalyzeImage::Open(header);
      targets.push_back({ id,
                          LabelVolumes::Measure(segmentation.ReadLabels(), segmentation.Geometry()),
                          subjects.SubjectOf(id) });
    }
    catch (const EngineError &error)
    {
      problems.push_back(std::string(error.what()) + " It is left out of the volume table.");
    }
  }
  return targets;
}

std::string VolumeTable::Write(const std::string &dataDirectory, const std::vector<Target> &targets,
                               const LabelNameTable &names, Format format)
{
  const char separator = format == Format::Tab ? '\t' : ',';
  std::ostringstream table;
  table.imbue(std::locale::classic());
  bool subjects = false;
  for (const Target &target : targets)
  {
    subjects = subjects || !target.Subject.empty();
  }
  table << "id" << separator << "label" << separator << "name" << separator << "voxels"
        << separator << "volume_mm3" << (subjects ? std::string(1, separator) + "subject" : "")
        << '\n';
  table << std::fixed << std::setprecision(3);
  for (const Target &target : targets)
  {
    const std::string id = Field(target.ID, format);
    for (const auto &[value, volume] : TargetRows(target.Volumes, names))
    {
      const LabelNameTable::Entry *entry = names.Find(value);
      table << id << separator << value << separator
            << Field(entry ? entry->Name : std::string(), format) << separator << volume.Voxels
            << separator << volume.CubicMillimetres;
      if (subjects)
      {
        table << separator << Field(target.Subject, format);
      }
      table << '\n';
    }
  }
  const std::string path = dataDirectory + FileName(format);
  AtomicFile::Write(path, table.str(), "the volume table");
  return path;
}

} // namespace quilor
