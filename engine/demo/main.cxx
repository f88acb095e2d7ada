// QUILOR_demo_study [--small] [--realistic [--seed N]] <output folder>
// QUILOR_demo_study --help | -h | --version
//
// Writes the demo study into the output folder: 12 brain images, the first
// 10 with their segmentations as atlases, the ID list ids.txt and the true
// segmentations of the last two in truth/. With --small the images have
// 8 mm voxels instead of 2 mm, for quick tests. With --realistic the study
// looks like scans as they come from scanners: 10 whole-head atlases and
// one target per condition (truth/conditions.txt names them), drawn from
// the seed N: the tuning set's by default, the judging set's with --seed
// 20260917. Options may stand anywhere; after "--" every word is a
// folder's name.

#include "DemoStudyGenerator.h"
#include "EngineError.h"
#include "QUILORVersion.h"
#include "RealisticStudyGenerator.h"
#include "WholeNumber.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr const char kProgram[] = "QUILOR_demo_study";
constexpr int kUsage = 2;

// Writes the command lines and the options to out.
void WriteUsage(std::ostream &out)
{
  out << "Usage: " << kProgram << " [--small] [--realistic [--seed N]] <output folder>\n"
      << "       " << kProgram << " --help | -h | --version\n"
      << "Writes a demo study of 12 brain images, the first 10 of them atlases, into the\n"
         "output folder, with the ID list ids.txt and the true labels of the last two in\n"
         "truth/.\n"
         "  --small      8 mm voxels instead of 2 mm, for quick tests\n"
         "  --realistic  whole heads as they come from scanners, one target per condition\n"
         "               (truth/conditions.txt): the yardstick of the engine\n"
         "  --seed N     draw the realistic study from seed N: "
      << quilor::RealisticStudyGenerator::kTuningSeed << " (the default) for tuning,\n"
      << "               " << quilor::RealisticStudyGenerator::kJudgingSeed
      << " for judging\n"
         "  -h, --help   print this help and exit\n"
         "  --version    print the version and exit\n";
}

// Writes the problem and the usage to the standard error stream; returns
// the exit status of a wrong command line.
int Refuse(const std::string &problem)
{
  std::cerr << kProgram << ": " << problem << "\n";
  WriteUsage(std::cerr);
  return kUsage;
}

// Reads the command line into options and folder. Returns -1 when the
// study is to be written; else, after answering --help or --version or
// refusing the command line, the exit status.
int ReadCommandLine(int argc, char **argv, quilor::DemoStudyGenerator::Options &options,
                    std::string &folder)
{
  std::vector<std::string> folders;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i)
  {
    const std::string word = argv[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-')
    {
      folders.push_back(word);
    }
    else if (word == "--")
    {
      optionsEnded = true;
    }
    else if (word == "--help" || word == "-h")
    {
      WriteUsage(std::cout);
      return 0;
    }
    else if (word == "--version")
    {
      std::cout << kProgram << " " QUILOR_VERSION_STRING "\n";
      return 0;
    }
    else if (word == "--small")
    {
      options.VoxelSize = 8;
    }
    else if (word == "--realistic")
    {
      options.Realistic = true;
    }
    else if (word == "--seed")
    {
      const std::string seed = i + 1 < argc ? argv[++i] : "";
      if (seed.size() > 9 ||
          !quilor::ReadWholeNumber<std::uint32_t>(seed, 0, 999999999, options.Seed))
      {
        return Refuse("--seed needs a whole number of at most 9 digits, not \"" + seed + "\"");
      }
    }
    else
    {
      return Refuse("unknown option " + word);
    }
  }
  if (folders.size() != 1)
  {
    return Refuse("expected one output folder, got " + std::to_string(folders.size()));
  }
  folder = folders.front();
  return -1;
}

} // namespace

// Writes the demo study into the folder on the command line. Returns 0 when
// it is written, 1 when it cannot be, and 2 (after the usage) for a command
// line that is refused; -h, --help and --version print and return 0.
int main(int argc, char **argv)
{
  quilor::DemoStudyGenerator::Options options = quilor::DemoStudyGenerator::DefaultOptions();
  std::string folder;
  if (const int status = ReadCommandLine(argc, argv, options, folder); status >= 0)
  {
    return status;
  }
  const auto started = std::chrono::steady_clock::now();
  try
  {
    quilor::DemoStudyGenerator(options).Generate(folder);
  }
  catch (const std::exception &error)
  {
    std::cerr << kProgram << ": " << error.what() << "\n";
    return 1;
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds.count());
  std::cerr << kProgram << ": wrote the demo study to " << folder << " in " << text
            << " s; segment it with the ID list " << folder << "/"
            << quilor::DemoStudyGenerator::kIDListName << " and " << options.AtlasCount
            << " atlases.\n";
  return 0;
}
