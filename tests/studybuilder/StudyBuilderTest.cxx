// Tests of the study builder and quilor-study, with sources written by
// nibabel and by ITK's DICOM writer.

#include "AnalyzeImage.h"
#include "CommandRun.h"
#include "EngineError.h"
#include "LabelNameTable.h"
#include "LabelTableFile.h"
#include "ScratchDirectory.h"
#include "SegmentationWriter.h"
#include "SubjectTable.h"
#include "TestFiles.h"

#include <itkGDCMImageIO.h>
#include <itkImage.h>
#include <itkImageRegionIterator.h>
#include <itkImageSeriesWriter.h>
#include <itkMetaDataObject.h>
#include <itkNumericSeriesFileNames.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

using quilor::CommandRun;
using quilor::ScratchDirectory;

namespace
{

namespace fs = std::filesystem;

// Runs the quilor-study command with arguments and passes directory to CommandRun::Run. The tests
// give relative names such as "study", "atlas" and "out" and expect them under the scratch folder.
// The result carries Status, Out and Err.
CommandRun Study(const std::vector<std::string> &arguments, const std::string &directory)
{
  return CommandRun::Run(QUILOR_STUDY_COMMAND, arguments, directory);
}

CommandRun Sources(const std::vector<std::string> &arguments)
{
  // The script path comes first, so Sources({ "make", dir }) runs the script's make action on dir
  // under the Python interpreter.
  std::vector<std::string> words = { QUILOR_SOURCES_SCRIPT };
  words.insert(words.end(), arguments.begin(), arguments.end());
  return CommandRun::Run(QUILOR_PYTHON3, words);
}

// Returns the 12 numbers of the voxel-to-world matrix that nibabel reads
// for path.
std::vector<double> NibabelMatrix(const std::string &path)
{
  const CommandRun run = Sources({ "matrix", path });
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::istringstream words(run.Out);
  std::vector<double> matrix;
  // Reads whitespace-separated numbers until extraction fails. Callers read the result four to a
  // row: entry row * 4 + column is the linear part, and row * 4 + 3 is the translation.
  for (double value = 0; words >> value;)
  {
    matrix.push_back(value);
  }
  return matrix;
}

// The atlas and target arguments for the sources that nifti_sources.py makes.
std::vector<std::string> NiftiRequest(const std::string &sources)
{
  std::vector<std::string> words;
  // Each atlas kind gives three words: --atlas, the image and its _dseg label image. One --target
  // then takes five kind targets plus the big-endian, pair and 4-D sources. With the five atlases
  // that makes 13 images.
  for (const char *kind : { "oblique", "flipped", "differing", "qform-only", "sform-only" })
  {
    words.insert(words.end(), { "--atlas", sources + "atlas-" + kind + ".nii.gz",
                                sources + "atlas-" + kind + "_dseg.nii.gz" });
  }
  words.push_back("--target");
  for (const char *kind : { "oblique", "flipped", "differing", "qform-only", "sform-only" })
  {
    words.push_back(sources + "sub-" + kind + "_T1w.nii.gz");
  }
  words.push_back(sources + "sub-bigendian_T1w.nii");
  words.push_back(sources + "sub-pair_T1w.hdr");
  words.push_back(sources + "sub-fourdim_T1w.nii.gz");
  return words;
}

// A scratch folder with the nibabel sources in its sources/ folder.
class StudyFromNifti : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Writes the sources before each test. On failure the ASSERT stops the test and prints the
    // script's standard error.
    const CommandRun made = Sources({ "make", this->sources });
    ASSERT_EQ(made.Status, 0) << made.Err;
  }

  // scratch is declared before sources and so is built first. The initializer of sources can
  // therefore call scratch.Path(); swapping the two members would read a scratch folder not yet
  // built.
  ScratchDirectory scratch;
  const std::string sources = scratch.Path() + "sources/";
};

} // namespace

