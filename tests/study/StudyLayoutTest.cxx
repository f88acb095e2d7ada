// Tests of the study helpers: ID list, atlas count and data file checks.
#include "StudyLayout.h"

#include "ImageIDListReader.h"
#include "RegularFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

namespace
{

using quilor::ImageID;
using quilor::kImageSuffix;
using quilor::kMaxPathLength;
using quilor::kSegmentationSuffix;

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir
{
public:
  // Creates the directory with mkdtemp; if that fails, a test failure is recorded and path stays
  // empty.
  TempDir()
  {
    // mkdtemp fills in the six X's in place, so the name must be a writable array rather than a
    // pointer to a string literal.
    char name[] = "/tmp/quilor-study-XXXXXX";
    if (!mkdtemp(name))
    {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
      return;
    }
    this->path = name;
    // Searchable by every user, so that an unprivileged child process can
    // reach the files in it.
    chmod(name, 0755);
  }
  // Removes the directory tree even when a test has failed partway.
  ~TempDir()
  {
    // The error_code overload of remove_all reports failure through this value instead of
    // throwing, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(this->path, ignored);
  }
  // Copying is deleted so two objects can never remove the same directory.
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  // Replaces any earlier file of that name and returns its full path. Binary mode passes bytes
  // such as \r\n, NUL and non-ASCII through unchanged. The stream is closed when the function
  // returns, so the bytes are on disk before the caller reads them.
  std::string Write(const std::string &name, const std::string &bytes) const
  {
    const std::string file = this->path + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
  }

  // Creates, below this directory, a file whose full path is exactly
  // length characters long, and returns that path.
  std::string WriteAtLength(std::size_t length) const
  {
    std::string file = this->path;
    // Adds directory levels of 200 characters (201 with the slash) while more than 201 characters
    // remain, then a file name of length - size - 1 characters. For a 24-character base and a
    // length of 500: 24 → 225 → 426, then 73 f's give 426 + 1 + 73 = 500. No name exceeds 200
    // characters. The length must exceed the base path by at least 2.
    while (length - file.size() > 201)
    {
      file += "/" + std::string(200, 'd');
      mkdir(file.c_str(), 0755);
    }
    file += "/" + std::string(length - file.size() - 1, 'f');
    // The file holds exactly one ID, which the path length test reads back.
    std::ofstream(file, std::ios::binary) << "01\n";
    return file;
  }

  std::string path;
};

// The ID as a text, after checking that it is terminated where an ID must be.
std::string Text(const ImageID &id)
{
  // An ID holds at most two characters, so its third element must be NUL.
  EXPECT_EQ(id[2], '\0');
  // strnlen is bounded by id.size(), so the copy never runs past the array even if the check above
  // failed. An ID of NULs gives "", and {'6', 0, 0} gives "6".
  return std::string(id.data(), strnlen(id.data(), id.size()));
}

std::vector<std::string> Texts(const std::vector<ImageID> &ids)
{
  std::vector<std::string> texts;
  for (const ImageID &id : ids)
  {
    texts.push_back(Text(id));
  }
  return texts;
}

ImageID ID(const char *text)
{
  // Value-initialisation zeroes all elements, so a shorter text leaves NULs behind its characters.
  ImageID id{};
  // At most two characters are copied: "7" gives {'7', 0, 0}, and "123" would give "12".
  for (std::size_t i = 0; i < 2 && text[i] != '\0'; ++i)
  {
    id[i] = text[i];
  }
  return id;
}

// --- ReadImageIDList --------------------------------------------------------

struct IDListCase
{
  const char *name;
  std::string bytes;
  std::vector<std::string> ids;
};

TEST(ReadImageIDList, CountsBytesAndSkipsWhitespace)
{
  using namespace std::string_literals;
  // The count rule sets the number of IDs to the file size divided by three; whitespace is then
  // skipped while filling them. Example: "01\r\n02\r\n03\r\n" is 12 bytes, so 4 IDs, and the
  // fourth receives nothing. "0\0001\n" is 4 bytes, so 1 ID holding '0' and NUL, which Text cuts
  // to "0".
  const IDListCase cases[] = {
    { "nine bytes, line feeds", "01\n02\n03\n", { "01", "02", "03" } },
    { "nine bytes, blanks", "01 02 03 ", { "01", "02", "03" } },
    { "eight bytes, last ID not counted", "01\n02\n03", { "01", "02" } },
    { "two bytes", "01", {} },
    { "one byte", "\n", {} },
    { "empty file", "", {} },
    { "CRLF lines, count 4", "01\r\n02\r\n03\r\n", { "01", "02", "03", "" } },
    { "three-character line shifts the next ID", "123\n45\n", { "12", "34" } },
    { "three-character line, three IDs", "123\n45\n67\n", { "12", "34", "56" } },
    { "whitespace between the two characters", "0 1\t2\n3\v4\f5", { "01", "23", "45" } },
    { "file ends inside an ID", "01 2      ", { "01", "2", "" } },
    { "whitespace only", "   \n\n\n", { "", "" } },
    { "bytes that are not ASCII", "\xc3\xa9\n\xff\x80 ", { "\xc3\xa9", "\xff\x80" } },
    { "a NUL byte is a character", "0\0001\n"s, { "0" } },
  };
  // One directory serves every case, because Write overwrites ids.txt each time.
  TempDir dir;
  for (const IDListCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Texts(quilor::ReadImageIDList(dir.Write("ids.txt", c.bytes))), c.ids);
  }
}

