#ifndef LabelConsensus_h
#define LabelConsensus_h

// Finds where the atlases leave fusion nothing to decide: the voxels whose
// whole neighbourhood carries one and the same label in every atlas.

#include "AtlasLibrary.h"

namespace quilor
{

class LabelConsensus
{
public:
  // Returns, for every voxel of the library's region (x fastest), the label
  // index that every atlas has at every voxel of the cube of the given radius
  // around it, or LabelTable::kNone where they differ. radius must not exceed
  // the library's pad; threads as for ParallelLoop.
  static Volume<LabelTable::Index> Compute(const AtlasLibrary &library, int radius,
                                           unsigned threads);
};

} // namespace quilor

#endif