// Every source kind, with qform and sform differing from the identity,
// flipped, oblique, one of them only, big-endian, a pair and a 4-D file of
// one volume: each written image and label image must hold the source's
// qform, sform, codes, voxel type and voxels, as nibabel reads both; the
// sources stay as they were; atlases come first.
TEST_F(StudyFromNifti, EveryImageKeepsItsVoxelToWorldMatrix)
{
  // Taken before the run, so the loop below can check each source file byte for byte afterwards.
  const auto before = this->scratch.Snapshot();
  std::vector<std::string> words = { "study" };
  const std::vector<std::string> request = NiftiRequest(this->sources);
  words.insert(words.end(), request.begin(), request.end());
  const CommandRun run = Study(words, this->scratch.Path());
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Five atlases were requested, so the printed atlas count must be 5.
  EXPECT_NE(run.Out.find("its atlas count is 5."), std::string::npos) << run.Out;

  const std::string study = this->scratch.Path() + "study";
  const CommandRun compared = Sources({ "compare", this->sources, study });
  EXPECT_EQ(compared.Status, 0) << compared.Out << compared.Err;
  // 13 rows: the five atlases plus the eight targets of NiftiRequest.
  EXPECT_NE(compared.Out.find("13 rows compared"), std::string::npos) << compared.Out;

  for (const auto &[path, bytes] : before)
  {
    // Snapshot paths ending in '/' are folders. They are skipped, so only file contents are
    // compared.
    if (path.back() == '/')
    {
      continue;
    }
    EXPECT_EQ(ScratchDirectory::ReadFile(this->scratch.Path() + path), bytes) << path;
  }
  // IDs are two digits in request order: 01 to 05 are the atlases and 06 to 13 the targets.
  EXPECT_EQ(Lines(ReadText(study + "/ids.txt")),
            (std::vector<std::string>{ "01", "02", "03", "04", "05", "06", "07", "08", "09",
                                       "10", "11", "12", "13" }));
  quilor::SubjectTable subjects;
  std::string problem;
  ASSERT_TRUE(subjects.Read(study, problem)) << problem;
  // Subject names come from the source file names: atlas-oblique from atlas-oblique.nii.gz, and
  // sub-oblique from sub-oblique_T1w.nii.gz for ID 06.
  EXPECT_EQ(subjects.SubjectOf("01"), "atlas-oblique");
  EXPECT_EQ(subjects.SubjectOf("06"), "sub-oblique");
  EXPECT_EQ(subjects.Find("12")->Source, this->sources + "sub-pair_T1w.hdr");
  EXPECT_EQ(subjects.Find("05")->Labels, this->sources + "atlas-sform-only_dseg.nii.gz");
  // A target has no label image, and the table records n/a for it.
  EXPECT_EQ(subjects.Find("06")->Labels, "n/a");
  // The engine's own reader places each pair where nibabel does.
  const quilor::ImageGeometry geometry =
    quilor::AnalyzeImage::Open(study + "/06_cbq_000.hdr").Geometry();
  // ID 06 is the first target, made from sub-oblique_T1w.nii.gz, so its written header is compared
  // with that source.
  const std::vector<double> expected = NibabelMatrix(this->sources + "sub-oblique_T1w.nii.gz");
  ASSERT_EQ(expected.size(), 12u);
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // nibabel's linear part is direction times spacing, column by column. For example, entry
      // (0,1) must equal Direction[0][1] * Spacing[1] within 1e-5.
      EXPECT_NEAR(geometry.Direction[row][column] * geometry.Spacing[column],
                  expected[row * 4 + column], 1e-5);
    }
    // The fourth column of each row is the translation and must match the reader's origin.
    EXPECT_NEAR(geometry.Origin[row], expected[row * 4 + 3], 1e-5);
  }
}

