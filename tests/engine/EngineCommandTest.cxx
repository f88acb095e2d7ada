// QUILOR_command.exe run as a program on small hand-made studies: a good
// study is segmented with progress lines and nothing else changed; every
// kind of bad input is refused with its message, a failure status and no
// file written.

#include "AnalyzeTestFile.h"
#include "CommandRun.h"
#include "QUILORVersion.h"
#include "ScratchDirectory.h"
#include "StudyLock.h"

#include <nifti1_io.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>

namespace quilor
{
namespace
{

// Every image of the default study is 6 x 5 x 4 = 120 voxels, so an Int16 image file holds 240
// bytes and a UInt8 segmentation 120 bytes; the byte counts in the bad-input messages below follow
// from these.
const GridSize kSize{ 6, 5, 4 };

// The label of voxel (x, y, z) in every atlas of the study.
int BlobLabel(int x, int y, int z)
{
  // The labelled block spans x 1 to 4, y 1 to 3 and z 1 to 2, so 4 x 3 x 2 = 24 voxels carry a
  // label and the other 96 of the 120 are background.
  if (x < 1 || x > 4 || y < 1 || y > 3 || z < 1 || z > 2)
  {
    return 0;
  }
  // Columns x = 1 and 2 get label 3 and columns x = 3 and 4 get label 8, twelve voxels each, which
  // gives two structures side by side.
  return x < 3 ? 3 : 8;
}

// A study of five images: 01, 02 and 03 are atlases, 04 and 05 targets.
class StudyFixture
{
public:
  StudyFixture()
  {
    // Images are written for all five IDs but segmentations only for the first three; the ID list
    // then names all five, one per line with a final line feed.
    for (int i = 1; i <= 5; ++i)
    {
      WriteImage(ID(i), kSize, AnalyzeTestFile::Int16);
      if (i <= 3)
      {
        WriteSegmentation(ID(i), kSize, AnalyzeTestFile::UInt8);
      }
    }
    ScratchDirectory::WriteFile(IDList(), "01\n02\n03\n04\n05\n");
  }

  // Only a single leading "0" is added, so the IDs come out as two digits for 1 to 9 only.
  static std::string ID(int i) { return "0" + std::to_string(i); }
  // Every path below appends a file name straight to Dir(), so Dir() must end in a separator for
  // the files to land inside the scratch directory.
  std::string Dir() const { return scratch.Path(); }
  std::string IDList() const { return Dir() + "ids.txt"; }
  // Images and segmentations differ only in the _cbq_000 and _seg_000 stems; each .hdr has its
  // .img beside it, as the checks on the written pairs show.
  std::string ImageHeader(const std::string &id) const { return Dir() + id + "_cbq_000.hdr"; }
  std::string SegmentationHeader(const std::string &id) const
  {
    return Dir() + id + "_seg_000.hdr";
  }

  void WriteImage(const std::string &id, const GridSize &size, int type, bool big = false)
  {
    // The fourth Layout field is the voxel size, 2 mm along each axis, and the written
    // segmentations are checked to keep it; big selects the other byte order.
    AnalyzeTestFile::Layout layout{ size, type, big, 2.0f, 1 };
    std::vector<double> values;
    // Voxels are pushed with x fastest, then y, then z. Intensity is 100 + 40 x label + (7x + 3y +
    // z) mod 5 + the ID's number, so no two images are equal. For ID 04 at (1, 1, 1) this is 100 +
    // 120 + 1 + 4 = 225, and at (0, 0, 0) it is 104.
    for (int z = 0; z < size[2]; ++z)
      for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
          values.push_back(100.0 + 40.0 * BlobLabel(x, y, z) + (x * 7 + y * 3 + z) % 5 +
                           std::stoi(id));
    AnalyzeTestFile::Write(ImageHeader(id), layout, values);
  }

  void WriteSegmentation(const std::string &id, const GridSize &size, int type,
                         double fraction = 0.0)
  {
    // Segmentations are always written with big set to false, whatever byte order the images use.
    AnalyzeTestFile::Layout layout{ size, type, false, 2.0f, 1 };
    // Labelled voxels get their label plus fraction, so FractionalLabel's 0.5 turns them into 3.5
    // and 8.5, while background stays exactly 0.
    std::vector<double> values;
    for (int z = 0; z < size[2]; ++z)
      for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
          values.push_back(BlobLabel(x, y, z) + (BlobLabel(x, y, z) ? fraction : 0.0));
    AnalyzeTestFile::Write(SegmentationHeader(id), layout, values);
  }

  // Runs whichever engine path is current, the built one or the copy made by UseSettings;
  // directory and inChild are passed straight on to CommandRun::Run.
  CommandRun Run(const std::vector<std::string> &arguments, const std::string &directory = "",
                 const std::function<void()> &inChild = {})
  {
    return CommandRun::Run(engine, arguments, directory, inChild);
  }

  // Makes Run use a copy of the engine with a settings file of text beside
  // it.
  void UseSettings(const std::string &text)
  {
    // The copy lives in its own scratch directory, so the settings file beside it never becomes
    // part of the study's snapshots.
    engine = engineCopy.Path() + "QUILOR_command.exe";
    std::ifstream from(QUILOR_ENGINE_PATH, std::ios::binary);
    std::ofstream to(engine, std::ios::binary);
    to << from.rdbuf();
    // Closing flushes the copy before chmod and before any run executes it; an unflushed copy
    // would run truncated.
    to.close();
    // A file newly made by ofstream carries no execute permission, so 0755 is needed before the
    // copy can be run.
    chmod(engine.c_str(), 0755);
    // The settings take the engine's name with .conf; UserAndStudySettingsOverrideTheInstallations
    // expects the log line to name this file first.
    ScratchDirectory::WriteFile(engineCopy.Path() + "QUILOR_command.conf", text);
  }

