// Hostile file names in a study, chosen in the panel's file browser: the
// browser lists each and gives it back byte for byte, and the run workflow
// either refuses it with its message or hands it to the engine as one
// exact argument. No shell and no Tcl script ever sees a name.

#include "LauncherRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char kTooLong[] = "A file path is too long (more than 1023 characters).";

enum class Outcome
{
  Engine, // reaches the engine unchanged
  Blank, // refused for its blank
  Refused, // refused for one of & ^ % !
  TooLong, // refused for its length
  NoData // its data files are sought in another folder and not found
};

// The bytes from 'first' to 'last' without '/' and without those in 'drop'.
std::string Bytes(int first, int last, const std::string &drop = "")
{
  std::string bytes;
  for (int c = first; c <= last; ++c)
  {
    if (c != '/' && drop.find(static_cast<char>(c)) == std::string::npos)
    {
      bytes += static_cast<char>(c);
    }
  }
  return bytes;
}

// 'base' followed by folders of 'd's such that the whole is 'length'
// characters long (at least two more than 'base'); no name is longer than
// 200.
std::string FolderOfLength(const std::string &base, std::size_t length)
{
  std::string path = base;
  while (path.size() < length)
  {
    const std::size_t room = length - path.size();
    // Never leave a room of 1, which no "/name" fits.
    const std::size_t part = room <= 201 ? room - 1 : (room == 202 ? 198 : 200);
    path += "/" + std::string(part, 'd');
  }
  return path;
}

class HostileNames : public LauncherRun
{};

TEST_F(HostileNames, AreListedAndRefusedOrHandedOnExactly)
{
  struct Case
  {
    const char *Name;
    std::string Folder; // below the study's own folder; may be empty
    std::string List; // the ID list file's name
    Outcome Expected;
  };
  const std::string every = Bytes(1, 255);
  const std::string noBlank = Bytes(1, 255, " ");
  const std::string harmless = Bytes(1, 255, " &^%!");
  const std::vector<Case> cases = {
    { "every byte but '/' in a folder name", every, "ids.txt", Outcome::Blank },
    { "every byte but '/' and the blank", noBlank, "ids.txt", Outcome::Refused },
    { "every byte but '/', the blank and & ^ % !", harmless, "ids.txt", Outcome::Engine },
    { "bytes 1 to 127 in the list's name", "", Bytes(1, 127, " &^%!\\") + ".txt", Outcome::Engine },
    // A backslash separates folders as well; the data files are sought in
    // "<study>/a\" + ID + suffix.
    { "a backslash in the list's name", "", "a\\b.txt", Outcome::NoData },
    { "bytes 128 to 255 in the list's name", "", Bytes(128, 255) + ".txt", Outcome::Engine },
    { "a list name of 255 bytes", "", std::string(251, 'n') + ".txt", Outcome::Engine },
    { "a folder name of 255 bytes", std::string(255, 'f'), "ids.txt", Outcome::Engine },
    { "not UTF-8: lone bytes", "\x80\x81\xfe\xff", "\xff\xfe.txt", Outcome::Engine },
    { "not UTF-8: an overlong slash", "", "\xc0\xaf.txt", Outcome::Engine },
    { "not UTF-8: a surrogate", "", "\xed\xa0\x80.txt", Outcome::Engine },
    { "not UTF-8: a cut sequence", "", "\xc3\x28.txt", Outcome::Engine },
    { "a leading dash", "-rf", "--help.txt", Outcome::Engine },
    { "a lone dash", "-", "-n.txt", Outcome::Engine },
    { "a leading tilde", "~", "~root.txt", Outcome::Engine },
    { "a tilde folder", "~root", "~.txt", Outcome::Engine },
    { "line ends and escapes", "line\nbreak", "\r\n\x1b[31m.txt", Outcome::Engine },
    { "shell syntax", "$(touch\tshell-made)",
      "`touch\tquote-made`;touch\tsemi-made|tee\tpipe-made>redirect-made<x&&y.txt",
      Outcome::Refused },
    { "shell syntax without &", "$(touch\tshell-made)",
      "`touch\tquote-made`;touch\tsemi-made|tee\tpipe-made>redirect-made<x.txt", Outcome::Engine },
    { "Tcl syntax", "[set\t::pwned\t1]", "$::pwned[exec\ttouch\ttcl-made]{*}{}\"q\".txt",
      Outcome::Engine },
    { "Tk bind substitutions", "", "%W%x.txt", Outcome::Refused },
    { "a blank after the last folder", "", "a b.txt", Outcome::Blank },
  };

  int index = 0;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    std::string dir = this->Root + "/s" + std::to_string(index++);
    if (!c.Folder.empty())
    {
      dir += "/" + c.Folder;
    }
    const std::string path = this->MakeStudy(dir, { "01", "02" }, 1, c.List);
    const auto before = Snapshot(this->Root + "/s" + std::to_string(index - 1));
    const std::size_t callsBefore = this->EngineCalls().size();

    const std::string stderrText = this->Press(path, "1");
    const auto calls = this->EngineCalls();
    switch (c.Expected)
    {
      case Outcome::Engine:
        EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
        EXPECT_EQ(stderrText, this->CommandText(path));
        ASSERT_EQ(calls.size(), callsBefore + 1);
        EXPECT_EQ(calls.back(), (std::vector<std::string>{ path, "1" }));
        break;
      case Outcome::Blank:
        EXPECT_EQ(this->Status(), Look::Alert("Spaces found in the data file path!"));
        break;
      case Outcome::Refused:
      {
        Look look = this->Status();
        EXPECT_NE(look.Text.find("& ^ % !"), std::string::npos) << look;
        EXPECT_EQ(look, Look::Alert(look.Text));
        break;
      }
      case Outcome::TooLong:
        EXPECT_EQ(this->Status(), Look::Alert(kTooLong));
        break;
      case Outcome::NoData:
        EXPECT_EQ(this->Status(),
                  Look::Alert("Please check all .hdr and .img files (ID_cbq_000)!"));
        EXPECT_EQ(stderrText, "Please check if all .hdr and .img file exist!\n");
        break;
    }
    if (c.Expected != Outcome::Engine)
    {
      if (c.Expected != Outcome::NoData)
      {
        EXPECT_EQ(stderrText, "");
      }
      EXPECT_EQ(calls.size(), callsBefore);
    }
    EXPECT_EQ(Snapshot(this->Root + "/s" + std::to_string(index - 1)), before);
    EXPECT_EQ(this->TakeBackgroundErrors(), std::vector<std::string>{});
  }

  // Nothing that a name spells out was ever run.
  EXPECT_EQ(Eval("info exists ::pwned"), "0");
  const std::vector<std::string> made = { "shell-made", "quote-made",    "semi-made",
                                          "pipe-made",  "redirect-made", "tcl-made" };
  for (const auto &entry : Snapshot(this->Root))
  {
    const std::string name = entry.first.substr(entry.first.rfind('/') + 1);
    EXPECT_EQ(std::count(made.begin(), made.end(), name), 0) << entry.first;
  }
  EXPECT_EQ(Snapshot(this->Work), (std::map<std::string, std::string>{}));
}