// A request that cannot be carried out is refused with a message naming
// the file, and leaves neither a study nor a hidden folder behind.
TEST_F(StudyFromNifti, RefusedRequestsLeaveNothingBehind)
{
  ScratchDirectory::WriteFile(this->sources + "notes.txt", "not an image\n");
  ScratchDirectory::WriteFile(this->sources + "bad.lut", "1 Left 300 0 0 0\n");
  const std::string s = this->sources;
  const std::string atlas = s + "atlas-oblique.nii.gz", labels = s + "atlas-oblique_dseg.nii.gz";
  // Each case pairs the words after "study" with a piece of the message that standard error must
  // contain.
  const struct
  {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
    { { "--atlas", atlas, labels, "--target", s + "series.nii.gz" },
      "series.nii.gz: the image holds 3 volumes" },
    { { "--atlas", atlas, s + "atlas-flipped_dseg.nii.gz", "--target", s + "sub-oblique_T1w.nii.gz" },
      "atlas-flipped_dseg.nii.gz: the labels do not lie on the grid of their image" },
    { { "--atlas", atlas, labels, "--target", s + "missing.nii.gz" },
      "missing.nii.gz: the file does not exist." },
    { { "--atlas", atlas, labels, "--target", s + "notes.txt" },
      "notes.txt: not an image the study builder reads" },
    { { "--atlas", atlas, labels, "--target", s + "sub-oblique_T1w.nii.gz", "--labels",
        s + "bad.lut" },
      "bad.lut, line 1: not of the form" },
    { { "--atlas", atlas, s + "sub-oblique_T1w.nii.gz", "--target", s + "sub-oblique_T1w.nii.gz" },
      "sub-oblique_T1w.nii.gz: not a label image" },
    { { "--target", s + "sub-oblique_T1w.nii.gz" },
      "a new study needs at least one atlas and one target" },
  };
  // The snapshot is compared after every case, so a leftover fails the case that made it rather
  // than a later one.
  const auto before = this->scratch.Snapshot();
  for (const auto &each : cases)
  {
    std::vector<std::string> words = { "study" };
    words.insert(words.end(), each.words.begin(), each.words.end());
    const CommandRun run = Study(words, this->scratch.Path());
    // A request that is understood but cannot be carried out ends with status 1. Command lines not
    // understood use 2, as CommandLineAnswers checks.
    EXPECT_EQ(run.Status, 1) << each.message;
    EXPECT_NE(run.Err.find(each.message), std::string::npos) << run.Err;
    EXPECT_EQ(this->scratch.Snapshot(), before) << each.message;
  }
}

// A folder that exists is refused and stays as it was; with --add new
// atlases go after the study's atlases and new targets at the end, with
// IDs and subject names not yet taken; a study without subjects.tsv finds
// its atlases by their label pairs.
TEST_F(StudyFromNifti, ExistingStudyIsRefusedUnlessAddedTo)
{
  const std::string s = this->sources;
  const std::string study = this->scratch.Path() + "study";
  // First study: 01 is the atlas and 02 the target.
  ASSERT_EQ(Study({ "study", "--atlas", s + "atlas-oblique.nii.gz",
                    s + "atlas-oblique_dseg.nii.gz", "--target", s + "sub-oblique_T1w.nii.gz" },
                  this->scratch.Path())
              .Status,
            0);
  // A second run without --add must leave this state exactly as it is.
  const auto built = this->scratch.Snapshot();
  const CommandRun again = Study({ "study", "--atlas", s + "atlas-flipped.nii.gz",
                                   s + "atlas-flipped_dseg.nii.gz", "--target",
                                   s + "sub-flipped_T1w.nii.gz" },
                                 this->scratch.Path());
  EXPECT_EQ(again.Status, 1);
  EXPECT_NE(again.Err.find("study: the folder exists already"), std::string::npos) << again.Err;
  EXPECT_EQ(this->scratch.Snapshot(), built);

  // Two stray files: an empty one whose name is no ID, and one named for ID 03. The add must skip
  // 03 and keep that file's bytes.
  ScratchDirectory::WriteFile(study + "/foreign_cbq_000.hdr", "");
  ScratchDirectory::WriteFile(study + "/03_cbq_000.hdr", "someone's file");
  // --target comes before --atlas here. The new atlas still gets the lower new ID, 04, and is
  // listed after the old atlas, so the order follows role, not argument position.
  const CommandRun added = Study({ "study", "--add", "--target", s + "sub-flipped_T1w.nii.gz",
                                   "--atlas", s + "atlas-flipped.nii.gz",
                                   s + "atlas-flipped_dseg.nii.gz" },
                                 this->scratch.Path());
  ASSERT_EQ(added.Status, 0) << added.Err;
  // One atlas from the first build plus the one added makes 2.
  EXPECT_NE(added.Out.find("its atlas count is 2."), std::string::npos) << added.Out;
  // 03 has a file of someone else's: the new images get 04 and 05.
  EXPECT_EQ(Lines(ReadText(study + "/ids.txt")),
            (std::vector<std::string>{ "01", "04", "02", "05" }));
  EXPECT_EQ(ScratchDirectory::ReadFile(study + "/03_cbq_000.hdr"), "someone's file");
  quilor::SubjectTable subjects;
  std::string problem;
  ASSERT_TRUE(subjects.Read(study, problem)) << problem;
  EXPECT_EQ(subjects.Find("04")->Role, "atlas");
  EXPECT_EQ(subjects.SubjectOf("05"), "sub-flipped");
  // No name in the study may start with a dot, so the add leaves no hidden work folder behind.
  for (const auto &entry : fs::directory_iterator(study))
  {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }

  // With subjects.tsv removed, the atlases 01 and 04 must be recognised by their label pairs. The
  // new atlas 06 then goes after them and before the targets 02 and 05, which gives a count of 3.
  fs::remove(study + "/subjects.tsv");
  const CommandRun third = Study({ "study", "--add", "--atlas", s + "atlas-differing.nii.gz",
                                   s + "atlas-differing_dseg.nii.gz" },
                                 this->scratch.Path());
  ASSERT_EQ(third.Status, 0) << third.Err;
  EXPECT_EQ(Lines(ReadText(study + "/ids.txt")),
            (std::vector<std::string>{ "01", "04", "06", "02", "05" }));
  EXPECT_NE(third.Out.find("its atlas count is 3."), std::string::npos) << third.Out;
}