  ScratchDirectory scratch;
  ScratchDirectory engineCopy;
  // Starts as the built engine; UseSettings repoints it at the copy for the rest of the fixture's
  // life.
  std::string engine = QUILOR_ENGINE_PATH;
};

// Checks that text is made of progress lines only, with one start and end
// per step, progress rising within a step, and returns the step names.
std::vector<std::string> CheckProgressLines(const std::string &text)
{
  // The comment may hold any text without angle brackets, while the name must be letters only;
  // that name is what the returned step list holds.
  const std::regex start(
    "<filter-start><filter-name>([A-Za-z]+)</filter-name><filter-comment>[^<>]*"
    "</filter-comment></filter-start>");
  // This pattern admits values up to 1.9999, so the upper bound of 1 is enforced by the EXPECT_LE
  // below rather than by the pattern.
  const std::regex progress("<filter-progress>([01]\\.[0-9]{4})</filter-progress>");
  const std::regex end("<filter-end><filter-name>([A-Za-z]+)</filter-name><filter-time>"
                       "[0-9]+\\.[0-9]+</filter-time></filter-end>");
  std::vector<std::string> steps;
  std::istringstream lines(text);
  std::string line;
  // open holds the name of the step now running and is empty between steps, so a start while it is
  // set means two steps overlap.
  std::string open;
  // Reset to -1 at every start, so the first progress value of a step may be any number from 0 up.
  double last = -1.0;
  std::smatch match;
  while (std::getline(lines, line))
  {
    if (std::regex_match(line, match, start))
    {
      EXPECT_EQ(open, "") << "step started inside " << open;
      open = match[1];
      last = -1.0;
    }
    else if (std::regex_match(line, match, progress))
    {
      const double value = std::stod(match[1]);
      EXPECT_NE(open, "") << line;
      EXPECT_GE(value, last) << line;
      EXPECT_LE(value, 1.0) << line;
      last = value;
    }
    else if (std::regex_match(line, match, end))
    {
      EXPECT_EQ(match[1], open) << line;
      // Exactly 1.0 is required, so a step with no progress line at all (last still -1) fails, and
      // so does one that stops at 0.9999.
      EXPECT_EQ(last, 1.0) << "step " << open << " ended before progress 1";
      steps.push_back(open);
      open.clear();
    }
    else
    {
      // Any other line, an empty one included, is a failure, so standard output may hold nothing
      // but these three forms.
      ADD_FAILURE() << "not a progress line: " << line;
    }
  }
  EXPECT_EQ(open, "") << "step never ended";
  // getline also returns a last line that has no line feed, so this check makes the last line end
  // in one like the rest.
  EXPECT_TRUE(text.empty() || text.back() == '\n');
  return steps;
}

TEST(EngineCommandTest, SegmentsEveryTargetAndChangesNothingElse)
{
  StudyFixture study;
  // A segmentation left from an earlier run is replaced.
  ScratchDirectory::WriteFile(study.SegmentationHeader("05"), "stale");
  const auto before = study.scratch.Snapshot();

  const CommandRun run = study.Run({ study.IDList(), "3" });
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The atlases are read once, and then each of 04 and 05 gets its own Registration and
  // JointLabelFusion steps, in list order.
  EXPECT_EQ(CheckProgressLines(run.Out),
            (std::vector<std::string>{ "ReadAtlases", "Registration", "JointLabelFusion",
                                       "Registration", "JointLabelFusion" }));
  // The report of each written file goes to standard error, because standard output must hold
  // progress lines only.
  EXPECT_NE(run.Err.find("wrote " + study.SegmentationHeader("04")), std::string::npos) << run.Err;

  auto after = study.scratch.Snapshot();
  // Every file that existed before the run must keep its bytes, except the stale 05 header.
  for (const auto &[name, bytes] : before)
  {
    if (name != "05_seg_000.hdr")
    {
      EXPECT_EQ(after[name], bytes) << name << " changed";
    }
  }
  // These eleven entries are the expected outputs, with "qc/" a key of its own for the directory.
  // Each is erased once found, so what remains must be exactly the files from before.
  for (const char *name :
       { "04_seg_000.hdr", "04_seg_000.img", "05_seg_000.hdr", "05_seg_000.img", "volumes.tsv",
         "qc/", "qc/index.html", "qc/04.png", "qc/04.txt", "qc/05.png", "qc/05.txt" })
  {
    EXPECT_EQ(after.count(name), 1u) << name;
    after.erase(name);
  }
  after.erase("05_seg_000.hdr");
  // before already held 05_seg_000.hdr, and that entry was also erased from after, so after must
  // hold exactly one entry fewer; any surplus is a file the run left behind.
  EXPECT_EQ(after.size(), before.size() - 1) << "unexpected files were left";

  for (const std::string id : { "04", "05" })
  {
    // The second argument 1 makes nifti_image_read load the voxel data as well, which the label
    // loop below reads.
    nifti_image *written = nifti_image_read(study.SegmentationHeader(id).c_str(), 1);
    ASSERT_NE(written, nullptr) << id;
    // The engine must write an Analyze pair, not a NIfTI file, with the atlases' grid, their 2 mm
    // voxels and uint8 labels.
    EXPECT_EQ(written->nifti_type, NIFTI_FTYPE_ANALYZE);
    EXPECT_EQ(written->nx, kSize[0]);
    EXPECT_EQ(written->ny, kSize[1]);
    EXPECT_EQ(written->nz, kSize[2]);
    EXPECT_FLOAT_EQ(written->dx, 2.0f);
    ASSERT_EQ(written->datatype, DT_UINT8);
    const auto *labels = static_cast<const unsigned char *>(written->data);
    std::size_t i = 0;
    // All three atlases carry the same labels, so each fused target must reproduce BlobLabel voxel
    // by voxel, read in the same x-fastest order the fixture wrote.
    for (int z = 0; z < kSize[2]; ++z)
      for (int y = 0; y < kSize[1]; ++y)
        for (int x = 0; x < kSize[0]; ++x)
          EXPECT_EQ(labels[i++], BlobLabel(x, y, z)) << id << " at " << x << "," << y << "," << z;
    // Releases the header and the voxel data loaded with it.
    nifti_image_free(written);
  }
}

TEST(EngineCommandTest, TargetThatCannotBeAlignedFailsWhileTheOthersAreWritten)
{
  StudyFixture study;
  // A constant image of 120 has no structure for registration to match, so no atlas can be aligned
  // to 04.
  std::vector<double> flat(static_cast<std::size_t>(kSize[0] * kSize[1] * kSize[2]), 120.0);
  AnalyzeTestFile::Write(study.ImageHeader("04"), { kSize, AnalyzeTestFile::Int16, false, 2.0f, 1 },
                         flat);
  const CommandRun run = study.Run({ study.IDList(), "3" });
  // Status 1 is expected even though 05 is still segmented and its similarities are logged; the
  // closing "done" must not appear.
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find(study.ImageHeader("04") + ": no atlas could be aligned to image 04"),
            std::string::npos)
    << run.Err;
  EXPECT_NE(run.Err.find("image 05: similarity per atlas: 01 "), std::string::npos) << run.Err;
  struct stat info;
  // 04 gets no segmentation while 05 does, so one failing target does not stop the others.
  EXPECT_NE(stat(study.SegmentationHeader("04").c_str(), &info), 0);
  EXPECT_EQ(stat(study.SegmentationHeader("05").c_str(), &info), 0);
  EXPECT_EQ(run.Err.find("done"), std::string::npos) << run.Err;
}

TEST(EngineCommandTest, FewNaNIntensitiesAreCountedAndMasked)
{
  StudyFixture study;
  // 12 x 10 x 10 = 1200 voxels, which is the total in the message checked below; the images are
  // float so that they can hold NaN.
  GridSize big{ 12, 10, 10 };
  for (int i = 1; i <= 5; ++i)
  {
    study.WriteImage(StudyFixture::ID(i), big, AnalyzeTestFile::Float32);
    if (i <= 3)
      study.WriteSegmentation(StudyFixture::ID(i), big, AnalyzeTestFile::UInt8);
  }
  study.UseSettings("registration = none\n");
  // The float image of 05 becomes a uniform 100 with a single NaN at index 5.
  std::vector<double> values(1200, 100.0);
  values[5] = std::nan("");
  AnalyzeTestFile::Write(study.ImageHeader("05"), { big, AnalyzeTestFile::Float32, false, 2.0f, 1 },
                         values);
  CommandRun run = study.Run({ study.IDList(), "3" });
  EXPECT_EQ(run.Status, 0) << run.Err;
  // A single NaN is counted and reported, yet the run still succeeds.
  EXPECT_NE(run.Err.find(study.Dir() + "05_cbq_000.img: 1 voxels that are not numbers"),
            std::string::npos)
    << run.Err;

  // Indices 0, 7, ..., 693 become NaN, and index 5, which is not a multiple of 7, is still NaN
  // from before. That makes 100 + 1 = 101 of 1200 voxels, a count large enough for the run to be
  // refused.
  for (std::size_t v = 0; v < 100; ++v)
    values[v * 7] = std::nan("");
  AnalyzeTestFile::Write(study.ImageHeader("05"), { big, AnalyzeTestFile::Float32, false, 2.0f, 1 },
                         values);
  run = study.Run({ study.IDList(), "3" });
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find("101 of 1200 voxels are not numbers"), std::string::npos) << run.Err;
}