TEST(ReadImageIDList, KeepsIDsWholeAcrossALongFile)
{
  // Mixed separators, and IDs split by whitespace, spread over far more
  // bytes than any read buffer holds.
  const char separators[] = { '\n', ' ', '\t' };
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 200000; ++i)
  {
    // The first letter cycles every ID and the second every 26 IDs, giving 676 distinct pairs.
    const std::string id = { static_cast<char>('A' + i % 26),
                             static_cast<char>('a' + i / 26 % 26) };
    expected.push_back(id);
    // Every seventh ID, starting at i = 3, takes four bytes instead of three. That is 28571 IDs,
    // so 628571 bytes in all. The count rule then asks for 209523 IDs, and the last 9523 come out
    // empty.
    if (i % 7 == 3)
    {
      bytes += id[0];
      bytes += ' ';
      bytes += id[1];
      bytes += '\n';
    }
    else
    {
      bytes += id;
      bytes += separators[i % 3];
    }
  }
  // Every seventh ID has an extra byte, which adds IDs at the end that
  // receive no characters.
  expected.resize(bytes.size() / 3);
  TempDir dir;
  EXPECT_EQ(Texts(quilor::ReadImageIDList(dir.Write("ids.txt", bytes))), expected);
}

TEST(ReadImageIDList, GivesNothingForWhatIsNotAFile)
{
  TempDir dir;
  EXPECT_TRUE(quilor::ReadImageIDList(dir.path + "/missing.txt").empty());
  EXPECT_TRUE(quilor::ReadImageIDList(dir.path).empty());
  const std::string file = dir.Write("ids.txt", "01\n02\n");
  // The path holds a NUL right after a real file's name, so no IDs may come back. This means the
  // call must not open the file named by the text before the NUL.
  EXPECT_TRUE(quilor::ReadImageIDList(file + std::string(1, '\0') + "x").empty());
}

TEST(ImageIDListReader, CountsAtOnceAndReadsTheIDsOneByOne)
{
  TempDir dir;
  // 20 bytes: six IDs by the count rule, of which the file fills five and a
  // half.
  quilor::ImageIDListReader reader(dir.Write("ids.txt", "01\n02\n03 04\n05\n\n\n6\n"));
  // The count is known right after construction, before any ID is read.
  EXPECT_EQ(reader.Count(), 6u);
  std::vector<std::string> ids;
  ImageID id;
  while (reader.Next(id))
  {
    // The ID is taken as a C string, so it ends at its first NUL.
    ids.push_back(id.data());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{ "01", "02", "03", "04", "05", "6" }));
  // Once the list is exhausted, further calls keep returning false.
  EXPECT_FALSE(reader.Next(id));

  quilor::ImageIDListReader missing(dir.path + "/missing.txt");
  EXPECT_EQ(missing.Count(), 0u);
  EXPECT_FALSE(missing.Next(id));
}