// The same labels in each format give the same study tables; a name may
// hold blanks where the format allows them.
TEST_F(StudyFromNifti, LabelTableInEachFormat)
{
  // The three cases give labels 17 and 53 in three text formats. The first two also carry a label
  // 0 row, which must not count, since two entries are expected. The second name keeps its blank
  // only where quotes or tab columns allow it.
  const struct
  {
    const char *file;
    const char *text;
    const char *secondName;
  } cases[] = {
    { "FreeSurferColorLUT.txt",
      "#No. Label Name:                R   G   B   A\n"
      "0   Unknown                      0   0   0   0\n"
      "17  Left-Hippocampus           220 216  20   0\n"
      "53  Right-Hippocampus          220 216  21   0\n",
      "Right-Hippocampus" },
    { "labels.label",
      "################################################\n"
      "# ITK-SnAP Label Description File\n"
      "#    IDX   -R-  -G-  -B-  -A--  VIS MSH  LABEL\n"
      "    0     0    0    0        0  0  0    \"Clear Label\"\n"
      "   17   220  216   20        1  1  1    \"Left-Hippocampus\"\n"
      "   53   220  216   21     0.75  1  1    \"Right Hippocampus\"\n",
      "Right Hippocampus" },
    { "atlas_dseg.tsv",
      "index\tname\tabbreviation\tcolor\n"
      "17\tLeft-Hippocampus\tLHip\t#dcd814\n"
      "53\tRight Hippocampus\tRHip\t#DCD815\n",
      "Right Hippocampus" },
  };
  const std::string s = this->sources;
  int number = 0;
  for (const auto &each : cases)
  {
    ScratchDirectory::WriteFile(s + each.file, each.text);
    // Each case builds its own study, study1 to study3, because an existing folder is refused.
    const std::string study = "study" + std::to_string(++number);
    const CommandRun run = Study({ study, "--atlas", s + "atlas-oblique.nii.gz",
                                   s + "atlas-oblique_dseg.nii.gz", "--target",
                                   s + "sub-oblique_T1w.nii.gz", "--labels", s + each.file },
                                 this->scratch.Path());
    ASSERT_EQ(run.Status, 0) << each.file << run.Err;
    LabelNameTable table;
    std::string problem;
    ASSERT_TRUE(table.Read(this->scratch.Path() + study, problem)) << problem;
    ASSERT_EQ(table.Entries().size(), 2u) << each.file;
    EXPECT_EQ(table.Find(17)->Name, "Left-Hippocampus") << each.file;
    EXPECT_EQ(table.Find(53)->Name, each.secondName) << each.file;
    EXPECT_TRUE(table.Find(53)->HasColor) << each.file;
    // 220 216 21 in decimal and #DCD815 in upper-case hex must read as the same colour.
    EXPECT_EQ(table.Find(53)->Color, (std::array<std::uint8_t, 3>{ 220, 216, 21 })) << each.file;
  }
}

