#ifndef ElastixPipeline_h
#define ElastixPipeline_h

// The peer pipeline of the engine benchmarks: Debian's elastix with its
// standard two-stage set (affine, then B-spline, both by Mattes mutual
// information over four resolutions with 2048 random samples), and
// transformix carrying the atlas labels over by nearest neighbour.

#include "ImageGeometry.h"
#include "Volume.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quilor
{

class ElastixPipeline
{
public:
  // An atlas aligned to a target: its image and labels on the target's grid.
  struct Aligned
  {
    Volume<float> Image;
    Volume<std::int32_t> Labels;
    bool Ok = false;
    double Seconds = 0.0; // wall, of elastix and transformix, when Ok
  };

  // Returns whether elastix and transformix are on PATH.
  static bool Available();

  // Write a volume lying where geometry says as a MetaImage file at path.
  static void WriteImage(const Volume<float> &volume, const ImageGeometry &geometry,
                         const std::string &path);
  static void WriteLabels(const Volume<std::int32_t> &volume, const ImageGeometry &geometry,
                          const std::string &path);

  // One atlas (MetaImage files Image and Labels) to align to the MetaImage
  // file Fixed, working in Folder.
  struct Pair
  {
    std::string Folder;
    std::string Fixed;
    std::string Image;
    std::string Labels;
  };

  // Returns every pair's atlas aligned by elastix on elastixThreads threads
  // and carried over by transformix on threads threads, concurrent pairs
  // at a time; Ok is false for a pair where either program failed. The
  // pairs' folders must share one parent directory.
  static std::vector<Aligned> AlignAll(const std::vector<Pair> &pairs, unsigned concurrent,
                                       unsigned elastixThreads, unsigned threads);
};

} // namespace quilor

#endif