TEST(ImageIDListReader, HugeSparseFileInConstantMemory)
{
  TempDir dir;
  const std::string path = dir.Write("ids.txt", "ab\ncd\n");
  // 60 × 2^30 = 64424509440 bytes. The LL keeps the product from overflowing int. Divided by three
  // this is 21474836480 IDs, far more than memory could hold if they were all read in.
  const long long size = 60LL * 1024 * 1024 * 1024;
  ASSERT_EQ(truncate(path.c_str(), size), 0);
  quilor::ImageIDListReader reader(path);
  EXPECT_EQ(reader.Count(), static_cast<std::uint64_t>(size / 3));
  ImageID id;
  ASSERT_TRUE(reader.Next(id));
  EXPECT_STREQ(id.data(), "ab");
  ASSERT_TRUE(reader.Next(id));
  EXPECT_STREQ(id.data(), "cd");
  // The zero bytes of the hole are no whitespace: they make IDs of NULs.
  ASSERT_TRUE(reader.Next(id));
  // The comparison covers all three elements, including the terminator.
  EXPECT_EQ(id, (ImageID{ '\0', '\0', '\0' }));
}

// The faults that make the count rule read a list otherwise than it is
// written: each is named, and a good list has no problem. The reader must
// still hand out the IDs of the rule.
TEST(ImageIDListReader, NamesWhatIsWrongWithAList)
{
  using namespace std::string_literals;
  struct Case
  {
    const char *name;
    std::string bytes;
    // A text that must occur somewhere in the problem returned by Finish.
    const char *words; // "" for a list without a problem
  };
  // "twelve IDs in 35 bytes": 35 / 3 = 11, so the last ID is dropped. "empty lines": 9 bytes ask
  // for 3 IDs, but only two have characters.
  const Case cases[] = {
    { "line feeds", "01\n02\n03\n", "" },
    { "blanks", "01 02 03 ", "" },
    { "whitespace between the two characters", "0 1\n23\n", "" },
    { "empty file", "", "" },
    { "last line without its line feed", "01\n02\n03", "has no line feed at its end" },
    { "twelve IDs in 35 bytes",
      "01\n02\n03\n04\n05\n06\n07\n08\n09\n10\n11\n12", "has no line feed at its end" },
    { "a lone ID without its line feed", "01", "has no line feed at its end" },
    { "Windows line endings", "01\r\n02\r\n03\r\n", "Windows line endings" },
    { "Windows line ending on line 2 only", "01\n02\r\n03\n04\n", "first on line 2" },
    { "byte-order mark", "\xEF\xBB\xBF" "01\n02\n03\n", "UTF-8 byte-order mark" },
    { "three-character line", "123\n45\n", "line 1 of the ID list holds a word of more than two" },
    { "empty lines", "01\n\n\n\n02\n", "holds characters for only 2 of them" },
    { "trailing whitespace that adds an ID", "01\n02\n   ", "holds characters for only 2" },
  };
  TempDir dir;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("ids.txt", c.bytes);
    quilor::ImageIDListReader reader(path);
    std::vector<std::string> ids;
    ImageID id;
    while (reader.Next(id))
    {
      ids.push_back(id.data());
    }
    // Even for a faulty list, the reader hands out exactly what ReadImageIDList gives.
    EXPECT_EQ(ids, Texts(quilor::ReadImageIDList(path))) << "the count rule is kept";
    // Finish is called after all IDs are read. It returns the problem text, which is empty for a
    // good list.
    const std::string problem = reader.Finish();
    if (*c.words == '\0')
    {
      EXPECT_EQ(problem, "");
    }
    else
    {
      EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
    }
  }
}

TEST(ImageIDListReader, RefusesWhatIsNotARegularFileWithoutWaiting)
{
  TempDir dir;
  const std::string pipe = dir.path + "/ids.txt";
  // No writer ever opens this pipe, so a reader that opened it plainly would block.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  // No writer ever opens the pipe: a reader that opened it plainly would
  // wait for ever.
  quilor::ImageIDListReader reader(pipe);
  EXPECT_EQ(reader.Count(), 0u);
  // The reader's problem texts end with a full stop, unlike those of RegularFile below.
  EXPECT_EQ(reader.Problem(), "this is a named pipe, not a regular file.");
  EXPECT_TRUE(quilor::ReadImageIDList(pipe).empty());

  quilor::ImageIDListReader folder(dir.path);
  EXPECT_EQ(folder.Problem(), "this is a directory, not a file.");
  quilor::ImageIDListReader missing(dir.path + "/missing.txt");
  EXPECT_EQ(missing.Problem(), "the file does not exist.");
}

