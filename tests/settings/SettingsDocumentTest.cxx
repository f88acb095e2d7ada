// A settings file edited key by key: only the value of the key's line
// changes, every other byte stays; the engine's check names the file
// edited; the save replaces the file whole, through a symbolic link too.

#include "EngineError.h"
#include "ScratchDirectory.h"
#include "SettingsDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace quilor
{
namespace
{

TEST(SettingsDocumentTest, SettingAKeyChangesOnlyItsValue)
{
  const struct
  {
    const char *Text;
    const char *Key;
    const char *Value;
    const char *Edited;
  } cases[] = {
    // The blanks around the value and the trailing comment stay.
    { "# mine\nmethod   =  joint   # best\nthreads = 2\n", "method", "patch",
      "# mine\nmethod   =  patch   # best\nthreads = 2\n" },
    { "  threads=2\r\nmethod = joint\r\n", "threads", " 12 ", "  threads=12\r\nmethod = joint\r\n" },
    // A '#' right after a character is part of the value.
    { "job_folder = jobs#1 # shared\n", "job_folder", "jobs#2", "job_folder = jobs#2 # shared\n" },
    // A line without a value gets one before its comment.
    { "sbatch_options = # none yet\n", "sbatch_options", "--qos=low",
      "sbatch_options = --qos=low # none yet\n" },
    { "sbatch_options =\r\n", "sbatch_options", "--qos=low", "sbatch_options = --qos=low\r\n" },
    // A key the file does not give is added at the end, after a line feed.
    { "threads = 2", "method", "majority", "threads = 2\nmethod = majority\n" },
    { "", "method", "majority", "method = majority\n" },
    // An empty value takes the line out, and nothing else.
    { "# a\nthreads = 2 # two\n# b\n", "threads", "", "# a\n# b\n" },
    { "# a\n", "threads", "", "# a\n" },
    // The byte-order mark at the start stays; a comment line naming a key
    // is not the key's line.
    { "\xEF\xBB\xBFmethod = joint\n", "method", "patch", "\xEF\xBB\xBFmethod = patch\n" },
    { "# method = joint\nmethod = patch\n", "method", "majority",
      "# method = joint\nmethod = majority\n" },
  };
  const ScratchDirectory folder;
  const std::string path = folder.Path() + "QUILOR_command.conf";
  for (const auto &c : cases)
  {
    ScratchDirectory::WriteFile(path, c.Text);
    SettingsDocument document(path);
    document.Set(c.Key, c.Value);
    EXPECT_EQ(document.Text(), c.Edited) << c.Text;
    EXPECT_EQ(ScratchDirectory::ReadFile(path), c.Text) << "changed before the save";
  }
}

TEST(SettingsDocumentTest, ValuesAreReadByTheEnginesRules)
{
  const ScratchDirectory folder;
  const std::string path = folder.Path() + "QUILOR_command.conf";
  ScratchDirectory::WriteFile(path, "job_folder = jobs#1 # shared\n  threads=2\r\n");
  const SettingsDocument document(path);
  EXPECT_EQ(document.Value("job_folder"), "jobs#1");
  EXPECT_EQ(document.Value("threads"), "2");
  EXPECT_EQ(document.Value("method"), "");
  EXPECT_FALSE(document.IsChanged());

  // A file the engine would refuse to read cannot be edited.
  ScratchDirectory::WriteFile(path, "threads = 2\nthreads = 3\n");
  EXPECT_THROW(SettingsDocument{ path }, EngineError);
  // No file yet: an empty document.
  EXPECT_EQ(SettingsDocument(folder.Path() + "none.conf").Text(), "");
}

// A value that the reader would cut short or split into two lines would
// make the file say something else than the field.
TEST(SettingsDocumentTest, ValuesThatTheReaderWouldReadOtherwiseAreRefused)
{
  const ScratchDirectory folder;
  SettingsDocument document(folder.Path() + "QUILOR_command.conf");
  for (const char *value : { "2\nscheduler = slurm", "2\r3", "--qos=low #x", "a\t# b" })
  {
    EXPECT_THROW(document.Set("threads", value), EngineError) << value;
  }
  EXPECT_EQ(document.Text(), "");
}

TEST(SettingsDocumentTest, CheckNamesTheFileEditedInTheEnginesMessage)
{
  const ScratchDirectory folder;
  const std::string path = folder.Path() + "QUILOR_command.conf";
  SettingsDocument document(path);
  document.Set("threads", "4");
  EXPECT_EQ(document.Check(QUILOR_ENGINE_PATH), "");
  document.Set("method", "best");
  EXPECT_EQ(document.Check(QUILOR_ENGINE_PATH),
            "QUILOR_command: " + path +
              " line 2: the method \"best\" is not allowed; it must be patch, joint or majority.");
  const std::string missing = folder.Path() + "QUILOR_command.exe";
  EXPECT_EQ(document.Check(missing), "The engine " + missing +
                                       " cannot be started to check the settings (No such file "
                                       "or directory).");
  // The copies checked are gone.
  EXPECT_EQ(folder.Snapshot().size(), 0u);
}

TEST(SettingsDocumentTest, SaveMakesTheFolderAndWritesThroughALink)
{
  const ScratchDirectory folder;
  const std::string path = folder.Path() + "config/quilor/QUILOR_command.conf";
  SettingsDocument fresh(path);
  fresh.Set("method", "patch");
  fresh.Save();
  EXPECT_EQ(ScratchDirectory::ReadFile(path), "method = patch\n");
  EXPECT_FALSE(fresh.IsChanged());

  // A settings file kept elsewhere and linked into place stays linked.
  const std::string kept = folder.Path() + "dotfiles.conf";
  ScratchDirectory::WriteFile(kept, "# kept\nthreads = 1\n");
  const std::string link = folder.Path() + "linked.conf";
  ASSERT_EQ(symlink(kept.c_str(), link.c_str()), 0);
  SettingsDocument linked(link);
  linked.Set("threads", "3");
  linked.Save();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ScratchDirectory::ReadFile(kept), "# kept\nthreads = 3\n");

  // A file kept private stays private.
  chmod(kept.c_str(), 0600);
  linked.Set("threads", "4");
  linked.Save();
  struct stat status;
  ASSERT_EQ(stat(kept.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(ScratchDirectory::ReadFile(kept), "# kept\nthreads = 4\n");

  // A folder that cannot be written leaves the file as it was.
  if (geteuid() != 0)
  {
    chmod((folder.Path() + "config/quilor").c_str(), 0555);
    fresh.Set("method", "joint");
    EXPECT_THROW(fresh.Save(), EngineError);
    chmod((folder.Path() + "config/quilor").c_str(), 0755);
    EXPECT_EQ(ScratchDirectory::ReadFile(path), "method = patch\n");
  }
}

} // namespace
} // namespace quilor
