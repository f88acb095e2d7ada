#ifndef AtlasLibrary_h
#define AtlasLibrary_h

// The atlases prepared once for the segmentation of every target.
//
// Fusion works only inside the region: the bounding box of the union of the
// atlases' labelled (non-zero) voxels, grown by a margin and clipped to the
// image. Every voxel outside it is background (0) in every atlas, and so in
// every fused result whose reach is within the margin. Each atlas is kept as a
// copy of the region grown by a pad of context on every side (voxels beyond
// the image edge repeat the edge), its intensities clamped to their
// IntensityRange over the region and then normalised to zero mean and unit
// deviation there, and its labels as compact indices.

#include "LabelTable.h"
#include "Volume.h"
#include "VoxelBox.h"

#include <cstdint>
#include <vector>

namespace quilor
{

class AtlasLibrary
{
public:
  // What a fusion method needs of the library.
  struct Preparation
  {
    int Margin = 1; // voxels by which the labelled box grows
    int Pad = 0; // voxels of context kept around the region
    bool Intensities = true; // whether the atlas images are kept
    unsigned Threads = 0; // threads for preparing, 0: every core
  };

  // Prepares the atlases of images and labels, which must all have one
  // size and be as many (images is not read when the preparation needs no
  // intensities). Throws EngineError when the labels hold too many distinct
  // values.
  AtlasLibrary(const std::vector<Volume<float>> &images,
               const std::vector<Volume<std::int32_t>> &labels, const Preparation &preparation);

  const GridSize &ImageSize() const { return imageSize_; }
  const VoxelBox &Region() const { return region_; }
  int Pad() const { return pad_; }
  // Size of the padded region copies: the region's extent plus twice the pad.
  const GridSize &PaddedSize() const { return paddedSize_; }
  const LabelTable &Labels() const { return labels_; }
  std::size_t AtlasCount() const { return labelIndices_.size(); }

  bool HasIntensities() const { return withIntensities_; }
  const Volume<float> &Intensities(std::size_t atlas) const { return intensities_[atlas]; }
  const Volume<LabelTable::Index> &LabelIndices(std::size_t atlas) const
  {
    return labelIndices_[atlas];
  }

  // Returns the padded region copy of target, normalised like the atlases;
  // an empty volume when the library keeps no intensities.
  Volume<float> PrepareTarget(const Volume<float> &target) const;

  // Returns an image-size volume of label values: those of regionLabels
  // (indices over the region) inside the region, background outside.
  Volume<std::int32_t> Expand(const Volume<LabelTable::Index> &regionLabels) const;

  // Returns the bounding box of the non-zero voxels of labels grown by
  // margin on every side and clipped to the image; empty when none is
  // non-zero.
  static VoxelBox LabelledRegion(const std::vector<Volume<std::int32_t>> &labels, int margin,
                                 unsigned threads = 0);

private:
  // Returns the padded region copy of image with voxels clamped and
  // normalised over the region.
  Volume<float> CopyNormalised(const Volume<float> &image) const;

  // Returns the padded region copy of labels as label indices.
  Volume<LabelTable::Index> CopyIndices(const Volume<std::int32_t> &labels) const;

  // Returns, for every x of the padded grid, the image x it copies.
  std::vector<int> SourceColumns() const;

  GridSize imageSize_{ 0, 0, 0 };
  VoxelBox region_;
  int pad_ = 0;
  bool withIntensities_ = true;
  GridSize paddedSize_{ 0, 0, 0 };
  LabelTable labels_;
  std::vector<Volume<float>> intensities_;
  std::vector<Volume<LabelTable::Index>> labelIndices_;
};

} // namespace quilor

#endif
