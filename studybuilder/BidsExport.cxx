// A study's segmentations written as BIDS derivatives.

#include "BidsExport.h"

#include "AnalyzeImage.h"
#include "AtomicFile.h"
#include "DiskFiles.h"
#include "EngineError.h"
#include "ImageIDListReader.h"
#include "LabelTableFile.h"
#include "SegmentationWriter.h"
#include "StudyBuilder.h"
#include "SubjectTable.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quilor
{

namespace
{

// Returns true when the segmentation pair of id in folder is one that the
// engine wrote and has not been changed since.
bool EngineSegmented(const std::string &folder, const std::string &id)
{
  // The header path is the study folder, the ID and kSegmentationSuffix joined; a missing or
  // unreadable header counts as not segmented, and no error is raised.
  const std::string header = folder + "/" + id + kSegmentationSuffix;
  if (!IsReadableFile(header))
  {
    return false;
  }
  try
  {
    // CheckReplaceable throwing EngineError is turned into false, so an ID whose pair it refuses
    // is left out of the export and does not stop it.
    SegmentationWriter::CheckReplaceable(header);
    return true;
  }
  catch (const EngineError &)
  {
    return false;
  }
}

// Returns the text of the dataset description of a derivative dataset.
std::string DescriptionText()
{
  // Fixed JSON text that is written only when the output folder has no dataset description yet.
  return "{\n"
         "  \"Name\": \"QUILOR segmentations\",\n"
         "  \"BIDSVersion\": \"1.8.0\",\n"
         "  \"DatasetType\": \"derivative\",\n"
         "  \"GeneratedBy\": [{ \"Name\": \"QUILOR\" }]\n"
         "}\n";
}

} // namespace

std::vector<std::string> BidsExport::Write(const std::string &studyFolder,
                                           const std::string &outFolder, std::ostream &messages)
{
  // IDs are taken in the list's order and only those passing EngineSegmented are kept, so the
  // outputs returned follow the ID list.
  const std::string idList = studyFolder + "/" + StudyBuilder::kIDListFile;
  ImageIDListReader reader(idList);
  std::vector<std::string> ids;
  ImageID id{};
  while (reader.Next(id))
  {
    if (EngineSegmented(studyFolder, id.data()))
    {
      ids.push_back(id.data());
    }
  }
  // A non-empty Finish means the list could not be read to its end; the message given is the
  // reader's Problem.
  if (!reader.Finish().empty())
  {
    throw EngineError(idList + ": " + reader.Problem());
  }
  if (ids.empty())
  {
    throw EngineError(studyFolder + ": the study holds no segmentation written by the engine "
                                    "to export.");
  }
  std::string problem;
  SubjectTable subjects;
  LabelNameTable names;
  // The names table is read only when the subjects table was read; problem then holds the reason
  // of whichever read failed.
  if (!subjects.Read(studyFolder, problem) || !names.Read(studyFolder, problem))
  {
    throw EngineError(problem);
  }

  std::vector<std::string> outputs;
  std::set<std::string> seen;
  // Every output path is checked before anything is written: two IDs giving one subject name (say
  // both give sub-01_dseg.nii.gz) collide in seen, and an existing entry, even a dangling link
  // since lstat does not follow it, also stops the export.
  for (const std::string &each : ids)
  {
    // An ID with no subject name in subjects.tsv is used as its own name.
    const std::string subject = subjects.SubjectOf(each).empty() ? each : subjects.SubjectOf(each);
    const std::string path = outFolder + "/" + subject + "_dseg.nii.gz";
    struct stat info;
    if (!seen.insert(path).second || lstat(path.c_str(), &info) == 0)
    {
      throw EngineError(path + ": the file exists already; nothing is replaced.");
    }
    outputs.push_back(path);
  }
  const std::string labelsPath = outFolder + "/" + kLabelsFile;
  struct stat info;
  // dseg.tsv is checked before writing too, but dataset_description.json is not, since an existing
  // one is kept as it is.
  if (lstat(labelsPath.c_str(), &info) == 0)
  {
    throw EngineError(labelsPath + ": the file exists already; nothing is replaced.");
  }
  std::error_code made;
  // create_directories also succeeds when the folder exists already, so only a real failure sets
  // made.
  std::filesystem::create_directories(outFolder, made);
  if (made)
  {
    throw EngineError(outFolder + ": the folder cannot be made (" + made.message() + ").");
  }

  // Starts from the study's named labels; any value found in a segmentation without a name is
  // added as "label <value>" (value 7 gives "label 7"), so dseg.tsv covers every value exported.
  LabelTableFile::Entries entries = names.Entries();
  for (std::size_t i = 0; i < ids.size(); ++i)
  {
    const std::string header = studyFolder + "/" + ids[i] + kSegmentationSuffix;
    const Volume<std::int32_t> labels = AnalyzeImage::Open(header).ReadLabels();
    for (std::int32_t value : labels.Values())
    {
      if (value != 0 && !entries.count(value))
      {
        entries[value].Name = "label " + std::to_string(value);
      }
    }
    // The segmentation is read again through the NIfTI library to be copied voxel for voxel;
    // ReadLabels above only served to collect its values.
    NiftiImagePointer image(nifti_image_read(header.c_str(), 1));
    if (!image || !image->data)
    {
      throw EngineError(header + ": the segmentation cannot be read.");
    }
    // The description text and the extensions are emptied, so the exported file carries neither.
    image->descrip[0] = '\0';
    nifti_free_extensions(image.get());
    // The hidden name holds the process ID; RenameNoReplace then puts the file in place only when
    // nothing took the final name since the check above, else the hidden file is removed and
    // EngineError is thrown.
    const std::string hidden = outFolder + "/.export-" + std::to_string(getpid()) + ".nii.gz";
    DiskFiles::WriteNifti(*image, hidden, header);
    const int error = DiskFiles::RenameNoReplace(hidden, outputs[i]);
    if (error != 0)
    {
      unlink(hidden.c_str());
      DiskFiles::Fail(outputs[i], "the segmentation cannot be put in place", error);
    }
    messages << ids[i] << "  " << outputs[i] << "\n" << std::flush;
  }
  // The labels table is written after every segmentation, so it holds the values gathered from all
  // of them.
  AtomicFile::Write(labelsPath, LabelTableFile::DsegText(entries), "the table of labels");
  messages << labelsPath << "\n";
  const std::string description = outFolder + "/" + kDescriptionFile;
  // An existing description is left untouched and is not reported to messages.
  if (lstat(description.c_str(), &info) != 0)
  {
    AtomicFile::Write(description, DescriptionText(), "the dataset description");
    messages << description << "\n";
  }
  // Flushing the folder makes its new entries, the renamed files among them, last on the disk.
  DiskFiles::Sync(outFolder);
  return outputs;
}

} // namespace quilor