TEST_F(HostileNames, LongPathsAreHandedOnUpTo1023CharactersAndRefusedBeyond)
{
  struct Case
  {
    const char *Name;
    std::size_t PathLength;
    std::string List; // the ID list file's name
    Outcome Expected;
  };
  const std::string list20 = "ids-" + std::string(12, 'p') + ".txt";
  const std::vector<Case> cases = {
    { "1023 characters", 1023, list20, Outcome::Engine },
    { "1024 characters", 1024, list20, Outcome::TooLong },
    { "1023 characters, data file names longer", 1023, "a.txt", Outcome::TooLong },
    { "4096 characters", 4096, "ids00.txt", Outcome::TooLong },
  };
  int index = 0;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    const std::string base = this->Root + "/l" + std::to_string(index++);
    const std::string dir = FolderOfLength(base, c.PathLength - 1 - c.List.size());
    const std::string path = this->MakeStudy(dir, { "01", "02" }, 1, c.List);
    ASSERT_EQ(path.size(), c.PathLength);
    const auto before = Snapshot(base);
    const std::size_t callsBefore = this->EngineCalls().size();

    const std::string stderrText = this->Press(path, "1");
    if (c.Expected == Outcome::Engine)
    {
      EXPECT_EQ(this->Status(), Look::Plain("QUILOR is done successfully!"));
      EXPECT_EQ(stderrText, this->CommandText(path));
      auto calls = this->EngineCalls();
      ASSERT_EQ(calls.size(), callsBefore + 1);
      EXPECT_EQ(calls.back(), (std::vector<std::string>{ path, "1" }));
    }
    else
    {
      EXPECT_EQ(this->Status(), Look::Alert(kTooLong));
      EXPECT_EQ(stderrText, "");
      EXPECT_EQ(this->EngineCalls().size(), callsBefore);
    }
    EXPECT_EQ(Snapshot(base), before);
    EXPECT_EQ(this->TakeBackgroundErrors(), std::vector<std::string>{});
  }
}

} // namespace

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