// volume_table = csv gives the comma-separated table in place of the
// tab-separated one, with the same rows.
TEST(EngineCommandTest, VolumeTableSettingChoosesTheCommaSeparatedTable)
{
  // Indexed by the bool: rows[0] holds the TSV text and rows[1] the CSV text.
  std::string rows[2];
  for (const bool comma : { false, true })
  {
    // Each pass uses a fresh study, so a table left by the first pass cannot satisfy the second.
    StudyFixture study;
    study.UseSettings(comma ? "registration = none\nvolume_table = csv\n"
                            : "registration = none\n");
    const CommandRun run = study.Run({ study.IDList(), "3" });
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string written = study.Dir() + (comma ? "volumes.csv" : "volumes.tsv");
    const std::string other = study.Dir() + (comma ? "volumes.tsv" : "volumes.csv");
    EXPECT_NE(run.Err.find(written), std::string::npos) << run.Err;
    struct stat info;
    // Only the chosen table is written; the other one must not exist.
    EXPECT_NE(stat(other.c_str(), &info), 0) << other;
    rows[comma] = ScratchDirectory::ReadFile(written);
  }
  // rfind at position 0 tests that the text starts with these words: the header row, then the
  // first row, for ID 04.
  EXPECT_EQ(rows[0].rfind("id\tlabel\tname\tvoxels\tvolume_mm3\n04\t", 0), 0u) << rows[0];
  std::string commas = rows[0];
  // Turning every tab of the TSV into a comma must give the CSV byte for byte, so the two tables
  // differ only in their separator.
  std::replace(commas.begin(), commas.end(), '\t', ',');
  EXPECT_EQ(rows[1], commas);
}