// Tables that are not of their format's form are refused, naming the line.
TEST(LabelTableFile, MalformedTablesAreRefused)
{
  ScratchDirectory scratch;
  const struct
  {
    const char *file;
    const char *text;
    // empty.txt has only a comment and label 0, which counts as naming no label.
    const char *message;
  } cases[] = {
    { "twice.txt", "1 A 0 0 0 0\n1 B 0 0 0 0\n", "twice.txt, line 2: the label value 1 is given a second time." },
    { "short.txt", "1 A 0 0\n", "short.txt, line 1: not of the form <value> <name>" },
    { "snap.label", "1 0 0 0 1 1 1 \"A\" extra\n", "snap.label, line 1: not of the form" },
    { "nocolumn.tsv", "index\tlabel\n1\tA\n", "nocolumn.tsv, line 1: the heading does not name" },
    { "badcolor.tsv", "index\tname\tcolor\n1\tA\tred\n", "badcolor.tsv, line 2: not a row" },
    { "empty.txt", "# nothing\n0 Unknown 0 0 0 0\n", "empty.txt: the label table names no label" },
  };
  for (const auto &each : cases)
  {
    ScratchDirectory::WriteFile(scratch.Path() + each.file, each.text);
    try
    {
      // Each read must throw quilor::EngineError. A normal return is recorded as a failure naming
      // the file.
      quilor::LabelTableFile::Read(scratch.Path() + each.file);
      ADD_FAILURE() << each.file << " was read";
    }
    catch (const quilor::EngineError &error)
    {
      EXPECT_NE(std::string(error.what()).find(each.message), std::string::npos) << error.what();
    }
  }
}

// A segmentation that the engine wrote goes out as <subject>_dseg.nii.gz,
// where nibabel places it as its image, with dseg.tsv beside it; a second
// export replaces nothing, and a study without segmentations is refused.
TEST_F(StudyFromNifti, BidsExportWritesEachSegmentation)
{
  const std::string s = this->sources;
  const std::string study = this->scratch.Path() + "study";
  // The table names only label 1. The segmentations below also use label 2, so the export must add
  // a row for it.
  ScratchDirectory::WriteFile(s + "table.tsv", "index\tname\tcolor\n1\tcortex\t#ff0000\n");
  ASSERT_EQ(Study({ "study", "--atlas", s + "atlas-oblique.nii.gz", s + "atlas-oblique_dseg.nii.gz",
                    "--target", s + "sub-flipped_T1w.nii.gz", s + "sub-differing_T1w.nii.gz",
                    "--labels", s + "table.tsv" },
                  this->scratch.Path())
              .Status,
            0);
  // Export before any segmentation exists is refused.
  const CommandRun none = Study({ "--export-bids", study, "out" }, this->scratch.Path());
  EXPECT_EQ(none.Status, 1);
  EXPECT_NE(none.Err.find("holds no segmentation written by the engine"), std::string::npos)
    << none.Err;

  // 02 and 03 are the two targets. Each gets a segmentation on its own image's grid, with its
  // first voxel set to 2.
  for (const char *id : { "02", "03" })
  {
    const quilor::AnalyzeImage image =
      quilor::AnalyzeImage::Open(study + "/" + id + "_cbq_000.hdr");
    quilor::Volume<std::int32_t> labels(image.Size(), 1);
    labels.Values()[0] = 2;
    // Written as _seg_000.hdr beside the target's _cbq_000.hdr, which export then finds.
    quilor::SegmentationWriter::Write(image, labels, study + "/" + id + "_seg_000.hdr");
  }
  const CommandRun run = Study({ "--export-bids", study, "out" }, this->scratch.Path());
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string out = this->scratch.Path() + "out/";
  // Each exported segmentation must carry the voxel-to-world matrix of its target source, not that
  // of the written study image.
  EXPECT_EQ(NibabelMatrix(out + "sub-flipped_dseg.nii.gz"),
            NibabelMatrix(s + "sub-flipped_T1w.nii.gz"));
  EXPECT_EQ(NibabelMatrix(out + "sub-differing_dseg.nii.gz"),
            NibabelMatrix(s + "sub-differing_T1w.nii.gz"));
  // Label 1 keeps its table name and colour. Label 2, missing from table.tsv, gets the name "label
  // 2" and n/a.
  EXPECT_EQ(ReadText(out + "dseg.tsv"), "index\tname\tcolor\n1\tcortex\t#ff0000\n2\tlabel 2\tn/a\n");
  EXPECT_NE(ReadText(out + "dataset_description.json").find("\"DatasetType\": \"derivative\""),
            std::string::npos);
  // Only targets are exported, so the atlas has no _dseg file in out.
  EXPECT_FALSE(fs::exists(out + "atlas-oblique_dseg.nii.gz"));

  const auto exported = this->scratch.Snapshot();
  // A second export into the same folder is refused at the first existing file and changes
  // nothing.
  const CommandRun again = Study({ "--export-bids", study, "out" }, this->scratch.Path());
  EXPECT_EQ(again.Status, 1);
  EXPECT_NE(again.Err.find("sub-flipped_dseg.nii.gz: the file exists already"), std::string::npos)
    << again.Err;
  EXPECT_EQ(this->scratch.Snapshot(), exported);
}

