#ifndef JointLabelFusion_h
#define JointLabelFusion_h

// Joint label fusion (Wang et al., 2013, "Multi-atlas segmentation with
// joint label fusion"), which weighs the atlases by how likely they are to
// err together rather than one by one, so that atlases that share a mistake
// count as one.
//
// For a target voxel x, every patch (cube of radius patchRadius) is made
// zero-mean and of unit norm. In each atlas a, the patch best correlated
// with the target's around x within the search cube (radius searchRadius)
// is chosen, the centre among equals; d_a is the vector of absolute
// differences between it and the target's patch. The atlases' joint errors
//     M(a, b) = (d_a . d_b)^beta
// give the weights w, (M + alpha I) w = 1 scaled to sum 1 (by
// JointWeightSolver). Each computed x then votes, with w_a, for the label
// that atlas a has at y + s_a for every voxel y of the patch around x, s_a
// being the offset of a's chosen patch; at every voxel, the label with the
// largest sum of the votes it received wins (the smallest value among
// equals). Weights are computed, and votes counted, only where the atlases
// do not all carry one label over the voxel's search cube; where they do,
// that label is the result.
//
// Memory beyond the atlas library: a slot number (4 bytes), the consensus
// and the result (2 bytes each) per region voxel, a weight and an offset
// (6 bytes) per atlas and weighed voxel, per thread buffers of a few
// atlas-by-patch matrices, and while LabelConsensus runs its own buffers.

#include "LabelFusion.h"

namespace quilor
{

class JointLabelFusion : public LabelFusion
{
public:
  static constexpr double kDefaultAlpha = 0.1;
  static constexpr double kDefaultBeta = 2.0;

  JointLabelFusion(int patchRadius, int searchRadius, double alpha = kDefaultAlpha,
                   double beta = kDefaultBeta);

  std::string Name() const override { return "JointLabelFusion"; }
  std::string Description() const override;
  AtlasLibrary::Preparation LibraryPreparation() const override
  {
    return { searchRadius_ > 1 ? searchRadius_ : 1, patchRadius_ + searchRadius_, true, Threads() };
  }

  int PatchRadius() const { return patchRadius_; }
  int SearchRadius() const { return searchRadius_; }
  double Alpha() const { return alpha_; }
  double Beta() const { return beta_; }

protected:
  // Returns the label index of each voxel of the region by the joint
  // weights of the atlases, as the class comment says; reports each
  // finished row of the region to progress.
  Volume<LabelTable::Index> FuseRegion(const AtlasLibrary &library,
                                       const Volume<float> &paddedTarget,
                                       const ParallelLoop::Progress &progress) const override;

private:
  int patchRadius_;
  int searchRadius_;
  double alpha_;
  double beta_;
};

} // namespace quilor

#endif
