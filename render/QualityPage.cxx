// The study's quality-control page and the records it is made from.

#include "QualityPage.h"

#include "AtomicFile.h"
#include "EngineError.h"
#include "PngFile.h"
#include "ResultMontage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <sys/stat.h>

namespace quilor
{

namespace
{

// Returns text with the characters that HTML gives a meaning, quotes
// included, written as entities, so it may stand in text and attributes.
std::string Html(const std::string &text)
{
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
  {
    switch (c)
    {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Folder(const std::string &dataDirectory)
{
  return dataDirectory + QualityPage::kFolder + "/";
}

// Makes the study's qc/ folder when it is missing. Throws EngineError when
// it cannot be made.
void MakeFolder(const std::string &dataDirectory)
{
  const std::string folder = Folder(dataDirectory);
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
  {
    throw EngineError(folder + ": the quality-control folder cannot be made: " +
                      std::strerror(errno) + ".");
  }
}

double LabelledVolume(const VolumeTable::Target &target)
{
  double total = 0;
  for (const LabelVolume &volume : target.Volumes)
  {
    total += volume.CubicMillimetres;
  }
  return total;
}

double Median(std::vector<double> values)
{
  if (values.empty())
  {
    return 0;
  }
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  return values[middle];
}

constexpr const char kStyle[] =
  "body{font-family:sans-serif;margin:1em;background:#f4f4f4}"
  "section{background:#fff;margin:0 0 1em;padding:.5em 1em;border-left:6px solid #8c8}"
  "section.look{border-left-color:#d33}"
  "img{max-width:100%;image-rendering:pixelated}"
  ".why{color:#b00;font-weight:bold}"
  ".subject{font-weight:normal;color:#555}"
  "table{border-collapse:collapse}td,th{padding:0 .6em;text-align:right}"
  "td:nth-child(2),th:nth-child(2){text-align:left}";

} // namespace

void QualityPage::WriteTarget(const std::string &dataDirectory, const std::string &id,
                              const Volume<float> &image, const Volume<std::int32_t> &labels,
                              const ImageGeometry &geometry, const LabelPalette &palette,
                              const Alignment &alignment)
{
  MakeFolder(dataDirectory);
  const ResultMontage::Picture picture = ResultMontage::Draw(image, labels, geometry, palette);
  PngFile::Write(Folder(dataDirectory) + id + ".png", picture.Rgba, picture.Width, picture.Height);
  std::ostringstream record;
  record << "atlases\t" << alignment.Kept << '\t' << alignment.Atlases << '\n'
         << "similarity\t" << alignment.Similarity << '\n';
  AtomicFile::Write(Folder(dataDirectory) + id + ".txt", record.str(), "the alignment record");
}

QualityPage::Alignment QualityPage::ReadAlignment(const std::string &dataDirectory,
                                                  const std::string &id)
{
  Alignment alignment;
  std::ifstream in(Folder(dataDirectory) + id + ".txt");
  std::string line;
  while (std::getline(in, line))
  {
    const std::size_t tab = line.find('\t');
    const std::string key = line.substr(0, tab);
    const std::string value = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (key == "atlases")
    {
      std::istringstream numbers(value);
      numbers >> alignment.Kept >> alignment.Atlases;
    }
    else if (key == "similarity")
    {
      alignment.Similarity = value;
    }
  }
  return alignment;
}

/*
 * Write --
 *   One section per target; the reasons for a look come first in it, so
 *   that a failed target stands out while scrolling.
 */
std::string QualityPage::Write(const std::string &dataDirectory,
                               const std::vector<VolumeTable::Target> &targets,
                               const LabelNameTable &names)
{
  MakeFolder(dataDirectory);
  std::vector<double> totals;
  for (const VolumeTable::Target &target : targets)
  {
    totals.push_back(LabelledVolume(target));
  }
  const double median = Median(totals);

  std::ostringstream page;
  page.imbue(std::locale::classic());
  page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
       << "<title>Segmentations of " << Html(dataDirectory) << "</title><style>" << kStyle
       << "</style></head><body>\n<h1>Segmentations of " << Html(dataDirectory) << "</h1>\n<p>"
       << targets.size() << " segmented image" << (targets.size() == 1 ? "" : "s")
       << "; median labelled volume " << std::fixed << std::setprecision(0) << median
       << " mm³.</p>\n";
  for (std::size_t n = 0; n < targets.size(); ++n)
  {
    const VolumeTable::Target &target = targets[n];
    const Alignment alignment = ReadAlignment(dataDirectory, target.ID);
    std::vector<std::string> reasons;
    if (alignment.Atlases > 0 && 2 * alignment.Kept < alignment.Atlases)
    {
      reasons.push_back("fewer than half of the atlases were aligned");
    }
    if (median > 0 && std::abs(totals[n] - median) > 0.25 * median)
    {
      reasons.push_back("the labelled volume is far from the study's median");
    }
    if (target.Volumes.empty())
    {
      reasons.push_back("the segmentation is empty");
    }
    const std::string id = Html(target.ID);
    page << "<section id=\"target-" << id << "\"" << (reasons.empty() ? "" : " class=\"look\"")
         << ">\n<h2>" << id
         << (target.Subject.empty() ? ""
                                    : " <span class=\"subject\">" + Html(target.Subject) + "</span>")
         << "</h2>\n";
    for (const std::string &reason : reasons)
    {
      page << "<p class=\"why\">" << Html(reason) << "</p>\n";
    }
    struct stat info;
    if (stat((Folder(dataDirectory) + target.ID + ".png").c_str(), &info) == 0)
    {
      page << "<img src=\"" << id << ".png\" alt=\"slices of " << id << "\">\n";
    }
    if (alignment.Atlases > 0)
    {
      page << "<p class=\"atlases\">Atlases kept: " << alignment.Kept << " of "
           << alignment.Atlases << ".</p>\n<p class=\"similarity\">Similarity per atlas: "
           << Html(alignment.Similarity) << "</p>\n";
    }
    page << "<p class=\"volume\">Labelled volume: " << std::setprecision(0) << totals[n]
         << " mm³ in " << target.Volumes.size() << " label"
         << (target.Volumes.size() == 1 ? "" : "s") << ".</p>\n"
         << "<details><summary>Label volumes</summary><table>"
         << "<tr><th>label</th><th>name</th><th>voxels</th><th>mm³</th></tr>\n";
    for (const LabelVolume &volume : target.Volumes)
    {
      const LabelNameTable::Entry *entry = names.Find(volume.Value);
      page << "<tr><td>" << volume.Value << "</td><td>" << Html(entry ? entry->Name : "")
           << "</td><td>" << volume.Voxels << "</td><td>" << std::setprecision(1)
           << volume.CubicMillimetres << "</td></tr>\n";
    }
    page << "</table></details>\n</section>\n";
  }
  page << "</body></html>\n";
  const std::string path = Folder(dataDirectory) + kPage;
  AtomicFile::Write(path, page.str(), "the quality-control page");
  return path;
}

} // namespace quilor
