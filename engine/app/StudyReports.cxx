// The reports of a run: montages, the volume table and the quality-control page.

#include "StudyReports.h"

#include "EngineError.h"

namespace quilor
{

namespace
{

constexpr const char kProgram[] = "QUILOR_command";

} // namespace

StudyReports::StudyReports(const Study &study, VolumeTable::Format format,
                           std::ostream &messages)
    : study_(study)
    , format_(format)
    , messages_(messages)
{
  std::string problem;
  if (!names_.Read(study.DataDirectory(), problem))
  {
    messages_ << kProgram << ": " << problem << " Labels are listed without names.\n"
              << std::flush;
    names_ = LabelNameTable();
  }
  for (const auto &[value, entry] : names_.Entries())
  {
    if (entry.HasColor)
    {
      palette_.Set(value, entry.Color);
    }
  }
}

bool StudyReports::WriteTarget(const Study::Entry &target, const Volume<float> &image,
                               const Volume<std::int32_t> &segmentation,
                               const QualityPage::Alignment &alignment)
{
  try
  {
    QualityPage::WriteTarget(study_.DataDirectory(), target.ID, image, segmentation,
                             target.Image.Geometry(), palette_, alignment);
    return true;
  }
  catch (const EngineError &error)
  {
    messages_ << kProgram << ": " << error.what() << "\n" << std::flush;
    return false;
  }
}

bool StudyReports::WriteStudy()
{
  std::vector<std::string> ids;
  for (const Study::Entry &target : study_.Targets())
  {
    ids.push_back(target.ID);
  }
  std::vector<std::string> problems;
  const std::vector<VolumeTable::Target> targets =
    VolumeTable::Measure(study_.DataDirectory(), ids, problems);
  for (const std::string &problem : problems)
  {
    messages_ << kProgram << ": " << problem << "\n";
  }
  try
  {
    const std::string table = VolumeTable::Write(study_.DataDirectory(), targets, names_, format_);
    messages_ << kProgram << ": wrote the label volumes of " << targets.size() << " image"
              << (targets.size() == 1 ? "" : "s") << " to " << table << "\n";
    const std::string page = QualityPage::Write(study_.DataDirectory(), targets, names_);
    messages_ << kProgram << ": wrote the quality-control page " << page << "\n" << std::flush;
  }
  catch (const EngineError &error)
  {
    messages_ << kProgram << ": " << error.what() << "\n" << std::flush;
    return false;
  }
  messages_ << std::flush;
  return problems.empty();
}

} // namespace quilor
