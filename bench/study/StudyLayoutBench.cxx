// Reads an ID list of one million IDs (or as many as the first argument
// says) with ReadImageIDList, and the same file with a plain buffered read
// that only adds up its bytes, and with char-by-char formatted extraction
// from a file stream. Prints the best of several runs of each and the ratio
// of ReadImageIDList's time to the plain read's.

#include "StudyLayout.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Best wall time of runs calls of work, in seconds.
double BestTime(int runs, const std::function<void()> &work)
{
  double best = 1e30;
  for (int i = 0; i < runs; ++i)
  {
    const Clock::time_point start = Clock::now();
    work();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    best = std::min(best, seconds);
  }
  return best;
}

std::string WriteIDList(const std::string &directory, long count)
{
  const std::string path = directory + "/ids.txt";
  std::ofstream out(path, std::ios::binary);
  for (long i = 0; i < count; ++i)
  {
    out << static_cast<char>('0' + i / 10 % 10) << static_cast<char>('0' + i % 10)
        << (i % 2 ? ' ' : '\n');
  }
  return path;
}

unsigned long PlainRead(const std::string &path)
{
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (!file)
  {
    return 0;
  }
  static char buffer[64 * 1024];
  unsigned long sum = 0;
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
  {
    for (std::size_t i = 0; i < got; ++i)
    {
      sum += static_cast<unsigned char>(buffer[i]);
    }
  }
  std::fclose(file);
  return sum;
}

std::size_t StreamExtraction(const std::string &path, long count)
{
  std::ifstream in(path);
  std::vector<quilor::ImageID> ids(static_cast<std::size_t>(count));
  for (quilor::ImageID &id : ids)
  {
    in >> id[0] >> id[1];
  }
  return ids.size();
}

} // namespace

int main(int argc, char **argv)
{
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int runs = 10;

  char name[] = "/tmp/quilor-bench-XXXXXX";
  if (!mkdtemp(name))
  {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string directory = name;
  const std::string path = WriteIDList(directory, count);
  const double megabytes = 3.0 * static_cast<double>(count) / 1e6;

  volatile unsigned long sink = PlainRead(path);
  std::size_t read = 0;
  const double plain = BestTime(runs, [&] { sink = sink + PlainRead(path); });
  const double helper = BestTime(runs, [&] { read = quilor::ReadImageIDList(path).size(); });
  const double stream = BestTime(runs, [&] { sink = sink + StreamExtraction(path, count); });
  std::filesystem::remove_all(directory);

  if (read != static_cast<std::size_t>(count))
  {
    std::fprintf(stderr, "ReadImageIDList gave %zu IDs, expected %ld\n", read, count);
    return 1;
  }
  std::printf("ID list: %ld IDs, %.1f MB, best of %d runs\n", count, megabytes, runs);
  std::printf("  %-22s %8.2f ms %9.1f MB/s\n", "plain sequential read", plain * 1e3,
              megabytes / plain);
  std::printf("  %-22s %8.2f ms %9.1f MB/s  %.2f x plain read\n", "ReadImageIDList", helper * 1e3,
              megabytes / helper, helper / plain);
  std::printf("  %-22s %8.2f ms %9.1f MB/s  %.2f x plain read\n", "stream extraction", stream * 1e3,
              megabytes / stream, stream / plain);
  return 0;
}
