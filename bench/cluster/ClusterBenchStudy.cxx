// quilor_cluster_bench_study <folder> <voxel size mm> <images> <atlases>
//
// Writes a demo study of the given voxel size and image count into folder,
// for the cluster benchmark, which needs sizes that the demo study program
// does not offer (1 mm).

#include "DemoStudyGenerator.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
  if (argc != 5)
  {
    std::cerr << "Usage: quilor_cluster_bench_study <folder> <voxel size mm> <images> <atlases>\n";
    return 2;
  }
  quilor::DemoStudyGenerator::Options options = quilor::DemoStudyGenerator::DefaultOptions();
  options.VoxelSize = std::atoi(argv[2]);
  options.ImageCount = std::atoi(argv[3]);
  options.AtlasCount = std::atoi(argv[4]);
  if (options.VoxelSize < 1 || options.ImageCount < 2 || options.AtlasCount < 1 ||
      options.AtlasCount >= options.ImageCount)
  {
    std::cerr << "quilor_cluster_bench_study: bad voxel size, image or atlas count\n";
    return 2;
  }
  try
  {
    quilor::DemoStudyGenerator(options).Generate(argv[1]);
  }
  catch (const std::exception &error)
  {
    std::cerr << "quilor_cluster_bench_study: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