TEST(EngineCommandTest, FullDiskIsReportedInTheEnginesOwnWords)
{
  // A limit on the size of files written stands for a full disk: the
  // segmentation's image file of 9600 bytes stops at 4096. Whether the
  // caller left SIGXFSZ ignored or not, the engine reports it as a write
  // error and leaves no partial pair, hidden or not.
  for (const bool ignored : { true, false })
  {
    StudyFixture study;
    // 24 x 20 x 20 = 9600 voxels, so the uint8 segmentation's image file needs 9600 bytes, more
    // than the 4096-byte limit below.
    const GridSize big{ 24, 20, 20 };
    for (int i = 1; i <= 5; ++i)
    {
      study.WriteImage(StudyFixture::ID(i), big, AnalyzeTestFile::Int16);
      if (i <= 3)
        study.WriteSegmentation(StudyFixture::ID(i), big, AnalyzeTestFile::UInt8);
    }
    // Majority voting without registration.
    study.UseSettings("registration = none\nmethod = majority\n");
    const auto before = study.scratch.Snapshot();
    // Both a SIG_IGN disposition and a resource limit carry over through exec into the engine.
    // Under SIG_DFL, a write past the limit raises SIGXFSZ, whose default action ends the process;
    // under SIG_IGN the write simply comes up short.
    const CommandRun run = study.Run({ study.IDList(), "3" }, "", [ignored] {
      signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
      // The soft and hard limits are both 4096 bytes, so the engine cannot raise its own limit.
      const rlimit limit{ 4096, 4096 };
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.Status, 1) << ignored << run.Err;
    EXPECT_NE(run.Err.find("QUILOR_command: " + study.SegmentationHeader("04") +
                           ": the segmentation could not be written in its directory: the image "
                           "file needs 9600 bytes, more than the file size limit of the engine "
                           "(ulimit -f), 4096 bytes; the NIfTI library says: NWAD: wrote only "
                           "4096 of 9600 bytes to file.\n"),
              std::string::npos)
      << run.Err;
    // Every line on standard error must carry the engine's prefix, so no unprefixed message from a
    // library or the shell may appear.
    std::istringstream lines(run.Err);
    std::string line;
    while (std::getline(lines, line))
    {
      EXPECT_EQ(line.rfind("QUILOR_command: ", 0), 0u) << "a line in another form: " << line;
    }
    // The study must be exactly as before, so the partly written 04 pair must be gone.
    EXPECT_EQ(study.scratch.Snapshot(), before) << "the half-written pair was left";
  }
}

TEST(EngineCommandTest, BareListNameMeansTheCurrentDirectory)
{
  StudyFixture study;
  // Mixed voxel types and byte orders are fine as long as the sizes agree.
  study.WriteImage("02", kSize, AnalyzeTestFile::Float64, true);
  study.WriteSegmentation("03", kSize, AnalyzeTestFile::Int16);
  study.WriteImage("05", kSize, AnalyzeTestFile::UInt8, true);
  // The list is given by its bare name and the engine is started in the study directory, so the
  // list must be found there.
  const CommandRun run = study.Run({ "ids.txt", "3" }, study.Dir());
  ASSERT_EQ(run.Status, 0) << run.Err;
  // 348 bytes is the size of an Analyze 7.5 header, so 05's output header was written in the study
  // directory.
  EXPECT_TRUE(ScratchDirectory::ReadFile(study.SegmentationHeader("05")).size() == 348u);
}

// --help, -h and --version, each alone, answer on standard output with exit
// status 0 and touch nothing; beside other words they are the ordinary
// command line's words, and an unknown option alone is one argument too few.
TEST(EngineCommandTest, HelpAndVersionAnswerOnStandardOutput)
{
  const std::string usage = "Usage: QUILOR_command <ID list file> <atlas count>\n";
  struct Case
  {
    std::vector<std::string> Arguments;
    int Status;
    std::string OutStart; // what standard output starts with
    std::string ErrWords; // what standard error holds ("" for nothing at all)
  };
  // Status 2 goes with a wrong argument count and status 1 with a refused run. "--bogus" alone is
  // counted as a single ordinary argument, and in the two-word cases the refusal names the option
  // word.
  const Case cases[] = {
    { { "--help" }, 0, usage, "" },
    { { "-h" }, 0, usage, "" },
    { { "--version" }, 0, "QUILOR_command.exe " QUILOR_VERSION_STRING "\n", "" },
    { { "--bogus" }, 2, "", "expected 2 arguments, got 1" },
    { { "--help", "3" }, 1, "", "--help" },
    { { "--version", "--help" }, 1, "", "--version" },
  };
  for (const Case &c : cases)
  {
    ScratchDirectory scratch;
    // Labels each case by its first argument and its argument count, so the two "--help" cases can
    // be told apart.
    const std::string what = c.Arguments[0] + " (" + std::to_string(c.Arguments.size()) + ")";
    const CommandRun run = CommandRun::Run(QUILOR_ENGINE_PATH, c.Arguments, scratch.Path());
    EXPECT_EQ(run.Status, c.Status) << what << ": " << run.Err;
    // An empty OutStart always passes this starts-with test; for those cases the empty-output
    // check below does the work.
    EXPECT_EQ(run.Out.rfind(c.OutStart, 0), 0u) << what << ": " << run.Out;
    if (c.ErrWords.empty())
    {
      EXPECT_EQ(run.Err, "") << what;
      // The help names both answers; the version is one line.
      EXPECT_TRUE(c.OutStart == usage ? run.Out.find("--version") != std::string::npos
                                      : run.Out == c.OutStart)
        << what << ": " << run.Out;
    }
    else
    {
      EXPECT_EQ(run.Out, "") << what;
      EXPECT_NE(run.Err.find(c.ErrWords), std::string::npos) << what << ": " << run.Err;
    }
    // Each case runs in its own empty scratch directory, so any entry at all means the command
    // wrote something.
    EXPECT_TRUE(scratch.Snapshot().empty()) << what << ": something was written";
  }
}

// The settings beside the engine, the user's and the study's are read in
// this order, each overriding the one before, and the log line names them.
TEST(EngineCommandTest, UserAndStudySettingsOverrideTheInstallations)
{
  StudyFixture study;
  // The installation's settings: majority, patch radius 1, no registration.
  study.UseSettings("method = majority\npatch_radius = 1\nregistration = none\n");
  const ScratchDirectory user;
  // The user's settings are looked for under quilor/ in the directory that XDG_CONFIG_HOME names.
  std::filesystem::create_directory(user.Path() + "quilor");
  const std::string userSettings = user.Path() + "quilor/QUILOR_command.conf";
  // Traced through the three files: method becomes patch (the user's over the installation's),
  // patch radius becomes 0 (the study's over 1), search radius becomes 0 (the user's), and
  // registration stays none (only the installation's file sets it).
  ScratchDirectory::WriteFile(userSettings, "method = patch\nsearch_radius = 0\n");
  const std::string studySettings = study.Dir() + "QUILOR_command.conf";
  ScratchDirectory::WriteFile(studySettings, "patch_radius = 0\n");
  const CommandRun run = study.Run({ study.IDList(), "3" }, "",
                                   [&] { setenv("XDG_CONFIG_HOME", user.Path().c_str(), 1); });
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("by patch-based label fusion (patch radius 0, search radius 0), without "
                         "registration; settings from " +
                         study.engineCopy.Path() + "QUILOR_command.conf, " + userSettings +
                         " and " + studySettings + ".\n"),
            std::string::npos)
    << run.Err;

  // A patch radius of 9 in the study's file refuses the run, and the message names that file and
  // its line.
  ScratchDirectory::WriteFile(studySettings, "patch_radius = 9\n");
  const CommandRun refused = study.Run({ study.IDList(), "3" }, "",
                                       [&] { setenv("XDG_CONFIG_HOME", user.Path().c_str(), 1); });
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find(studySettings + " line 1: the patch_radius \"9\" is not allowed"),
            std::string::npos)
    << refused.Err;
}

// One kind of bad input: how to make it, the arguments ({ids} and {dir}
// stand for the ID list path and the study directory), the exit status and
// the words that the message must hold.
struct BadInput
{
  const char *Name;
  // Changes the fresh study before its snapshot is taken; Nothing leaves it as made.
  std::function<void(StudyFixture &)> Spoil;
  std::vector<std::string> Arguments;
  int Status;
  // Must appear somewhere in standard error, after the same expansion as the arguments.
  std::string Words;
};

