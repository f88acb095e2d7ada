// The engine's settings files: their form, the checks of every key, the
// kinds of file refused, and the example of the README.

#include "CommandRun.h"
#include "EngineError.h"
#include "EngineSettings.h"
#include "LabelFusion.h"
#include "PatchBasedFusion.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace quilor
{
namespace
{

class EngineSettingsTest : public ::testing::Test
{
protected:
  // Returns the settings read from a file holding text.
  EngineSettings ReadText(const std::string &text)
  {
    ScratchDirectory::WriteFile(path, text);
    return EngineSettings::Read({ path });
  }

  // Returns the message of the refusal of a file holding text, or "" when
  // it is accepted.
  std::string RefusalOf(const std::string &text)
  {
    try
    {
      ReadText(text);
    }
    catch (const EngineError &error)
    {
      return error.what();
    }
    return "";
  }

  ScratchDirectory scratch;
  const std::string path = scratch.Path() + EngineSettings::kFileName;
};

TEST_F(EngineSettingsTest, MissingFileGivesTheDefaults)
{
  const EngineSettings settings = EngineSettings::Read({ path });
  EXPECT_EQ(settings.FusionMethod, EngineSettings::Method::Joint);
  EXPECT_EQ(settings.PatchRadius, PatchBasedFusion::kDefaultPatchRadius);
  EXPECT_EQ(settings.SearchRadius, PatchBasedFusion::kDefaultSearchRadius);
  EXPECT_EQ(settings.Threads, 0u);
  EXPECT_EQ(settings.VolumeFormat, VolumeTable::Format::Tab);
  EXPECT_EQ(EngineSettings::Read({ "" }).PatchRadius, PatchBasedFusion::kDefaultPatchRadius);
  const auto fusion = settings.MakeFusion();
  EXPECT_EQ(fusion->Name(), "JointLabelFusion");
}

TEST_F(EngineSettingsTest, JointFusionTakesThePatchAndSearchRadii)
{
  const EngineSettings settings =
    ReadText("method = joint\npatch_radius = 1\nsearch_radius = 2\nthreads = 3\n");
  EXPECT_EQ(settings.FusionMethod, EngineSettings::Method::Joint);
  const auto fusion = settings.MakeFusion();
  EXPECT_EQ(fusion->Name(), "JointLabelFusion");
  EXPECT_EQ(fusion->Description(), "joint label fusion (patch radius 1, search radius 2)");
  EXPECT_EQ(fusion->Threads(), 3u);
  EXPECT_EQ(fusion->LibraryPreparation().Pad, 3);
}

TEST_F(EngineSettingsTest, EveryKeyIsRead)
{
  const EngineSettings settings = ReadText("# engine settings\n"
                                           "\n"
                                           "method = majority\r\n"
                                           "  patch_radius=3\n"
                                           "search_radius =  0 \n"
                                           "threads = 2\n"
                                           "volume_table = csv\n");
  EXPECT_EQ(settings.FusionMethod, EngineSettings::Method::Majority);
  EXPECT_EQ(settings.VolumeFormat, VolumeTable::Format::Comma);
  EXPECT_EQ(settings.PatchRadius, 3);
  EXPECT_EQ(settings.SearchRadius, 0);
  EXPECT_EQ(settings.Threads, 2u);
  const auto fusion = settings.MakeFusion();
  EXPECT_EQ(fusion->Name(), "MajorityVoting");
  EXPECT_EQ(fusion->Threads(), 2u);
}

TEST_F(EngineSettingsTest, BadLinesAreRefusedWithFileAndLine)
{
  const struct
  {
    const char *Text;
    const char *Words;
  } cases[] = {
    { "method = best\n",
      "line 1: the method \"best\" is not allowed; it must be patch, joint or majority." },
    { "\n# fine\npatch_radius = 6\n",
      "line 3: the patch_radius \"6\" is not allowed; it must be a whole number from 0 to 5." },
    { "search_radius = -1\n", "line 1: the search_radius \"-1\"" },
    { "threads = two\n", "line 1: the threads \"two\"" },
    { "threads = 2 4\n", "line 1: the threads \"2 4\"" },
    { "volume_table = xlsx\n",
      "line 1: the volume_table \"xlsx\" is not allowed; it must be tsv or csv." },
    { "volume_table = TSV\n", "line 1: the volume_table \"TSV\"" },
    { "radius = 2\n", "line 1: the setting \"radius\" is unknown" },
    { "method patch\n", "line 1: expected a line of the form key = value" },
  };
  for (const auto &c : cases)
  {
    try
    {
      ReadText(c.Text);
      ADD_FAILURE() << "accepted: " << c.Text;
    }
    catch (const EngineError &error)
    {
      EXPECT_EQ(std::string(error.what()).rfind(path + " " + c.Words, 0), 0u) << error.what();
    }
  }
}

// Lines that were taken without a word, or refused with a message that hid
// the fault, and a '#' that is part of a value.
TEST_F(EngineSettingsTest, SilentAndHiddenFaultsAreRefusedByLine)
{
  const struct
  {
    std::string Text;
    std::string Words;
  } cases[] = {
    { "threads = 2\nmethod = patch\nthreads = 3\n",
      "line 3: the setting \"threads\" is given twice in this file, first on line 1; give it "
      "once." },
    { "least_similarity = -1\n", "line 1: the least_similarity \"-1\" is not allowed; it must "
                                 "be a number greater than 0 and less than 1." },
    { "least_similarity = 0\n", "line 1: the least_similarity \"0\" is not allowed" },
    { "least_similarity = 1\n", "line 1: the least_similarity \"1\" is not allowed" },
    { "least_similarity = 1.5\n", "line 1: the least_similarity \"1.5\" is not allowed" },
    { "least_similarity = nan\n", "line 1: the least_similarity \"nan\" is not allowed" },
    { "least_similarity = 0.5x\n", "line 1: the least_similarity \"0.5x\" is not allowed" },
    { "metric = correlation\nleast_similarity = -0.2\n",
      "line 2: the least_similarity \"-0.2\" is not allowed" },
    { "threads = 2\xC2\xA0\n", "line 1: the threads \"2<no-break space>\" is not allowed" },
    { "threads = 2\n\xEF\xBB\xBFmethod = patch\n",
      "line 2: the setting \"<byte-order mark>method\" is unknown" },
    { "threads = 2\xE2\x80\x8B\n", "line 1: the threads \"2<zero-width space>\"" },
    { "method = patch\x01\n", "line 1: the method \"patch\\x01\" is not allowed" },
    { "method = patch\xFF\n", "line 1: the method \"patch\\xFF\" is not allowed" },
    { std::string("method = patch\n\nthreads = 2") + '\0' + "\n",
      "line 3: the line holds a NUL byte; a settings file is text." },
    { "threads = 2# two\n", "line 1: the threads \"2# two\" is not allowed" },
    { "= 2\n", "line 1: expected a line of the form key = value." },
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(RefusalOf(c.Text).rfind(path + " " + c.Words, 0), 0u)
      << "text: " << c.Text << "\nmessage: " << RefusalOf(c.Text);
  }
}

TEST_F(EngineSettingsTest, CommentsAfterABlankAndALeadingByteOrderMarkAreSkipped)
{
  const EngineSettings settings =
    ReadText("\xEF\xBB\xBFmethod = majority   # fewer seconds\n"
             "  # a comment line\n"
             "threads = 2\t# two\n"
             "least_similarity = 1e-1 #\n"
             "scheduler = slurm\n"
             "job_folder = jobs#1 # '#' after another character is kept\n"
             "sbatch_options = --qos=normal --nice=10 # and these\n");
  EXPECT_EQ(settings.FusionMethod, EngineSettings::Method::Majority);
  EXPECT_EQ(settings.Threads, 2u);
  EXPECT_DOUBLE_EQ(settings.Registration.LeastSimilarity, 0.1);
  EXPECT_EQ(settings.Cluster.JobFolder, "jobs#1");
  EXPECT_EQ(settings.Cluster.SbatchOptions,
            (std::vector<std::string>{ "--qos=normal", "--nice=10" }));
}

// The README's cluster example, as it stands there, is accepted with every
// value as the example means it.
TEST_F(EngineSettingsTest, TheReadmeExampleIsAccepted)
{
  std::istringstream readme(ScratchDirectory::ReadFile(QUILOR_SOURCE_DIR "/README.md"));
  std::string example;
  bool section = false;
  bool block = false;
  for (std::string line; std::getline(readme, line);)
  {
    section = section || line == "## Running on a cluster";
    if (section && line.rfind("```", 0) == 0)
    {
      if (block)
      {
        break;
      }
      block = true;
    }
    else if (block)
    {
      example += line + "\n";
    }
  }
  ASSERT_NE(example.find("scheduler = slurm"), std::string::npos) << example;
  const EngineSettings settings = ReadText(example);
  const ClusterSettings &cluster = settings.Cluster;
  EXPECT_EQ(cluster.Where, ClusterSettings::Scheduler::Slurm);
  EXPECT_EQ(
    cluster.JobOptions(),
    (std::vector<std::string>{ "--partition=short", "--cpus-per-task=8", "--mem=8G",
                               "--time=2:00:00", "--account=mylab", "--qos=normal", "--nice=10" }));
  EXPECT_EQ(cluster.JobFolder, ".quilor-jobs");
}

// A file that is no regular file, or that cannot be read to its end, is
// refused; a missing one is passed over.
// The settings as read, written out for a cluster job and read back alone,
// give the same settings; the settings that change a result leave out the
// threads and the cluster's, and hold the defaults of keys not given.
TEST_F(EngineSettingsTest, SettingsAsReadStandAloneForAJob)
{
  const std::string installed = scratch.Path() + "installed.conf";
  const std::string study = scratch.Path() + "study.conf";
  ScratchDirectory::WriteFile(installed, "method = majority\nthreads = 4 # four\n"
                                         "scheduler = slurm\nsbatch_options = --nice=1\n");
  ScratchDirectory::WriteFile(study, "threads = 1\nmethod = patch\nlevels = 2\n");
  const EngineSettings all = EngineSettings::Read({ installed, study });
  EXPECT_EQ(all.Text, "method = patch\nthreads = 1\nscheduler = slurm\nsbatch_options = "
                      "--nice=1\nlevels = 2\n");
  const std::string job = scratch.Path() + "settings.conf";
  ScratchDirectory::WriteFile(job, all.Text);
  const EngineSettings again = EngineSettings::Read({ job });
  EXPECT_EQ(again.Resolved, all.Resolved);
  EXPECT_EQ(again.Cluster.JobOptions(), all.Cluster.JobOptions());
  EXPECT_EQ(again.ResultSettings(), all.ResultSettings());

  const std::string result = all.ResultSettings();
  EXPECT_NE(result.find("method = patch\n"), std::string::npos) << result;
  EXPECT_NE(result.find("levels = 2\n"), std::string::npos) << result;
  EXPECT_NE(result.find("patch_radius = "), std::string::npos) << result;
  EXPECT_NE(result.find("least_similarity = "), std::string::npos) << result;
  for (const char *key : { "threads", "scheduler", "retries", "detach", "resume" })
  {
    EXPECT_EQ(result.find(std::string(key) + " = "), std::string::npos) << key;
  }
  EXPECT_NE(EngineSettings::Read({}).ResultSettings().find("method = joint\n"), std::string::npos);
}

TEST_F(EngineSettingsTest, OnlyARegularFileReadToItsEndIsUsed)
{
  const std::string folder = scratch.Path() + "folder";
  std::filesystem::create_directory(folder);
  const std::string dangling = scratch.Path() + "dangling";
  std::filesystem::create_symlink(scratch.Path() + "gone", dangling);
  const std::string link = scratch.Path() + "link";
  ScratchDirectory::WriteFile(path, "threads = 3\n");
  std::filesystem::create_symlink(path, link);
  const struct
  {
    std::string Path;
    std::string Words;
  } cases[] = {
    { folder, folder + ": this is a directory, not a settings file" },
    { "/dev/null", "/dev/null: this is a character device, not a settings file" },
    // Reading a process's own memory from address 0 fails with EIO.
    { "/proc/self/mem", "/proc/self/mem line 1: the settings file cannot be read to the end" },
    { dangling, dangling + ": this is a symbolic link to a file that does not exist" },
  };
  for (const auto &c : cases)
  {
    try
    {
      EngineSettings::Read({ c.Path });
      ADD_FAILURE() << "accepted: " << c.Path;
    }
    catch (const EngineError &error)
    {
      EXPECT_EQ(std::string(error.what()).rfind(c.Words, 0), 0u) << error.what();
    }
  }
  EXPECT_EQ(EngineSettings::Read({ link }).Threads, 3u);
  EXPECT_TRUE(EngineSettings::Read({ scratch.Path() + "none" }).Files.empty());
}

// Each file read overrides the keys of those before it; a missing one is
// passed over, and the files read are listed in order.
TEST_F(EngineSettingsTest, LaterFilesOverrideEarlierOnes)
{
  const std::string installed = scratch.Path() + "installed.conf";
  const std::string user = scratch.Path() + "user.conf";
  const std::string study = scratch.Path() + "study.conf";
  ScratchDirectory::WriteFile(installed, "method = majority\nthreads = 4\nmetric = correlation\n");
  ScratchDirectory::WriteFile(user, "threads = 2\nleast_similarity = 0.3\n");
  ScratchDirectory::WriteFile(study, "threads = 1\nmethod = patch\n");
  const EngineSettings all = EngineSettings::Read({ installed, user, study });
  EXPECT_EQ(all.FusionMethod, EngineSettings::Method::Patch);
  EXPECT_EQ(all.Threads, 1u);
  EXPECT_EQ(all.Registration.Similarity, AtlasRegistration::Metric::Correlation);
  EXPECT_DOUBLE_EQ(all.Registration.LeastSimilarity, 0.3);
  EXPECT_EQ(all.Files, (std::vector<std::string>{ installed, user, study }));
  EXPECT_EQ(all.Sources(), "settings from " + installed + ", " + user + " and " + study);

  const EngineSettings two = EngineSettings::Read({ installed, scratch.Path() + "none", user });
  EXPECT_EQ(two.FusionMethod, EngineSettings::Method::Majority);
  EXPECT_EQ(two.Threads, 2u);
  EXPECT_EQ(two.Files, (std::vector<std::string>{ installed, user }));
  EXPECT_EQ(EngineSettings::Read({}).Sources(), "no settings file, the defaults");

  // A bad line is refused in whichever file it stands, overridden or not.
  ScratchDirectory::WriteFile(installed, "threads = 2000\n");
  EXPECT_EQ(RefusalOf("threads = 1\n"), "");
  try
  {
    EngineSettings::Read({ installed, path });
    ADD_FAILURE() << "accepted";
  }
  catch (const EngineError &error)
  {
    EXPECT_EQ(std::string(error.what()).rfind(installed + " line 1: the threads \"2000\"", 0), 0u)
      << error.what();
  }
}

// Sets an environment variable for the life of the object, or unsets it
// for a null value, and restores it after.
class ScopedVariable
{
public:
  ScopedVariable(const char *name, const char *value)
      : name_(name)
  {
    const char *old = std::getenv(name);
    had_ = old != nullptr;
    old_ = old ? old : "";
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  const char *name_;
  bool had_;
  std::string old_;
};

TEST(EngineSettingsSearchPathTest, InstallationThenUserThenStudy)
{
  const struct
  {
    const char *Config;
    const char *Home;
    std::string Installed;
    std::string IDList;
    std::vector<std::string> Paths;
  } cases[] = {
    { "/cfg",
      "/home/u",
      "/opt/q/QUILOR_command.conf",
      "/data/s/ids.txt",
      { "/opt/q/QUILOR_command.conf", "/cfg/quilor/QUILOR_command.conf",
        "/data/s/QUILOR_command.conf" } },
    { "/cfg//",
      "/home/u",
      "",
      "s/ids.txt",
      { "/cfg/quilor/QUILOR_command.conf", "s/QUILOR_command.conf" } },
    // Unset, empty or relative: the XDG default under HOME.
    { nullptr,
      "/home/u",
      "",
      "ids.txt",
      { "/home/u/.config/quilor/QUILOR_command.conf", "./QUILOR_command.conf" } },
    { "",
      "/home/u",
      "",
      "ids.txt",
      { "/home/u/.config/quilor/QUILOR_command.conf", "./QUILOR_command.conf" } },
    { "cfg",
      "/home/u/",
      "",
      "ids.txt",
      { "/home/u/.config/quilor/QUILOR_command.conf", "./QUILOR_command.conf" } },
    { nullptr,
      nullptr,
      "/opt/q/QUILOR_command.conf",
      "/s/ids.txt",
      { "/opt/q/QUILOR_command.conf", "/s/QUILOR_command.conf" } },
  };
  for (const auto &c : cases)
  {
    const ScopedVariable config("XDG_CONFIG_HOME", c.Config);
    const ScopedVariable home("HOME", c.Home);
    EXPECT_EQ(EngineSettings::SearchPath(c.Installed, c.IDList), c.Paths)
      << "XDG_CONFIG_HOME " << (c.Config ? c.Config : "unset") << ", HOME "
      << (c.Home ? c.Home : "unset");
  }
}

// A copy of the engine in a folder of its own, so that a settings file can
// lie beside it.
class EngineCopy
{
public:
  EngineCopy() { std::filesystem::copy_file(QUILOR_ENGINE_PATH, Path()); }
  std::string Path() const { return folder.Path() + "QUILOR_command.exe"; }
  std::string Settings() const { return folder.Path() + EngineSettings::kFileName; }

  // Returns the run of the engine with arguments, with the user's
  // configuration folder in userConfig, ended when it has not ended in 30 s.
  CommandRun Run(const std::vector<std::string> &arguments, const std::string &userConfig) const
  {
    return CommandRun::Run(Path(), arguments, "", [&] {
      setenv("XDG_CONFIG_HOME", userConfig.c_str(), 1);
      alarm(30);
    });
  }

  ScratchDirectory folder;
};

TEST(EngineSettingsFileTest, NamedPipeIsRefusedWithoutWaiting)
{
  const EngineCopy engine;
  ASSERT_EQ(mkfifo(engine.Settings().c_str(), 0600), 0);
  const ScratchDirectory user;
  const CommandRun run = engine.Run({ user.Path() + "ids.txt", "1" }, user.Path());
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_EQ(run.Err, "QUILOR_command: " + engine.Settings() +
                       ": this is a named pipe, not a settings file; only a regular file is "
                       "read.\n");
}

// --check-settings checks the one file named, by the rules of a run, and
// reads no other settings file.
TEST(EngineSettingsFileTest, CheckOptionChecksTheOneFileNamed)
{
  const EngineCopy engine;
  ScratchDirectory::WriteFile(engine.Settings(), "threads = many\n");
  const ScratchDirectory user;
  std::filesystem::create_directory(user.Path() + "quilor");
  ScratchDirectory::WriteFile(user.Path() + "quilor/QUILOR_command.conf", "method = best\n");
  const std::string good = user.Path() + "good.conf";
  ScratchDirectory::WriteFile(good, "method = majority # quick\nscheduler = slurm\n");
  const std::string bad = user.Path() + "bad.conf";
  ScratchDirectory::WriteFile(bad, "threads = 1\nleast_similarity = 2\n");
  const std::string pipe = user.Path() + "pipe.conf";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const struct
  {
    std::vector<std::string> Arguments;
    int Status;
    std::string Err;
  } cases[] = {
    { { "--check-settings", good }, 0, good + ": the settings are valid.\n" },
    { { "--check-settings", bad },
      1,
      bad + " line 2: the least_similarity \"2\" is not allowed; it must be a number greater "
            "than 0 and less than 1.\n" },
    { { "--check-settings", pipe },
      1,
      pipe + ": this is a named pipe, not a settings file; only a regular file is read.\n" },
    { { "--check-settings", user.Path() + "none.conf" },
      1,
      user.Path() + "none.conf: the file does not exist.\n" },
  };
  for (const auto &c : cases)
  {
    const CommandRun run = engine.Run(c.Arguments, user.Path());
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(run.Err, "QUILOR_command: " + c.Err);
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_EQ(engine.Run({ "--check-settings", good, "more" }, user.Path()).Status, 2);
}

} // namespace
} // namespace quilor