namespace
{

using DicomImage = itk::Image<std::int16_t, 3>;

/*
 * WriteDicomSeries --
 *   Writes volume into folder as one DICOM slice file per z, each with the
 *   position and orientation of its slice in patient coordinates.
 */
void WriteDicomSeries(const DicomImage *volume, const std::string &folder, const char *seriesUID)
{
  fs::create_directories(folder);
  auto io = itk::GDCMImageIO::New();
  // Keeps the UIDs set in the dictionaries below instead of generating new ones, so every file
  // carries the given seriesUID.
  io->KeepOriginalUIDOn();
  using Writer = itk::ImageSeriesWriter<DicomImage, itk::Image<std::int16_t, 2>>;
  auto writer = Writer::New();
  writer->SetInput(volume);
  writer->SetImageIO(io);
  const auto size = volume->GetLargestPossibleRegion().GetSize();
  std::vector<std::string> names;
  Writer::DictionaryArrayType dictionaries;
  // store owns the dictionaries and is sized before the loop. The pointers pushed into
  // dictionaries therefore stay valid until Update; growing store inside the loop could move them.
  std::vector<itk::MetaDataDictionary> store(size[2]);
  const auto &d = volume->GetDirection();
  for (unsigned z = 0; z < size[2]; ++z)
  {
    names.push_back(folder + "/" + seriesUID + "-" + std::to_string(z) + ".dcm");
    itk::MetaDataDictionary &dictionary = store[z];
    DicomImage::PointType position;
    // A slice's position is the world point of its voxel (0, 0, z).
    volume->TransformIndexToPhysicalPoint({ { 0, 0, static_cast<long>(z) } }, position);
    std::ostringstream text;
    // Ten significant digits keep the written positions close to the computed ones, so the 1e-4
    // checks in the test hold.
    text.precision(10);
    text << position[0] << "\\" << position[1] << "\\" << position[2];
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|0032", text.str());
    text.str("");
    // Orientation is the first direction column, the way x steps, followed by the second column,
    // the way y steps.
    text << d[0][0] << "\\" << d[1][0] << "\\" << d[2][0] << "\\" << d[0][1] << "\\" << d[1][1]
         << "\\" << d[2][1];
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|0037", text.str());
    // Slice numbers start at 1.
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|0013", std::to_string(z + 1));
    itk::EncapsulateMetaData<std::string>(dictionary, "0008|0060", "MR");
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|000d", "1.2.826.0.1.3680043.2.1125.1");
    itk::EncapsulateMetaData<std::string>(dictionary, "0020|000e", seriesUID);
    itk::EncapsulateMetaData<std::string>(dictionary, "0008|0018",
                                          std::string(seriesUID) + "." + std::to_string(z + 1));
    itk::EncapsulateMetaData<std::string>(dictionary, "0008|0016", "1.2.840.10008.5.1.4.1.1.4");
    text.str("");
    // Spacing is written y before x, so 0.9 then 0.8 for ObliqueVolume.
    text << volume->GetSpacing()[1] << "\\" << volume->GetSpacing()[0];
    itk::EncapsulateMetaData<std::string>(dictionary, "0028|0030", text.str());
    text.str("");
    // Slice thickness is the z spacing, 2.5 for ObliqueVolume.
    text << volume->GetSpacing()[2];
    itk::EncapsulateMetaData<std::string>(dictionary, "0018|0050", text.str());
    itk::EncapsulateMetaData<std::string>(dictionary, "0010|0010", "Anonymous");
    itk::EncapsulateMetaData<std::string>(dictionary, "0028|0004", "MONOCHROME2");
    dictionaries.push_back(&dictionary);
  }
  // File names and dictionaries must both be set before Update, one of each per z.
  writer->SetFileNames(names);
  writer->SetMetaDataDictionaryArray(&dictionaries);
  writer->Update();
}

// Returns an oblique volume of 7 x 6 x 5 voxels of 0.8 x 0.9 x 2.5 mm whose
// voxels count up.
DicomImage::Pointer ObliqueVolume()
{
  auto volume = DicomImage::New();
  DicomImage::SizeType size = { { 7, 6, 5 } };
  volume->SetRegions(size);
  volume->Allocate();
  const double spacing[3] = { 0.8, 0.9, 2.5 };
  volume->SetSpacing(spacing);
  const double origin[3] = { -12.5, 30.25, -4.0 };
  volume->SetOrigin(origin);
  // The direction is Rz(0.3) times Rx(-0.2). As a product of two rotations it stays orthonormal
  // while tilting about two axes.
  const double a = 0.3, b = -0.2;
  DicomImage::DirectionType direction;
  const double rz[3][3] = { { std::cos(a), -std::sin(a), 0 }, { std::sin(a), std::cos(a), 0 }, { 0, 0, 1 } };
  const double rx[3][3] = { { 1, 0, 0 }, { 0, std::cos(b), -std::sin(b) }, { 0, std::sin(b), std::cos(b) } };
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
    {
      direction[r][c] = 0;
      for (int k = 0; k < 3; ++k)
      {
        // Entry (r, c) sums rz[r][k] * rx[k][c] over k, an ordinary 3 x 3 matrix product.
        direction[r][c] += rz[r][k] * rx[k][c];
      }
    }
  }
  volume->SetDirection(direction);
  // The iterator visits x fastest, so voxel i holds i. The 210 values, 0 to 209, fit in int16.
  std::int16_t value = 0;
  for (itk::ImageRegionIterator<DicomImage> it(volume, volume->GetLargestPossibleRegion());
       !it.IsAtEnd(); ++it)
  {
    it.Set(value++);
  }
  return volume;
}

} // namespace