std::string Expand(std::string text, const StudyFixture &study)
{
  // {ids} is replaced before {dir}; every occurrence of a key is replaced, searching from the
  // start again after each one.
  for (const auto &[key, value] :
       { std::pair<std::string, std::string>{ "{ids}", study.IDList() }, { "{dir}", study.Dir() } })
  {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;)
    {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

// Used for cases whose bad input lies in the arguments alone.
void Nothing(StudyFixture &) {}

// Overwrites the bytes at offset of the (little-endian) file at path with
// those of value.
template <typename T> void Patch(const std::string &path, std::size_t offset, T value)
{
  // Reads the whole file, overwrites sizeof value bytes at offset with the value in the host's
  // byte order, and writes the file back; its length stays the same while offset + sizeof value
  // lies within it.
  std::string bytes = ScratchDirectory::ReadFile(path);
  bytes.replace(offset, sizeof value, reinterpret_cast<const char *>(&value), sizeof value);
  ScratchDirectory::WriteFile(path, bytes);
}

// Where an Analyze 7.5 header keeps the fields that the cases below spoil.
constexpr std::size_t kDim0 = 40, kDim3 = 46, kPixdim1 = 80, kVoxOffset = 108, kOrient = 252,
                      kOriginator = 253;

// Gives the header at path the Analyze originator (x, y, z), counted from 1.
void SetOriginator(const std::string &path, std::int16_t x, std::int16_t y, std::int16_t z)
{
  // The three coordinates are int16 values at bytes 253, 255 and 257; these odd offsets are no
  // obstacle, since Patch works on bytes.
  Patch(path, kOriginator, x);
  Patch(path, kOriginator + 2, y);
  Patch(path, kOriginator + 4, z);
}

void MakePipe(const std::string &path)
{
  // mkfifo fails when the path already exists, so the regular file is removed first.
  std::remove(path.c_str());
  // The pipe has no writer, and opening it for reading would wait; the cases expect the engine to
  // name the pipe instead.
  mkfifo(path.c_str(), 0644);
}

// Each case runs through IsRefusedWithNothingWritten on a fresh study. The sizes in the messages
// come from kSize: 120 voxels, 240 bytes as int16 and 120 bytes as uint8.
const BadInput kBadInputs[] = {
  { "NoArguments", Nothing, {}, 2, "expected 2 arguments, got 0" },
  { "ThreeArguments", Nothing, { "{ids}", "3", "3" }, 2, "expected 2 arguments, got 3" },
  { "AtlasCountZero",
    Nothing,
    { "{ids}", "0" },
    1,
    "The atlas count 0 lies outside 1 to 4: the ID list {ids} holds 5 IDs" },
  { "AtlasCountOfAllImages",
    Nothing,
    { "{ids}", "5" },
    1,
    "The atlas count 5 lies outside 1 to 4" },
  { "AtlasCountNegative", Nothing, { "{ids}", "-2" }, 1, "The atlas count -2 lies outside" },
  { "AtlasCountNotANumber",
    Nothing,
    { "{ids}", "3x" },
    1,
    "The atlas count \"3x\" is not a whole number" },
  { "IDListMissing",
    Nothing,
    { "{dir}other.txt", "3" },
    1,
    "{dir}other.txt: the file does not exist" },
  { "IDListIsADirectory",
    [](StudyFixture &s) { mkdir((s.Dir() + "list.txt").c_str(), 0755); },
    { "{dir}list.txt", "3" },
    1,
    "{dir}list.txt: this is a directory" },
  { "OneID",
    [](StudyFixture &s) { ScratchDirectory::WriteFile(s.IDList(), "01\n"); },
    { "{ids}", "1" },
    1,
    "{ids}: the ID list holds 1 ID;" },
  { "CarriageReturns",
    [](StudyFixture &s) {
      // Every line ends in a carriage return and a line feed.
      ScratchDirectory::WriteFile(s.IDList(), "01\r\n02\r\n03\r\n04\r\n05\r\n");
    },
    { "{ids}", "3" },
    1,
    "{ids}: the ID list has Windows line endings" },
  { "LastLineWithoutLineFeed",
    [](StudyFixture &s) { ScratchDirectory::WriteFile(s.IDList(), "01\n02\n03\n04\n05"); },
    { "{ids}", "3" },
    1,
    "{ids}: the last line of the ID list has no line feed at its end, so its last ID would not "
    "be counted" },
  { "ByteOrderMark",
    [](StudyFixture &s) {
      ScratchDirectory::WriteFile(s.IDList(), "\xEF\xBB\xBF" "01\n02\n03\n04\n05\n");
    },
    { "{ids}", "3" },
    1,
    "{ids}: the ID list begins with a UTF-8 byte-order mark" },
  { "IDListIsANamedPipe",
    [](StudyFixture &s) { MakePipe(s.IDList()); },
    { "{ids}", "3" },
    1,
    "{ids}: this is a named pipe, not a regular file." },
  { "HeaderIsANamedPipe",
    [](StudyFixture &s) { MakePipe(s.ImageHeader("05")); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: this is a named pipe, not a regular file." },
  { "ImageIsANamedPipe",
    [](StudyFixture &s) { MakePipe(s.Dir() + "02_seg_000.img"); },
    { "{ids}", "3" },
    1,
    "{dir}02_seg_000.img: this is a named pipe, not a regular file." },
  { "DuplicateID",
    [](StudyFixture &s) { ScratchDirectory::WriteFile(s.IDList(), "01\n02\n01\n04\n05\n"); },
    { "{ids}", "3" },
    1,
    "{ids}: the ID 01 is listed more than once" },
  { "MissingTargetImageFile",
    [](StudyFixture &s) { std::remove((s.Dir() + "05_cbq_000.img").c_str()); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.img: the file does not exist" },
  { "MissingAtlasSegmentationHeader",
    [](StudyFixture &s) { std::remove(s.SegmentationHeader("03").c_str()); },
    { "{ids}", "3" },
    1,
    "{dir}03_seg_000.hdr: the file does not exist" },
  { "HeaderNotAnalyze",
    [](StudyFixture &s) {
      // The right length for an Analyze header, but filled with 'x', so none of its fields holds a
      // sensible value.
      ScratchDirectory::WriteFile(s.ImageHeader("05"), std::string(348, 'x'));
    },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: this is not an Analyze 7.5 header" },
  { "UnsupportedVoxelType",
    [](StudyFixture &s) { s.WriteImage("05", kSize, AnalyzeTestFile::Complex64); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the voxel type complex64 (code 32) is not supported" },
  { "TargetOfOtherSize",
    [](StudyFixture &s) {
      // With registration off, only the slice count differs: 6 x 5 x 3 against the atlases' 6 x 5
      // x 4.
      s.UseSettings("registration = none\n");
      s.WriteImage("05", { 6, 5, 3 }, AnalyzeTestFile::Int16);
    },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the image is 6 x 5 x 3 voxels, but the first atlas image "
    "{dir}01_cbq_000.hdr is 6 x 5 x 4 voxels" },
  { "NaNInAtlasLabels",
    [](StudyFixture &s) {
      // 120 float labels, all background except index 7.
      std::vector<double> values(static_cast<std::size_t>(kSize[0] * kSize[1] * kSize[2]), 0.0);
      values[7] = std::nan("");
      AnalyzeTestFile::Write(s.SegmentationHeader("02"),
                             { kSize, AnalyzeTestFile::Float32, false, 2.0f, 1 }, values);
    },
    { "{ids}", "3" },
    1,
    "{dir}02_seg_000.img: the segmentation holds the value nan" },
  { "ZeroVoxelSize",
    [](StudyFixture &s) {
      // Only the header is replaced, now with a voxel size of 0; the 240-byte image file still
      // fits its int16 layout, so the geometry is the only thing wrong.
      std::string header =
        AnalyzeTestFile::Header({ kSize, AnalyzeTestFile::Int16, false, 0.0f, 1 });
      ScratchDirectory::WriteFile(s.ImageHeader("04"), header);
    },
    { "{ids}", "3" },
    1,
    "{dir}04_cbq_000.hdr: the geometry cannot be understood" },
  { "AtlasSegmentationOfOtherSize",
    [](StudyFixture &s) {
      // One column short along x against 02's image, which is 6 x 5 x 4.
      s.WriteSegmentation("02", { 5, 5, 4 }, AnalyzeTestFile::UInt8);
    },
    { "{ids}", "3" },
    1,
    "{dir}02_seg_000.hdr: the image is 5 x 5 x 4 voxels" },
  { "ShortImageFile",
    [](StudyFixture &s) {
      // 100 bytes, against the 240 that 120 int16 voxels need.
      ScratchDirectory::WriteFile(s.Dir() + "05_cbq_000.img", std::string(100, '\0'));
    },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.img: the image file is too short" },
  { "Int16LabelsUnderAUInt8Header",
    [](StudyFixture &s) {
      // The pair is first written with int16 labels, 240 bytes, and then only the header is
      // swapped for a uint8 one that gives 120 x 1 = 120 bytes; 240 / 120 = 2 bytes a voxel is
      // what the message infers.
      s.WriteSegmentation("03", kSize, AnalyzeTestFile::Int16);
      ScratchDirectory::WriteFile(
        s.SegmentationHeader("03"),
        AnalyzeTestFile::Header({ kSize, AnalyzeTestFile::UInt8, false, 2.0f, 1 }));
    },
    { "{ids}", "3" },
    1,
    "{dir}03_seg_000.img: the image file is too long: it holds 240 bytes, its header "
    "{dir}03_seg_000.hdr gives 120 (120 voxels of uint8, 1 byte each); its size fits voxels of "
    "2 bytes, so the header may not belong to this image file." },
  { "LongImageFile",
    [](StudyFixture &s) {
      // 240 + 1 = 241 bytes, one byte beyond what the header gives.
      const std::string image = s.Dir() + "05_cbq_000.img";
      ScratchDirectory::WriteFile(image, ScratchDirectory::ReadFile(image) + "x");
    },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.img: the image file is too long: it holds 241 bytes" },
  { "TwoDimensions",
    [](StudyFixture &s) { Patch<std::int16_t>(s.ImageHeader("05"), kDim0, 2); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the header gives 2 dimensions (dim[0] = 2); the engine reads 3-D "
    "volumes only." },
  { "NoDimensions",
    [](StudyFixture &s) { Patch<std::int16_t>(s.ImageHeader("05"), kDim0, 0); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the header gives 0 dimensions (dim[0] = 0)" },
  { "NegativeSliceCount",
    [](StudyFixture &s) { Patch<std::int16_t>(s.ImageHeader("05"), kDim3, -4); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the header gives -4 voxels along axis 3 (dim[3])" },
  { "NegativeVoxelOffset",
    [](StudyFixture &s) { Patch(s.ImageHeader("05"), kVoxOffset, -8.0f); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the header's voxel offset (vox_offset = -8) is not a whole number of "
    "bytes from 0 up" },
  { "VoxelOffsetBeyondTheFile",
    [](StudyFixture &s) { Patch(s.ImageHeader("05"), kVoxOffset, 4096.0f); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.img: the image file holds 240 bytes, but its header {dir}05_cbq_000.hdr "
    "puts the voxels after byte 4096 (vox_offset): the offset lies beyond the file's end." },
  { "HugeVoxelSize",
    [](StudyFixture &s) { Patch(s.ImageHeader("05"), kPixdim1, 1e30f); },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the geometry cannot be understood: the voxel size along axis 1 is "
    "1e+30 mm, more than any scanner gives" },
  { "NiftiQformWithNaNQuaternion",
    [](StudyFixture &s) {
      // The magic "ni1" at byte 344 makes this a two-file NIfTI-1 header. In that layout byte 252
      // is qform_code, set to 1 so the qform is used, and byte 256 is quatern_b, set to NaN.
      const std::string header = s.ImageHeader("04");
      Patch(header, 344, std::array<char, 4>{ 'n', 'i', '1', '\0' });
      Patch<std::int16_t>(header, 252, 1);
      Patch(header, 256, std::nanf(""));
    },
    { "{ids}", "3" },
    1,
    "{dir}04_cbq_000.hdr: the geometry cannot be understood: its qform (quatern_b, quatern_c, "
    "quatern_d, qoffset_x, qoffset_y, qoffset_z or qfac) holds a value that is not a number." },
  { "NiftiSformWithInfinity",
    [](StudyFixture &s) {
      // The same magic is used; byte 254 is sform_code, set to 2. srow_x starts at 280, so 280 + 4
      // x 5 is the second float of srow_y, set to infinity.
      const std::string header = s.ImageHeader("04");
      Patch(header, 344, std::array<char, 4>{ 'n', 'i', '1', '\0' });
      Patch<std::int16_t>(header, 254, 2);
      Patch(header, 280 + 4 * 5, std::numeric_limits<float>::infinity());
    },
    { "{ids}", "3" },
    1,
    "{dir}04_cbq_000.hdr: the geometry cannot be understood: its sform (srow_x, srow_y or "
    "srow_z) holds a value that is not a number." },
  { "UnknownAnalyzeOrientation",
    [](StudyFixture &s) { Patch<std::uint8_t>(s.ImageHeader("04"), kOrient, 9); },
    { "{ids}", "3" },
    1,
    "{dir}04_cbq_000.hdr: the geometry cannot be understood: its orient byte is 9" },
  { "SegmentationShiftedFromItsImage",
    [](StudyFixture &s) { SetOriginator(s.SegmentationHeader("02"), 3, 3, 2); },
    { "{ids}", "3" },
    1,
    "{dir}02_seg_000.hdr: the segmentation does not lie where its atlas image "
    "{dir}02_cbq_000.hdr lies: the origins differ" },
  { "SegmentationOfOtherVoxelSize",
    [](StudyFixture &s) {
      // The segmentation's header gets 1 mm voxels while its 120-byte uint8 image file still fits,
      // so only the voxel size disagrees with the 2 mm atlas image.
      ScratchDirectory::WriteFile(
        s.SegmentationHeader("01"),
        AnalyzeTestFile::Header({ kSize, AnalyzeTestFile::UInt8, false, 1.0f, 1 }));
    },
    { "{ids}", "3" },
    1,
    "{dir}01_seg_000.hdr: the segmentation does not lie where its atlas image "
    "{dir}01_cbq_000.hdr lies: the voxel sizes differ (2 x 2 x 2 mm against 1 x 1 x 1 mm)" },
  { "SegmentationMirroredAgainstItsImage",
    [](StudyFixture &s) { Patch<std::uint8_t>(s.SegmentationHeader("03"), kOrient, 3); },
    { "{ids}", "3" },
    1,
    "{dir}03_seg_000.hdr: the segmentation does not lie where its atlas image "
    "{dir}03_cbq_000.hdr lies: the directions of the voxel axes differ" },
  { "TargetElsewhereWithoutRegistration",
    [](StudyFixture &s) {
      // With registration off, a target whose originator moves it away from the first atlas image
      // is refused.
      s.UseSettings("registration = none\n");
      SetOriginator(s.ImageHeader("05"), 2, 2, 2);
    },
    { "{ids}", "3" },
    1,
    "{dir}05_cbq_000.hdr: the image does not lie where the first atlas image "
    "{dir}01_cbq_000.hdr lies: the origins differ" },
  { "FractionalLabel",
    [](StudyFixture &s) { s.WriteSegmentation("03", kSize, AnalyzeTestFile::Float32, 0.5); },
    { "{ids}", "3" },
    1,
    "{dir}03_seg_000.img: the segmentation holds the value 3.5" },
  { "DirectoryWhereTheOutputGoes",
    [](StudyFixture &s) { mkdir(s.SegmentationHeader("05").c_str(), 0755); },
    { "{ids}", "3" },
    1,
    "{dir}05_seg_000.hdr: a directory stands where the segmentation is to be written" },
  { "DirectoryWhereTheOutputImageGoes",
    [](StudyFixture &s) { mkdir((s.Dir() + "05_seg_000.img").c_str(), 0755); },
    { "{ids}", "3" },
    1,
    "{dir}05_seg_000.img: a directory stands where the segmentation is to be written" },
};

// gtest prints a BadInput parameter through this overload, found by argument-dependent lookup, so
// a failure names its case instead of dumping the struct's bytes.
void PrintTo(const BadInput &bad, std::ostream *out)
{
  *out << bad.Name;
}

class EngineBadInputTest : public ::testing::TestWithParam<BadInput>
{};

TEST_P(EngineBadInputTest, IsRefusedWithNothingWritten)
{
  const BadInput &bad = GetParam();
  StudyFixture study;
  // Spoil runs before the snapshot, so the spoiled files are themselves the baseline and only what
  // the engine writes could change it.
  bad.Spoil(study);
  const auto before = study.scratch.Snapshot();
  std::vector<std::string> arguments;
  for (const std::string &argument : bad.Arguments)
  {
    arguments.push_back(Expand(argument, study));
  }
  const CommandRun run = study.Run(arguments);
  EXPECT_EQ(run.Status, bad.Status) << run.Err;
  // The expected words are expanded with this study's own paths.
  EXPECT_NE(run.Err.find(Expand(bad.Words, study)), std::string::npos) << run.Err;
  // Standard error must start with the engine's prefix, so the message is the first thing written
  // there.
  EXPECT_EQ(run.Err.rfind("QUILOR_command: ", 0), 0u) << run.Err;
  EXPECT_EQ(study.scratch.Snapshot(), before) << "the study was changed";
}

// Each case's test name is its Name, which must be unique and hold only letters, digits or
// underscores for gtest to accept it.
INSTANTIATE_TEST_SUITE_P(Cases, EngineBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput> &info) {
                           return std::string(info.param.Name);
                         });

TEST(EngineBadInputTest, UnreadableAtlasIsRefused)
{
  if (geteuid() == 0)
  {
    GTEST_SKIP() << "read permissions do not bind the superuser";
  }
  StudyFixture study;
  // Mode 0 takes every permission away from 02's segmentation image file.
  chmod((study.Dir() + "02_seg_000.img").c_str(), 0);
  const auto before = study.scratch.Snapshot();
  const CommandRun run = study.Run({ study.IDList(), "3" });
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find(study.Dir() + "02_seg_000.img: the file cannot be read"),
            std::string::npos)
    << run.Err;
  EXPECT_EQ(study.scratch.Snapshot(), before);
}


// Under a limit on its memory (ulimit -v, as on shared servers), the engine
// either segments every target with every atlas, or fails with its memory
// message: it never leaves an atlas out for want of memory, nor aborts when
// a thread cannot be made.
TEST(EngineCommandTest, MemoryLimitNeverDropsAnAtlasNorAborts)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more memory than any limit allows";
#endif
  StudyFixture study;
  // 24 x 20 x 16 = 7680 voxels a volume.
  const GridSize big{ 24, 20, 16 };
  for (int i = 1; i <= 5; ++i)
  {
    study.WriteImage(StudyFixture::ID(i), big, AnalyzeTestFile::Int16);
    if (i <= 3)
      study.WriteSegmentation(StudyFixture::ID(i), big, AnalyzeTestFile::UInt8);
  }
  study.UseSettings("threads = 8\n");
  int segmented = 0;
  int refused = 0;
  // megabytes << 20 turns megabytes into bytes, so 30 << 20 = 31457280. RLIMIT_AS caps the whole
  // address space, with soft and hard limits alike.
  for (const rlim_t megabytes : { 30, 60, 90, 120, 160, 240, 400 })
  {
    const CommandRun run = study.Run({ study.IDList(), "3" }, "", [megabytes] {
      const rlimit limit{ megabytes << 20, megabytes << 20 };
      setrlimit(RLIMIT_AS, &limit);
    });
    const std::string name = std::to_string(megabytes) + " MB: ";
    // "not aligned" in the log would mean an atlas was left out, which must not happen under any
    // limit.
    EXPECT_EQ(run.Err.find("not aligned"), std::string::npos) << name << run.Err;
    if (run.Status == 0)
    {
      ++segmented;
    }
    else
    {
      // Every failure must be the memory refusal with status 1; no other status or message is
      // accepted.
      EXPECT_EQ(run.Status, 1) << name << run.Err;
      EXPECT_NE(run.Err.find("QUILOR_command: there is not enough memory for this study.\n"),
                std::string::npos)
        << name << run.Err;
      ++refused;
    }
  }
  // The limits span both outcomes.
  EXPECT_GT(segmented, 0);
  EXPECT_GT(refused, 0);
}

// With an atlas count one too low, the last atlas becomes a target: its
// hand-drawn labels are kept as they are, the other targets are segmented,
// and a later run replaces the engine's own segmentations as before.
TEST(EngineCommandTest, AtlasCountTooLowKeepsTheAtlasLabels)
{
  StudyFixture study;
  const auto before = study.scratch.Snapshot();
  // With an atlas count of 2, only 01 and 02 are atlases, so 03 becomes a target whose existing
  // segmentation holds its hand-drawn labels.
  const CommandRun run = study.Run({ study.IDList(), "2" });
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find("QUILOR_command: " + study.SegmentationHeader("03") +
                         ": this segmentation was not written by the engine, or was changed "
                         "since; it looks like an atlas's labels and is not replaced"),
            std::string::npos)
    << run.Err;
  // 03, 04 and 05 are the three targets, and 03 is the one refused.
  EXPECT_NE(run.Err.find("1 of 3 images could not be segmented"), std::string::npos) << run.Err;
  auto after = study.scratch.Snapshot();
  for (const auto &[name, bytes] : before)
  {
    // This includes 03's segmentation, which must keep its bytes.
    EXPECT_EQ(after[name], bytes) << name << " changed";
  }
  EXPECT_EQ(after.count("04_seg_000.img") + after.count("05_seg_000.img"), 2u);

  // 05's segmentation from the first run was written by the engine, so this run replaces it.
  const CommandRun again = study.Run({ study.IDList(), "3" });
  EXPECT_EQ(again.Status, 0) << again.Err;
  EXPECT_NE(again.Err.find("wrote " + study.SegmentationHeader("05")), std::string::npos)
    << again.Err;
}

// A run refuses a study that another engine holds, naming that engine; the
// tasks of a cluster job run inside their submitter's lock; and a holder
// that was killed leaves the study free.
TEST(EngineCommandTest, SecondRunOnAStudyIsRefusedWhileTheFirstRuns)
{
  StudyFixture study;
  study.UseSettings("registration = none\n");
  // Unsetting the holder variable in the engine's environment makes that run unrelated to the lock
  // this process holds.
  const auto noHolder = [] { unsetenv(StudyLock::kHolderVariable); };
  {
    const StudyLock lock = StudyLock::Take(study.Dir());
    ASSERT_TRUE(lock.Held());
    // Taking the lock also sets the variable in this process, starting with "pid", this process's
    // ID and "on".
    const std::string holder = std::getenv(StudyLock::kHolderVariable);
    EXPECT_EQ(holder.rfind("pid " + std::to_string(getpid()) + " on ", 0), 0u) << holder;
    EXPECT_NE(holder.find(", started 20"), std::string::npos) << holder;
    const auto before = study.scratch.Snapshot();
    // Both a whole run and a single-target run are refused while another process holds the lock.
    for (const std::vector<std::string> &arguments :
         { std::vector<std::string>{ study.IDList(), "3" },
           std::vector<std::string>{ study.IDList(), "3", "--target", "04" } })
    {
      const CommandRun second = study.Run(arguments, "", noHolder);
      EXPECT_EQ(second.Status, 1) << second.Err;
      EXPECT_NE(second.Err.find("QUILOR_command: " + study.Dir() +
                                ": another engine is running on this study (" + holder +
                                "); wait until it has ended, or stop it, before starting "
                                "another run.\n"),
                std::string::npos)
        << second.Err;
      EXPECT_EQ(study.scratch.Snapshot(), before);
    }
    // A holder value that names some other process does not let the run in.
    const CommandRun stranger = study.Run({ study.IDList(), "3", "--target", "04" }, "", [] {
      setenv(StudyLock::kHolderVariable, "pid 1 on elsewhere, started 2000-01-01 00:00:00 UTC", 1);
    });
    EXPECT_EQ(stranger.Status, 1) << stranger.Err;
    // The holder's environment reaches its cluster tasks.
    const CommandRun task = study.Run({ study.IDList(), "3", "--target", "04" });
    EXPECT_EQ(task.Status, 0) << task.Err;
  }
  // Leaving the block must have released the lock and cleared the variable.
  EXPECT_EQ(std::getenv(StudyLock::kHolderVariable), nullptr);

  // The pipe makes the parent wait until the child has taken the lock; without it, the run below
  // could start first.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0)
  {
    const StudyLock lock = StudyLock::Take(study.Dir());
    // Whether the lock was taken is sent as one byte, nonzero when held.
    const char byte = lock.Held();
    // After reporting, the child holds the lock forever until it is killed.
    if (write(ready[1], &byte, 1) == 1)
      for (;;)
        pause();
    // _exit skips the exit handling of the child's copy of the test process.
    _exit(1);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  close(ready[1]);
  ASSERT_TRUE(held);
  EXPECT_EQ(study.Run({ study.IDList(), "3" }, "", noHolder).Status, 1);
  // SIGKILL gives the holder no chance to release the lock, so the next run must recognise the
  // dead holder by itself.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  const CommandRun after = study.Run({ study.IDList(), "3" }, "", noHolder);
  EXPECT_EQ(after.Status, 0) << after.Err;
  struct stat info;
  // After taking over the dead holder's lock, the run must also have removed the lock file when it
  // ended.
  EXPECT_NE(stat((study.Dir() + StudyLock::kFileName).c_str(), &info), 0)
    << "the lock file was left";
}

// Hidden files that an engine left when it was killed while writing are
// removed by the next run, which names them.
TEST(EngineCommandTest, RunRemovesWhatKilledWritesLeft)
{
  StudyFixture study;
  study.UseSettings("registration = none\n");
  // A child that exits at once and is reaped leaves a pid that names no living process.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0)
    _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string pid = std::to_string(gone);
  // The hidden names carry that pid: the two half-written parts of a 04 pair and an old 05 image.
  const std::vector<std::string> left{ ".04_seg_000.writing-" + pid + ".hdr",
                                       ".04_seg_000.writing-" + pid + ".img",
                                       ".05_seg_000.old-" + pid + ".img" };
  for (const std::string &name : left)
  {
    ScratchDirectory::WriteFile(study.Dir() + name, "partial");
  }
  const CommandRun run = study.Run({ study.IDList(), "3" });
  EXPECT_EQ(run.Status, 0) << run.Err;
  for (const std::string &name : left)
  {
    struct stat info;
    EXPECT_NE(stat((study.Dir() + name).c_str(), &info), 0) << name;
    // Each leftover is removed and named on standard error with the engine's prefix.
    EXPECT_NE(run.Err.find("QUILOR_command: removed " + study.Dir() + name +
                           ", left by an engine that ended while writing.\n"),
              std::string::npos)
      << run.Err;
  }
}

} // namespace
} // namespace quilor
