// Whole-file reads, sizes and lines for the test programs.

#include "TestFiles.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

std::string ReadText(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // When the file cannot be opened nothing is copied and the result is empty.
  s << in.rdbuf();
  return s.str();
}

long long FileSize(const std::string &path)
{
  struct stat status;
  // stat follows symbolic links; any failure, not only absence, gives -1.
  return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

std::vector<std::string> Lines(const std::string &text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // A final line feed adds no empty line: a, line feed, b, line feed gives two lines, and empty
  // text gives none.
  while (std::getline(in, line))
  {
    lines.push_back(line);
  }
  return lines;
}