TEST(RegularFile, OpensRegularFilesOnlyAndSaysWhyNot)
{
  TempDir dir;
  const std::string file = dir.Write("07_cbq_000.hdr", "header");
  const std::string pipe = dir.path + "/07_cbq_000.img";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  struct Case
  {
    std::string path;
    const char *problem;
  };
  const Case cases[] = {
    { file, "" },
    { pipe, "this is a named pipe, not a regular file" },
    { dir.path, "this is a directory, not a file" },
    { "/dev/null", "this is a device, not a regular file" },
    { dir.path + "/missing.hdr", "the file does not exist" },
    { file + "/x", "the file does not exist" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(quilor::RegularFile::Describe(c.path), c.problem);
    const quilor::RegularFile opened(c.path);
    EXPECT_EQ(opened.Problem(), c.problem);
    // A file is open exactly when there is no problem to report.
    EXPECT_EQ(opened.IsOpen(), *c.problem == '\0');
  }
  const quilor::RegularFile opened(file);
  EXPECT_EQ(opened.Size(), 6);
  char bytes[3];
  ASSERT_TRUE(opened.ReadAt(bytes, 3, 3));
  // Offset 3 of "header" begins "der".
  EXPECT_EQ(std::string(bytes, 3), "der");
  // The request reaches past the end of the six-byte file, so it must fail rather than return
  // fewer bytes.
  EXPECT_FALSE(opened.ReadAt(bytes, 3, 4)) << "a read past the end";
}

// --- GetDataDirectory, MakeEnginePath ---------------------------------------

TEST(GetDataDirectory, CutsAfterTheLastSeparatorOfEitherKind)
{
  const struct
  {
    const char *path;
    const char *directory;
  } cases[] = {
    { "C:/study/ids.txt", "C:/study/" },
    { "C:/data\\x\\ids.txt", "C:/data\\x\\" },
    { "C:\\data/x/ids.txt", "C:\\data/x/" },
    { "C:\\study\\ids.txt", "C:\\study\\" },
    { "/ids.txt", "/" },
    { "C:/study/", "C:/study/" },
    { "ids.txt", "" },
    { "", "" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.path);
    // Starting from "stale" shows that the output is replaced, not appended to.
    std::string directory = "stale";
    EXPECT_TRUE(quilor::GetDataDirectory(c.path, directory));
    // Everything up to and including the last '/' or '\\' is kept; a path without a separator
    // gives "".
    EXPECT_EQ(directory, c.directory);
  }
}

TEST(MakeEnginePath, AppendsTheEngineWithAForwardSlash)
{
  const struct
  {
    const char *directory;
    const char *engine;
  } cases[] = {
    { "C:/apps/tool", "C:/apps/tool/QUILOR_command.exe" },
    { "C:\\Program Files\\QUILOR", "C:\\Program Files\\QUILOR/QUILOR_command.exe" },
    { "", "/QUILOR_command.exe" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.directory);
    std::string engine;
    EXPECT_TRUE(quilor::MakeEnginePath(c.directory, engine));
    // A forward slash is always used, even after a backslash path, and an empty directory gives a
    // path starting at "/".
    EXPECT_EQ(engine, c.engine);
  }
}

// --- Data file names ---------------------------------------------------------

TEST(MakeDataFileName, FormsBothPairsOfAnID)
{
  std::string directory;
  ASSERT_TRUE(quilor::GetDataDirectory("C:/study/ids.txt", directory));
  const struct
  {
    const char *id;
    const char *suffix;
    const char *header;
    const char *image;
  } cases[] = {
    { "07", kImageSuffix, "C:/study/07_cbq_000.hdr", "C:/study/07_cbq_000.img" },
    { "07", kSegmentationSuffix, "C:/study/07_seg_000.hdr", "C:/study/07_seg_000.img" },
    { "7", kImageSuffix, "C:/study/7_cbq_000.hdr", "C:/study/7_cbq_000.img" },
    { "", kImageSuffix, "C:/study/_cbq_000.hdr", "C:/study/_cbq_000.img" },
    { "", kSegmentationSuffix, "C:/study/_seg_000.hdr", "C:/study/_seg_000.img" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(std::string("ID \"") + c.id + "\" " + c.suffix);
    std::string header = "stale";
    // An ID shorter than two characters is written as it is, so an empty ID gives a name that
    // begins with the suffix's underscore.
    EXPECT_TRUE(quilor::MakeDataFileName(directory, ID(c.id), c.suffix, header));
    EXPECT_EQ(header, c.header);
    EXPECT_EQ(quilor::MakeImageFileName(header), c.image);
  }
}

TEST(MakeImageFileName, OverwritesTheLastThreeCharacters)
{
  const struct
  {
    const char *header;
    const char *image;
  } cases[] = {
    { "C:/study/07_cbq_000.hdr", "C:/study/07_cbq_000.img" },
    { "name.HDR", "name.img" },
    { "abc", "img" },
    { "ab", "" },
    { "", "" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.header);
    // The last three characters become "img" whatever they were, so "HDR" and "abc" change too. A
    // text shorter than three characters gives "".
    EXPECT_EQ(quilor::MakeImageFileName(c.header), c.image);
  }
}

// --- Path lengths ---------------------------------------------------------------

// Each helper at the longest path it may take or give, and one character
// beyond; a refused call leaves its output empty.
TEST(PathLength, EveryHelperRefusesOneCharacterTooMany)
{
  // The 19 characters that MakeEnginePath appends.
  const std::size_t engineName = std::strlen("/QUILOR_command.exe");
  // The suffix includes ".hdr", as the file names above show, so a two-character ID plus the
  // suffix is the whole added part.
  const std::size_t idAndSuffix = 2 + std::strlen(kImageSuffix);
  for (const std::size_t length : { kMaxPathLength, kMaxPathLength + 1 })
  {
    const bool fits = length <= kMaxPathLength;
    SCOPED_TRACE(length);
    // Reset each time so that a refusal must be seen to clear the output.
    std::string out = "stale";

    EXPECT_EQ(quilor::MakeEnginePath(std::string(length - engineName, 'i'), out), fits);
    EXPECT_EQ(out.size(), fits ? length : 0);

    out = "stale";
    EXPECT_EQ(quilor::GetDataDirectory(std::string(length - 8, 'd') + "/ids.txt", out), fits);
    // The output is length - 7 long, below the limit even in the refused case. So the limit is
    // checked on the input path.
    EXPECT_EQ(out.size(), fits ? length - 7 : 0);

    out = "stale";
    EXPECT_EQ(
      quilor::MakeDataFileName(std::string(length - idAndSuffix, 'd'), ID("07"), kImageSuffix, out),
      fits);
    EXPECT_EQ(out.size(), fits ? length : 0);

    out = "stale";
    // An empty ID adds nothing, so the directory is two characters longer to reach the same total.
    EXPECT_EQ(quilor::MakeDataFileName(std::string(length - idAndSuffix + 2, 'd'), ID(""),
                                       kSegmentationSuffix, out),
              fits);
    EXPECT_EQ(out.size(), fits ? length : 0);

    EXPECT_EQ(quilor::MakeImageFileName(std::string(length - 4, 'h') + ".hdr").size(),
              fits ? length : 0);
  }
}

TEST(PathLength, FilesBeyondTheLongestPathAreNotUsed)
{
  TempDir dir;
  const std::string longest = dir.WriteAtLength(kMaxPathLength);
  const std::string tooLong = dir.WriteAtLength(kMaxPathLength + 1);
  ASSERT_EQ(longest.size(), kMaxPathLength);
  ASSERT_EQ(tooLong.size(), kMaxPathLength + 1);
  // The operating system can read the overlong file, so a refusal below comes from the length
  // limit alone.
  ASSERT_EQ(access(tooLong.c_str(), R_OK), 0);

  EXPECT_TRUE(quilor::IsReadableFile(longest));
  EXPECT_EQ(Texts(quilor::ReadImageIDList(longest)), std::vector<std::string>{ "01" });
  EXPECT_FALSE(quilor::IsReadableFile(tooLong));
  EXPECT_TRUE(quilor::ReadImageIDList(tooLong).empty());
}

// --- IsReadableFile ---------------------------------------------------------------

TEST(IsReadableFile, IsTrueForReadableFilesOnly)
{
  TempDir dir;
  const std::string file = dir.Write("07_cbq_000.hdr", "");
  const std::string named = dir.path + "/07_cbq_000.img";
  ASSERT_EQ(mkdir(named.c_str(), 0755), 0);
  const std::string link = dir.path + "/link.img";
  ASSERT_EQ(symlink(named.c_str(), link.c_str()), 0);

  EXPECT_TRUE(quilor::IsReadableFile(file)) << "an empty readable file";
  EXPECT_FALSE(quilor::IsReadableFile(named)) << "a directory bearing a data file's name";
  // The link is followed, and its target is a directory.
  EXPECT_FALSE(quilor::IsReadableFile(link)) << "a link to a directory";
  EXPECT_FALSE(quilor::IsReadableFile(dir.path + "/07_seg_000.hdr")) << "a missing file";
  // A trailing slash treats the file as a directory, which the file system refuses.
  EXPECT_FALSE(quilor::IsReadableFile(file + "/")) << "a file taken for a directory";
  EXPECT_FALSE(quilor::IsReadableFile(""));
}

// Read access is asked of the file system, which grants it to the
// superuser whatever a file's mode, so the check runs in a child process
// that has given up those rights.
TEST(IsReadableFile, IsFalseForAFileWithoutReadAccess)
{
  TempDir dir;
  const std::string readable = dir.Write("07_cbq_000.hdr", "header");
  const std::string unreadable = dir.Write("07_cbq_000.img", "image");
  ASSERT_EQ(chmod(readable.c_str(), 0644), 0);
  // Mode 0200 gives only the owner write access and nobody read access. The child is either the
  // owner without read access, or, after dropping root, another user with no access at all.
  ASSERT_EQ(chmod(unreadable.c_str(), 0200), 0);

  enum
  {
    kPassed = 0,
    kReadableMissed = 1,
    kUnreadablePresent = 2,
    kCannotDropRights = 3
  };
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0)
  {
    // setgid must come before setuid, because after giving up root the process may no longer
    // change its group. Checking geteuid again confirms the drop. The directory's 0755 mode lets
    // the new user reach the files.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0 || geteuid() == 0))
    {
      // _exit skips atexit handlers and the flushing of stdio buffers copied from the parent.
      _exit(kCannotDropRights);
    }
    if (!quilor::IsReadableFile(readable))
    {
      _exit(kReadableMissed);
    }
    _exit(quilor::IsReadableFile(unreadable) ? kUnreadablePresent : kPassed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // GTEST_SKIP and FAIL both return from the test, so no case falls through to the next.
  switch (WEXITSTATUS(status))
  {
    case kPassed:
      break;
    case kCannotDropRights:
      GTEST_SKIP() << "running with rights that read every file, and cannot give them up";
    case kReadableMissed:
      FAIL() << "a readable file counted as not present";
    case kUnreadablePresent:
      FAIL() << "a file without read access counted as present";
    default:
      FAIL() << "child ended with " << WEXITSTATUS(status);
  }
}

// --- MakeEngineCommandLine -------------------------------------------------------

TEST(MakeEngineCommandLine, FormsTheTextPieceByPiece)
{
  const struct
  {
    const char *engine;
    const char *idList;
    int count;
    const char *text;
  } cases[] = {
    { "C:/apps/tool/QUILOR_command.exe", "C:/study/ids.txt", 3,
      "\"C:/apps/tool/QUILOR_command.exe\" C:/study/ids.txt 3\t\n" },
    { "C:/Program Files/QUILOR/QUILOR_command.exe", "C:/study/ids.txt", 12,
      "\"C:/Program Files/QUILOR/QUILOR_command.exe\" C:/study/ids.txt 12\t\n" },
    { "e", "i", 0, "\"e\" i 0\t\n" },
    { "e", "i", -1, "\"e\" i -1\t\n" },
    { "e", "i", INT_MAX, "\"e\" i 2147483647\t\n" },
    { "e", "i", INT_MIN, "\"e\" i -2147483648\t\n" },
    { "", "", 1, "\"\"  1\t\n" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    // The engine path is quoted and the ID list is not. The count is printed in full, with its
    // sign, followed by a tab and a line feed.
    EXPECT_EQ(quilor::MakeEngineCommandLine(c.engine, c.idList, c.count), c.text);
  }
}

// A number format with digit groups, such as a program may make global.
struct GroupingPunct : std::numpunct<char>
{
  char do_thousands_sep() const override { return ','; }
  // Groups digits by three with commas, so 1234567 would appear as "1,234,567" in a stream using
  // this locale.
  std::string do_grouping() const override { return "\3"; }
};

TEST(MakeEngineCommandLine, IgnoresTheGlobalNumberFormat)
{
  // The locale takes ownership of the facet. locale::global returns the old global locale so that
  // it can be put back.
  const std::locale previous =
    std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
  const std::string text = quilor::MakeEngineCommandLine("e", "i", 1234567);
  // Restored before the check, so a failure cannot leave the grouping format in force for later
  // tests.
  std::locale::global(previous);
  EXPECT_EQ(text, "\"e\" i 1234567\t\n");
}

} // namespace