// A DICOM series written by ITK, oblique: the study's image lies where ITK
// placed the series, in NIfTI's world (DICOM's x and y turned round), as
// nibabel reads the written pair, with the voxels as written. A folder of
// two series is refused.
TEST(StudyFromDicom, SeriesKeepsItsPlacement)
{
  ScratchDirectory scratch;
  const DicomImage::Pointer volume = ObliqueVolume();
  // One volume serves as target, atlas image and label image, each under its own series UID.
  WriteDicomSeries(volume, scratch.Path() + "sub-07", "1.2.826.0.1.3680043.2.1125.2");
  WriteDicomSeries(volume, scratch.Path() + "atlas", "1.2.826.0.1.3680043.2.1125.3");
  WriteDicomSeries(volume, scratch.Path() + "labels", "1.2.826.0.1.3680043.2.1125.4");

  // "sub-07/" ends in a slash, yet the subject name checked below is still sub-07.
  const CommandRun run = Study({ "study", "--atlas", "atlas", "labels", "--target", "sub-07/" },
                               scratch.Path());
  ASSERT_EQ(run.Status, 0) << run.Err;
  // 02 is the target, coming after the atlas 01.
  const std::vector<double> matrix = NibabelMatrix(scratch.Path() + "study/02_cbq_000.hdr");
  ASSERT_EQ(matrix.size(), 12u);
  for (int row = 0; row < 3; ++row)
  {
    // NIfTI's world negates x and y relative to DICOM's patient coordinates, so rows 0 and 1 are
    // negated. For example, entry (0,2) must be -Direction[0][2] * 2.5.
    const double sign = row < 2 ? -1.0 : 1.0;
    for (int column = 0; column < 3; ++column)
    {
      EXPECT_NEAR(matrix[row * 4 + column],
                  sign * volume->GetDirection()[row][column] * volume->GetSpacing()[column], 1e-4)
        << row << "," << column;
    }
    EXPECT_NEAR(matrix[row * 4 + 3], sign * volume->GetOrigin()[row], 1e-4) << row;
  }
  const quilor::AnalyzeImage image = quilor::AnalyzeImage::Open(scratch.Path() + "study/02_cbq_000.hdr");
  // An int16 series stays int16 in the study.
  EXPECT_EQ(image.DataTypeName(), "int16");
  const quilor::Volume<float> voxels = image.ReadIntensities();
  ASSERT_EQ(voxels.VoxelCount(), 7u * 6u * 5u);
  for (std::size_t i = 0; i < voxels.VoxelCount(); ++i)
  {
    // Voxel i must still hold i, so voxel order survives the series round trip.
    ASSERT_EQ(voxels.Values()[i], static_cast<float>(i)) << i;
  }
  quilor::SubjectTable subjects;
  std::string problem;
  ASSERT_TRUE(subjects.Read(scratch.Path() + "study", problem)) << problem;
  EXPECT_EQ(subjects.SubjectOf("02"), "sub-07");

  // A second series in sub-07 under a new UID makes two series in one folder.
  WriteDicomSeries(volume, scratch.Path() + "sub-07", "1.2.826.0.1.3680043.2.1125.5");
  // A new folder name, since "study" exists and would be refused for that reason instead.
  const CommandRun two = Study({ "other", "--atlas", "atlas", "labels", "--target", "sub-07" },
                               scratch.Path());
  EXPECT_EQ(two.Status, 1);
  EXPECT_NE(two.Err.find("sub-07: the folder holds 2 DICOM series"), std::string::npos) << two.Err;
}

