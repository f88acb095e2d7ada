// The label table beside a study: the reader's forms and refusals, and the
// demo study's table written from the mricron-data sources read back.

#include "DemoLabelTable.h"
#include "LabelNameTable.h"
#include "ScratchDirectory.h"
#include "StudyFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{

// Each test gets its own scratch folder, and Folder keeps its path so that the tests can build
// file names beside the table files.
class LabelNameTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // SetUp is also called inside the case loops; assigning a new pointer releases the previous
    // scratch directory, so each case starts in an empty folder.
    Scratch = std::make_unique<quilor::ScratchDirectory>();
    Folder = Scratch->Folder();
  }
  void TearDown() override { Scratch.reset(); }

  std::unique_ptr<quilor::ScratchDirectory> Scratch;
  std::string Folder;
};

TEST_F(LabelNameTableTest, ReadsNamesAndColoursInTheirPlainForms)
{
  // The reader skips '#' lines and blank lines, accepts CRLF endings, trims the outer spaces of a
  // name but keeps its inner ones, and accepts negative values.
  WriteTextFile(Folder + "/labels.tbl",
                "# name table\r\n\r\n1 Precentral_L\r\n  2   Frontal Sup R  \n-3 Below\n");
  // A value that appears only in the colour file still gets an entry, so values 1, 2, -3 and 7
  // give four entries.
  WriteTextFile(Folder + "/label_colors.tbl", "1 255 0 0\n# none for 2\n7 0 128 255\n");
  LabelNameTable table;
  std::string problem;
  ASSERT_TRUE(table.Read(Folder, problem)) << problem;
  ASSERT_EQ(table.Entries().size(), 4u);
  EXPECT_EQ(table.Find(1)->Name, "Precentral_L");
  EXPECT_TRUE(table.Find(1)->HasColor);
  EXPECT_EQ(table.Find(1)->Color, (std::array<std::uint8_t, 3>{ 255, 0, 0 }));
  EXPECT_EQ(table.Find(2)->Name, "Frontal Sup R");
  EXPECT_FALSE(table.Find(2)->HasColor);
  EXPECT_EQ(table.Find(-3)->Name, "Below");
  // Value 7 has a colour but no name line, so its name is empty.
  EXPECT_EQ(table.Find(7)->Name, "");
  EXPECT_EQ(table.Find(7)->Color, (std::array<std::uint8_t, 3>{ 0, 128, 255 }));
  // Value 4 appears in neither file, so Find returns null instead of an empty entry.
  EXPECT_EQ(table.Find(4), nullptr);
}

TEST_F(LabelNameTableTest, NoFilesMakeAnEmptyTable)
{
  LabelNameTable table;
  std::string problem;
  // Missing files are not a failure; Read succeeds and leaves the table empty.
  EXPECT_TRUE(table.Read(Folder, problem));
  EXPECT_TRUE(table.Empty());
}

TEST_F(LabelNameTableTest, ALineOfAnotherFormIsNamed)
{
  struct Case
  {
    const char *File;
    const char *Text;
    const char *Problem;
  } cases[] = {
    { "labels.tbl", "1 One\nTwo 2\n", "labels.tbl, line 2: not of the form <value> <name>." },
    { "labels.tbl", "1\n", "labels.tbl, line 1: not of the form <value> <name>." },
    { "labels.tbl", "99999999999 Big\n", "labels.tbl, line 1: not of the form" },
    { "label_colors.tbl", "1 255 0\n", "label_colors.tbl, line 1: not of the form <value> <red>" },
    { "label_colors.tbl", "1 256 0 0\n", "label_colors.tbl, line 1:" },
    { "label_colors.tbl", "\n1 1 2 3 4\n", "label_colors.tbl, line 2:" },
  };
  for (const Case &c : cases)
  {
    // The case has to run in a fresh folder, or an earlier case's file would be read with this
    // one.
    SetUp();
    WriteTextFile(Folder + "/" + c.File, c.Text);
    LabelNameTable table;
    std::string problem;
    EXPECT_FALSE(table.Read(Folder, problem)) << c.Text;
    EXPECT_NE(problem.find(Folder + "/" + c.Problem), std::string::npos) << problem;
  }
}

TEST_F(LabelNameTableTest, TheDemoTableCarriesTheAalNamesAndColours)
{
  quilor::DemoLabelTable::Write(Folder, quilor::DemoLabelTable::DefaultNamesSource(),
                                quilor::DemoLabelTable::DefaultColorsSource());
  LabelNameTable table;
  std::string problem;
  ASSERT_TRUE(table.Read(Folder, problem)) << problem;
  // The names source gives 116 labels, from 1 (Precentral_L) up to 116 (Vermis_10).
  EXPECT_EQ(table.Entries().size(), 116u);
  EXPECT_EQ(table.Find(1)->Name, "Precentral_L");
  EXPECT_EQ(table.Find(116)->Name, "Vermis_10");
  // aal.nii.lut holds 256 reds, then greens, then blues.
  std::ifstream lut(quilor::DemoLabelTable::DefaultColorsSource(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(lut)), std::istreambuf_iterator<char>());
  // 768 bytes is three planes of 256 entries.
  ASSERT_EQ(bytes.size(), 768u);
  ASSERT_TRUE(table.Find(3)->HasColor);
  // Label 3 takes its red, green and blue from entry 3 of each plane.
  EXPECT_EQ(table.Find(3)->Color,
            (std::array<std::uint8_t, 3>{ static_cast<std::uint8_t>(bytes[3]),
                                          static_cast<std::uint8_t>(bytes[256 + 3]),
                                          static_cast<std::uint8_t>(bytes[512 + 3]) }));
  // Black in the source is no colour of its own.
  EXPECT_FALSE(table.Find(116)->HasColor);
}

TEST_F(LabelNameTableTest, TheDemoTableRefusesUnusableSources)
{
  WriteTextFile(Folder + "/names.txt", "no labels here\n");
  WriteTextFile(Folder + "/short.lut", std::string(100, 'x'));
  // A names source with no usable label lines makes Write throw.
  EXPECT_THROW(quilor::DemoLabelTable::Write(Folder, Folder + "/names.txt",
                                             quilor::DemoLabelTable::DefaultColorsSource()),
               std::exception);
  // A 100-byte colour source is too short to hold three planes, so Write throws.
  EXPECT_THROW(quilor::DemoLabelTable::Write(Folder, quilor::DemoLabelTable::DefaultNamesSource(),
                                             Folder + "/short.lut"),
               std::exception);
  // A target folder that does not exist makes Write throw.
  EXPECT_THROW(quilor::DemoLabelTable::Write(Folder + "/missing",
                                             quilor::DemoLabelTable::DefaultNamesSource(),
                                             quilor::DemoLabelTable::DefaultColorsSource()),
               std::exception);
}

} // namespace
