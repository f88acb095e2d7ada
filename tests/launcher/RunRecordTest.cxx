// The run record's volume table: of the two flavours, the one the engine wrote last.

#include "RunRecord.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace quilor
{
namespace
{

// Sets the modification time of the file at path to seconds after the epoch.
void SetModified(const std::string &path, time_t seconds)
{
  const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(RunRecordTest, VolumeTableIsTheFlavourWrittenLast)
{
  const ScratchDirectory study;
  const std::string list = study.Path() + "ids.txt";
  ScratchDirectory::WriteFile(list, "01\n02\n");
  const std::string tab = study.Path() + "volumes.tsv";
  const std::string comma = study.Path() + "volumes.csv";
  RunRecord record;
  record.FindSegmentations(list, 1);
  EXPECT_EQ(record.VolumeTablePath, "");

  ScratchDirectory::WriteFile(tab, "id\tlabel\n");
  record.FindSegmentations(list, 1);
  EXPECT_EQ(record.VolumeTablePath, tab);

  // A comma-separated table written after an older tab-separated one.
  ScratchDirectory::WriteFile(comma, "id,label\n");
  SetModified(tab, 1000000000);
  SetModified(comma, 1000000100);
  record.FindSegmentations(list, 1);
  EXPECT_EQ(record.VolumeTablePath, comma);

  SetModified(tab, 1000000200);
  record.FindSegmentations(list, 1);
  EXPECT_EQ(record.VolumeTablePath, tab);
}

} // namespace
} // namespace quilor
