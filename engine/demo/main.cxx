// QUILOR_demo_study <output folder> [--small]
//
// Writes the demo study into the output folder: 12 brain images, the first
// 10 with their segmentations as atlases, the ID list ids.txt and the true
// segmentations of the last two in truth/. With --small the images have
// 8 mm voxels instead of 2 mm, for quick tests.

#include "DemoStudyGenerator.h"
#include "EngineError.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
  const bool small = argc == 3 && std::string(argv[2]) == "--small";
  if (argc != 2 && !small)
  {
    std::cerr << "Usage: QUILOR_demo_study <output folder> [--small]\n";
    return 2;
  }
  quilor::DemoStudyGenerator::Options options = quilor::DemoStudyGenerator::DefaultOptions();
  if (small)
  {
    options.VoxelSize = 8;
  }
  const auto started = std::chrono::steady_clock::now();
  try
  {
    quilor::DemoStudyGenerator(options).Generate(argv[1]);
  }
  catch (const std::exception &error)
  {
    std::cerr << "QUILOR_demo_study: " << error.what() << "\n";
    return 1;
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds.count());
  std::cerr << "QUILOR_demo_study: wrote the demo study to " << argv[1] << " in " << text
            << " s; segment it with the ID list " << argv[1] << "/"
            << quilor::DemoStudyGenerator::kIDListName << " and " << options.AtlasCount
            << " atlases.\n";
  return 0;
}