// The command's answers: help and version on standard output with status
// 0, a command line not understood refused with status 2.
TEST(StudyCommand, CommandLineAnswers)
{
  const struct
  {
    std::vector<std::string> words;
    int status;
    const char *text;
  } cases[] = {
    { { "--help" }, 0, "Usage: quilor-study <new study folder>" },
    { { "-h" }, 0, "Usage: quilor-study <new study folder>" },
    { { "--version" }, 0, "quilor-study 1.0\n" },
    { { "--bogus" }, 2, "quilor-study: unknown option --bogus" },
    { { "study", "--atlas", "a.nii" }, 2, "--atlas takes an image and its label image" },
    { { "study", "--target" }, 2, "--target takes one image or more" },
    { { "one", "two", "--target", "t.nii" }, 2, "expected one study folder, got 2" },
    { { "--export-bids", "study" }, 2, "--export-bids takes a study folder and an output folder" },
  };
  for (const auto &each : cases)
  {
    // An empty directory is passed, since none of these runs should touch files.
    const CommandRun run = Study(each.words, "");
    EXPECT_EQ(run.Status, each.status) << each.text;
    // Answers with status 0 are searched for in standard output, and refusals in standard error.
    EXPECT_NE((each.status == 0 ? run.Out : run.Err).find(each.text), std::string::npos)
      << run.Out << run.Err;
  }
}
