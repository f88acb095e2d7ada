#ifndef MajorityVoting_h
#define MajorityVoting_h

// Each atlas gives one vote to its own label at the same voxel; the label
// with most votes wins, and among tied labels the smallest value wins.

#include "LabelFusion.h"

namespace quilor
{

class MajorityVoting : public LabelFusion
{
public:
  std::string Name() const override { return "MajorityVoting"; }
  std::string Description() const override { return "majority voting"; }
  AtlasLibrary::Preparation LibraryPreparation() const override
  {
    return { 1, 0, false, Threads() };
  }

protected:
  // Returns the label index with most votes at each voxel of the region,
  // the smallest among tied ones; where all atlases agree, their label
  // without counting. paddedTarget is not looked at.
  Volume<LabelTable::Index> FuseRegion(const AtlasLibrary &library,
                                       const Volume<float> &paddedTarget,
                                       const ParallelLoop::Progress &progress) const override;
};

} // namespace quilor

#endif
