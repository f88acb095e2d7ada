#ifndef PatchBasedFusion_h
#define PatchBasedFusion_h

// Non-local patch-based weighted voting. For a target voxel x, every atlas
// voxel y within the search cube (radius searchRadius) around x votes for its
// label with the weight
//     w = exp(-(d(x, y) - dmin(x)) / h(x)),   h(x) = dmin(x) + kEpsilon,
// where d is the mean squared difference of the normalised intensities of
// the patches (cubes of radius patchRadius) around x in the target and
// around y in the atlas, and dmin(x) is the smallest d over every atlas and
// every y. The label with the largest sum of weights wins (the smallest
// value among equals). Where every atlas carries one label over the whole
// search cube, that label is taken without computing any weight.

#include "LabelFusion.h"

namespace quilor
{

class PatchBasedFusion : public LabelFusion
{
public:
  static constexpr int kDefaultPatchRadius = 2;
  static constexpr int kDefaultSearchRadius = 1;
  // Keeps h(x) above zero where a patch matches exactly.
  static constexpr float kEpsilon = 1e-4f;

  explicit PatchBasedFusion(int patchRadius = kDefaultPatchRadius,
                            int searchRadius = kDefaultSearchRadius);

  std::string Name() const override { return "PatchBasedLabelFusion"; }
  std::string Description() const override;
  AtlasLibrary::Preparation LibraryPreparation() const override
  {
    return { searchRadius_ > 1 ? searchRadius_ : 1, patchRadius_ + searchRadius_, true, Threads() };
  }

  int PatchRadius() const { return patchRadius_; }
  int SearchRadius() const { return searchRadius_; }

  // Returns e^x for x <= 0 to a relative error below 1e-5; e^-80 for any
  // x below -80.
  static float ExpNegative(float x);

protected:
  // Returns the label index with the largest sum of patch weights at each
  // voxel of the region, as the class comment says; reports each finished
  // row of the region to progress.
  Volume<LabelTable::Index> FuseRegion(const AtlasLibrary &library,
                                       const Volume<float> &paddedTarget,
                                       const ParallelLoop::Progress &progress) const override;

private:
  int patchRadius_;
  int searchRadius_;
};

} // namespace quilor

#endif
