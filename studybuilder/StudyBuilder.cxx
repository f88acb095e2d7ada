// A study made from the images that a user has.

#include "StudyBuilder.h"

#include "AnalyzeImage.h"
#include "AtomicFile.h"
#include "DiskFiles.h"
#include "EngineError.h"
#include "ImageIDListReader.h"
#include "LabelTableFile.h"
#include "SegmentationWriter.h"
#include "SourceImage.h"
#include "StudyLayout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quilor
{

namespace
{

namespace fs = std::filesystem;

// One image of the request, with what the builder decided for it.
struct Planned
{
  // Build fills Row in two steps: the role and absolute sources when the request is read, then the
  // ID from the ID loop and the subject name from NameSubjects.
  SubjectTable::Row Row;
  // The absolute path of an atlas's label image, or empty for a target; the load loop writes a
  // segmentation pair only when it is not empty.
  std::string LabelsSource;
};

// Returns path absolute and without "." and ".." parts or a final slash.
std::string Absolute(const std::string &path)
{
  // lexically_normal folds "." and ".." without looking at the disk, so symbolic links stay as
  // given. A final slash leaves an empty filename: "/data/study/" has filename "" and parent
  // "/data/study", which is taken so that later parent_path, filename and SubjectName calls see
  // the folder itself.
  fs::path absolute = fs::absolute(path).lexically_normal();
  if (absolute.filename().empty() && absolute.has_parent_path())
  {
    absolute = absolute.parent_path();
  }
  return absolute.string();
}

/*
 * WritePair --
 *   Writes image as the NIfTI-1 pair prefix.hdr/.img, checked, and opens
 *   it with the engine's own reader. Throws EngineError naming source when
 *   either fails.
 */
void WritePair(nifti_image &image, const std::string &prefix, const std::string &source)
{
  // Reading the pair back with the engine's reader checks it before anything is moved into the
  // study, so a pair the engine cannot open stops the build while it is still in staging.
  DiskFiles::WriteNifti(image, prefix + ".hdr", source);
  AnalyzeImage::Open(prefix + ".hdr");
}

/*
 * CheckOnGrid --
 *   Throws EngineError naming both sources when labels do not lie on the
 *   grid of image: other dimensions, or another placement in space.
 */
void CheckOnGrid(const nifti_image &image, const nifti_image &labels, const Planned &atlas)
{
  std::string difference;
  // Dimensions are compared first, so GridDifference is only asked about grids of the same size.
  if (image.nx != labels.nx || image.ny != labels.ny || image.nz != labels.nz)
  {
    difference = "the dimensions differ (" + std::to_string(image.nx) + " x " +
                 std::to_string(image.ny) + " x " + std::to_string(image.nz) + " against " +
                 std::to_string(labels.nx) + " x " + std::to_string(labels.ny) + " x " +
                 std::to_string(labels.nz) + ")";
  }
  else
  {
    // PlacementOf takes the sform when its code is set, else the qform, so image and labels are
    // compared as the engine will place them, even when one source uses its sform and the other
    // its qform.
    difference = GridDifference(SourceImage::PlacementOf(image), SourceImage::PlacementOf(labels));
  }
  if (!difference.empty())
  {
    throw EngineError(atlas.LabelsSource + ": the labels do not lie on the grid of their image " +
                      atlas.Row.Source + ": " + difference + ".");
  }
}

/*
 * ExistingAtlasCount --
 *   Returns how many of ids, the study's ID list, are atlases: the leading
 *   IDs that subjects gives the atlas role when it holds every ID, else
 *   the leading IDs whose segmentation pair is present and was not
 *   written by the engine.
 */
std::size_t ExistingAtlasCount(const std::string &folder, const std::vector<std::string> &ids,
                               const SubjectTable &subjects)
{
  // The subject table decides the roles only when it has a row for every listed ID; otherwise the
  // segmentation files on disk decide. An empty list leaves everyID false, and the count stays 0.
  bool everyID = !ids.empty();
  for (const std::string &id : ids)
  {
    everyID = everyID && subjects.Find(id);
  }
  std::size_t count = 0;
  for (const std::string &id : ids)
  {
    bool atlas = false;
    if (everyID)
    {
      // Find cannot return null here, because everyID has checked every ID.
      atlas = subjects.Find(id)->Role == SubjectTable::kAtlasRole;
    }
    else
    {
      const std::string segmentation = folder + "/" + id + kSegmentationSuffix;
      try
      {
        // A throw from CheckReplaceable is taken to mean the file was not written by the engine,
        // which marks an atlas's own labels. A missing file does not throw, so IsReadableFile must
        // also hold.
        SegmentationWriter::CheckReplaceable(segmentation);
      }
      catch (const EngineError &)
      {
        atlas = true;
      }
      atlas = atlas && IsReadableFile(segmentation);
    }
    // Atlases lead the list, so counting stops at the first ID that is not one: with 01 an atlas,
    // 02 a target and 03 an atlas, the count is 1.
    if (!atlas)
    {
      break;
    }
    ++count;
  }
  return count;
}

// Returns true when a file of id's image or segmentation pair lies in folder.
bool FilesOfIDPresent(const std::string &folder, const std::string &id)
{
  // lstat succeeds for any entry, a dangling link included, so an ID with any of these four names
  // present is passed over even when no list or table names it.
  for (const char *name : { "_cbq_000.hdr", "_cbq_000.img", "_seg_000.hdr", "_seg_000.img" })
  {
    struct stat info;
    if (lstat((folder + "/" + id + name).c_str(), &info) == 0)
    {
      return true;
    }
  }
  return false;
}

/*
 * NameSubjects --
 *   Gives each of planned a subject's name from its source, unique among
 *   them and taken: a name that two sources suggest is prefixed with the
 *   source's folder name, and a name still taken gets "_2", "_3", ....
 */
void NameSubjects(std::vector<Planned> &planned, std::set<std::string> taken)
{
  // suggested counts how often each name is suggested among the new images only. taken is a copy
  // that starts with the study's names and grows as names are given.
  std::map<std::string, int> suggested;
  for (const Planned &image : planned)
  {
    ++suggested[SourceImage::SubjectName(image.Row.Source)];
  }
  for (Planned &image : planned)
  {
    std::string name = SourceImage::SubjectName(image.Row.Source);
    // Two sources /a/s1/T1.nii and /b/s2/T1.nii both suggest "T1", so they become "s1_T1" and
    // "s2_T1"; an empty folder name leaves the name as it is.
    if (suggested[name] > 1 || taken.count(name))
    {
      const std::string parent =
        SourceImage::SubjectName(fs::path(image.Row.Source).parent_path().string());
      name = parent.empty() ? name : parent + "_" + name;
    }
    const std::string base = name;
    // A name still taken gets a number from 2 on: if "s1_T1" is taken, the loop tries "s1_T1_2",
    // then "s1_T1_3", and so on.
    for (int n = 2; taken.count(name); ++n)
    {
      name = base + "_" + std::to_string(n);
    }
    // Inserting at once makes a later image of this same call see the name as taken.
    taken.insert(name);
    image.Row.Subject = name;
  }
}

// Removes the staging folder on every way out unless Keep was called.
class StagingFolder
{
public:
  explicit StagingFolder(const std::string &path)
      : path_(path)
  {
    // mkdir fails when anything exists at path, so a leftover staging folder stops the build
    // before anything is written there.
    if (mkdir(path.c_str(), 0755) != 0)
    {
      DiskFiles::Fail(path, "the folder to write the study in cannot be made", errno);
    }
  }
  ~StagingFolder()
  {
    // remove_all with an error_code does not throw, so the destructor can run during unwinding
    // from an EngineError. After a new study is renamed into place nothing is left at path_; after
    // adding, only the files that were not moved are removed.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Copying is deleted so that only one object removes the folder.
  StagingFolder(const StagingFolder &) = delete;
  StagingFolder &operator=(const StagingFolder &) = delete;
  const std::string &Path() const { return path_; }

private:
  std::string path_;
};

/*
 * MoveIntoStudy --
 *   Moves the image and segmentation pairs of staging into folder without
 *   replacing anything; on a failure moves back those moved and throws
 *   EngineError.
 */
void MoveIntoStudy(const std::string &staging, const std::string &folder,
                   const std::vector<Planned> &planned)
{
  // The names moved so far, in order, so that a failure moves back exactly those already in the
  // study folder.
  std::vector<std::string> moved;
  for (const Planned &image : planned)
  {
    std::vector<std::string> names = { image.Row.ID + "_cbq_000.img", image.Row.ID + "_cbq_000.hdr" };
    // Only an atlas has a segmentation pair in staging.
    if (image.Row.Role == SubjectTable::kAtlasRole)
    {
      names.push_back(image.Row.ID + "_seg_000.img");
      names.push_back(image.Row.ID + "_seg_000.hdr");
    }
    for (const std::string &name : names)
    {
      // RenameNoReplace returns an error number instead of throwing; because it does not replace,
      // a file the study already holds is never overwritten.
      const int error = DiskFiles::RenameNoReplace(staging + "/" + name, folder + "/" + name);
      if (error != 0)
      {
        for (const std::string &back : moved)
        {
          // Errors while moving back are not checked; the error reported is the one of the failed
          // move.
          std::rename((folder + "/" + back).c_str(), (staging + "/" + back).c_str());
        }
        DiskFiles::Fail(folder + "/" + name, "the file cannot be put in place", error);
      }
      moved.push_back(name);
    }
  }
}

} // namespace

std::vector<std::string> StudyBuilder::IDSequence()
{
  std::vector<std::string> ids;
  const std::string digits = "0123456789";
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // n starts at 1, so "00" is never given: this part yields the 99 IDs 01 to 99.
  for (int n = 1; n <= 99; ++n)
  {
    // n / 10 and n % 10 pick the tens and units digits: 7 gives "07" and 42 gives "42".
    ids.push_back({ digits[n / 10], digits[n % 10] });
  }
  for (char first : letters)
  {
    // Each letter is followed by 10 digits and 26 letters, e.g. A0 to A9 then AA to AZ: 26 × 36 =
    // 936 IDs. The last part adds 10 × 26 = 260, so the sequence holds 1295 IDs. No ID repeats,
    // because the three parts differ in where the letter stands.
    for (char second : digits + letters)
    {
      ids.push_back({ first, second });
    }
  }
  for (char first : digits)
  {
    for (char second : letters)
    {
      ids.push_back({ first, second });
    }
  }
  return ids;
}

StudyBuilder::Result StudyBuilder::Build(const Request &request, std::ostream &messages)
{
  const std::string folder = Absolute(request.Folder);
  // A new study needs at least one atlas and one target; adding needs only one image of either
  // kind.
  if (!request.Add && (request.Atlases.empty() || request.Targets.empty()))
  {
    throw EngineError(folder + ": a new study needs at least one atlas and one target.");
  }
  if (request.Atlases.empty() && request.Targets.empty())
  {
    throw EngineError(folder + ": no images are given to add to the study.");
  }

  std::vector<Planned> planned;
  for (const Atlas &atlas : request.Atlases)
  {
    // For an atlas, both the row's labels column and LabelsSource get the absolute label path.
    planned.push_back({ { "", "", SubjectTable::kAtlasRole, Absolute(atlas.Image),
                          Absolute(atlas.Labels) },
                        Absolute(atlas.Labels) });
  }
  for (const std::string &target : request.Targets)
  {
    planned.push_back(
      { { "", "", SubjectTable::kTargetRole, Absolute(target), SubjectTable::kNone }, "" });
  }
  for (const Planned &image : planned)
  {
    for (const std::string &source : { image.Row.Source, image.LabelsSource })
    {
      if (source.empty())
      {
        continue;
      }
      // KindOf is called only for its throw: a missing source or one with another ending stops the
      // build before any folder is made.
      SourceImage::KindOf(source);
      if (!SubjectTable::Writable(source))
      {
        throw EngineError(source + ": a file name holding a tab or a line end cannot be "
                                   "recorded in the table of subjects.");
      }
    }
  }
  const bool haveTable = !request.LabelTable.empty();
  // The label table is read before anything is made, so a bad table leaves the disk unchanged.
  const LabelTableFile::Entries labels =
    haveTable ? LabelTableFile::Read(request.LabelTable) : LabelTableFile::Entries();

  struct stat info;
  // lstat does not follow links, so a symbolic link at folder counts as existing and a new study
  // is refused there.
  const bool exists = lstat(folder.c_str(), &info) == 0;
  std::vector<std::string> existingIDs;
  SubjectTable subjects;
  if (!request.Add)
  {
    if (exists)
    {
      throw EngineError(folder + ": the folder exists already; a study is built into a new "
                                 "folder, or added to with --add.");
    }
    const std::string parent = fs::path(folder).parent_path().string();
    // stat follows links, so the parent may be a link to a folder.
    if (stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
      throw EngineError(parent + ": the folder to make the study in does not exist.");
    }
  }
  else
  {
    if (!exists || !S_ISDIR(info.st_mode))
    {
      throw EngineError(folder + ": there is no study folder here to add to.");
    }
    const std::string idList = folder + "/" + kIDListFile;
    ImageIDListReader reader(idList);
    ImageID id{};
    while (reader.Next(id))
    {
      existingIDs.push_back(id.data());
    }
    // A non-empty result from Finish marks a list that cannot be read; the message shown is the
    // one Problem gives.
    if (!reader.Finish().empty())
    {
      throw EngineError(idList + ": " + reader.Problem());
    }
    std::string problem;
    if (!subjects.Read(folder, problem))
    {
      throw EngineError(problem);
    }
  }
  // For a new study existingIDs is empty, so this is 0.
  const std::size_t existingAtlases = ExistingAtlasCount(folder, existingIDs, subjects);

  // An ID found either in the list or in the table is never given again.
  std::set<std::string> usedIDs(existingIDs.begin(), existingIDs.end());
  std::set<std::string> takenNames;
  for (const SubjectTable::Row &row : subjects.Rows())
  {
    usedIDs.insert(row.ID);
    takenNames.insert(row.Subject);
  }
  const std::vector<std::string> sequence = IDSequence();
  std::size_t next = 0;
  for (Planned &image : planned)
  {
    // next only moves forward, so new IDs are distinct and follow the sequence, and atlases get
    // earlier IDs than targets because planned lists them first. For example, with 01 and 02
    // listed and a stray 03_cbq_000.hdr present, the new images get 04 and 05.
    while (next < sequence.size() &&
           (usedIDs.count(sequence[next]) || FilesOfIDPresent(folder, sequence[next])))
    {
      ++next;
    }
    if (next == sequence.size())
    {
      throw EngineError(folder + ": the study has no two-character ID left for more images.");
    }
    image.Row.ID = sequence[next++];
  }
  NameSubjects(planned, takenNames);

  // The staging folder sits beside a new study, e.g. /data/.study.building-1234 for /data/study,
  // and inside a study that is added to, so each final rename stays within one folder tree. The
  // process ID keeps two builds apart.
  const std::string staging =
    request.Add ? folder + "/.quilor-build-" + std::to_string(getpid())
                : fs::path(folder).parent_path().string() + "/." +
                    fs::path(folder).filename().string() + ".building-" +
                    std::to_string(getpid());
  // From here on, any throw leaves it to the destructor of stage to remove the staging folder.
  StagingFolder stage(staging);
  for (const Planned &image : planned)
  {
    NiftiImagePointer volume = SourceImage::Load(image.Row.Source);
    WritePair(*volume, staging + "/" + image.Row.ID + "_cbq_000", image.Row.Source);
    if (!image.LabelsSource.empty())
    {
      NiftiImagePointer labelVolume = SourceImage::Load(image.LabelsSource);
      CheckOnGrid(*volume, *labelVolume, image);
      // The image is freed before the labels are written, so the two volumes are held together
      // only for the grid check.
      volume.reset();
      const std::string prefix = staging + "/" + image.Row.ID + "_seg_000";
      WritePair(*labelVolume, prefix, image.LabelsSource);
      try
      {
        // ReadLabels on the pair just written rejects labels that the engine cannot read as
        // labels; its error is thrown again naming the label source.
        AnalyzeImage::Open(prefix + ".hdr").ReadLabels();
      }
      catch (const EngineError &error)
      {
        throw EngineError(image.LabelsSource + ": not a label image: " + error.what());
      }
    }
    // One line per image, flushed so that progress shows while large sources load.
    messages << image.Row.ID << "  " << image.Row.Role << "  " << image.Row.Subject << "  "
             << image.Row.Source << "\n"
             << std::flush;
  }

  Result result;
  std::string idText;
  auto list = [&](const std::string &id) { idText += id + "\n"; };
  // The new list is: existing atlases, then new atlases, then the rest of the existing IDs, then
  // new targets. With 01 an atlas and 02 a target, a new atlas 03 and a new target 04 give 01, 03,
  // 02, 04.
  for (std::size_t i = 0; i < existingIDs.size(); ++i)
  {
    if (i == existingAtlases)
    {
      for (const Planned &image : planned)
      {
        if (image.Row.Role == SubjectTable::kAtlasRole)
        {
          list(image.Row.ID);
        }
      }
    }
    list(existingIDs[i]);
  }
  for (const Planned &image : planned)
  {
    // When every existing ID is an atlas (always so for a new study), the insertion point inside
    // the loop is never reached, so new atlases are listed here, still before the new targets.
    if ((image.Row.Role == SubjectTable::kAtlasRole && existingAtlases == existingIDs.size()) ||
        image.Row.Role == SubjectTable::kTargetRole)
    {
      list(image.Row.ID);
    }
    // Rows are appended to the table and to the result in planned order: atlases first, then
    // targets.
    subjects.Add(image.Row);
    result.Written.push_back(image.Row);
  }
  result.AtlasCount = static_cast<int>(existingAtlases + request.Atlases.size());
  result.IDListPath = folder + "/" + kIDListFile;

  // The tables are first written into staging, so a failure here leaves the study folder
  // unchanged.
  AtomicFile::Write(staging + "/" + SubjectTable::kFile, subjects.Text(), "the table of subjects");
  if (haveTable)
  {
    LabelTableFile::WriteStudyTables(labels, staging);
  }
  AtomicFile::Write(staging + "/" + kIDListFile, idText, "the ID list");

  if (!request.Add)
  {
    // The new study appears in one rename, either whole or not at all. Syncing staging first and
    // the parent after makes the files and the rename durable.
    DiskFiles::Sync(staging);
    // The rename refuses to replace, so a folder that has appeared at that path since the check is
    // kept and the build fails.
    const int error = DiskFiles::RenameNoReplace(staging, folder);
    if (error != 0)
    {
      DiskFiles::Fail(folder, "the study cannot be put in place", error);
    }
    DiskFiles::Sync(fs::path(folder).parent_path().string());
    return result;
  }
  // When adding, the image pairs are moved first and the tables after; the ID list comes last so
  // that it names only files already in place.
  MoveIntoStudy(staging, folder, planned);
  std::vector<std::string> tables = { SubjectTable::kFile };
  if (haveTable)
  {
    tables.push_back(LabelNameTable::kNamesFile);
    tables.push_back(LabelNameTable::kColorsFile);
  }
  tables.push_back(kIDListFile);
  for (const std::string &table : tables)
  {
    // std::rename replaces the study's existing table with the new one.
    if (std::rename((staging + "/" + table).c_str(), (folder + "/" + table).c_str()) != 0)
    {
      DiskFiles::Fail(folder + "/" + table, "the file cannot be put in place", errno);
    }
  }
  DiskFiles::Sync(folder);
  return result;
}

} // namespace quilor
