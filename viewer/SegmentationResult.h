#ifndef SegmentationResult_h
#define SegmentationResult_h

// What the result viewer shows of one segmentation: the segmentation
// <ID>_seg_000.hdr, its target image <ID>_cbq_000.hdr beside it, the truth
// truth/<ID>_seg_000.hdr when present, and the study's label table. The
// images are read with the engine's reader and put upright: their voxel axes
// reordered and turned to run along the world's axes as nearly as they can
// (x to the right, y to the front, z up), whatever the order of storage.

#include "ImageGeometry.h"
#include "LabelNameTable.h"
#include "LabelOverlap.h"
#include "Volume.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SegmentationResult
{
public:
  // Reads everything for the segmentation header <ID>_seg_000.hdr, or for
  // the image header <ID>_cbq_000.hdr, which stands for its segmentation;
  // an image that is not segmented yet is shown with a note and no labels.
  // Returns false, with a message for a person in Problem(), when the name is
  // of neither form, when the image is missing, when either is unreadable or
  // truncated, or when they do not share one grid (dimensions, voxel sizes,
  // origin and direction). A truth or a label table
  // that cannot be used leaves a note in Notes() and is not shown.
  bool Load(const std::string &header);

  // Reads the segmentation segmentationHeader over the image imageHeader,
  // named as the user likes; the truth is sought as for Load when the
  // segmentation is named <ID>_seg_000.hdr, the label table in the
  // segmentation's folder. The segmentation must exist. Returns false with
  // the problem set, as Load does.
  bool Load(const std::string &segmentationHeader, const std::string &imageHeader);

  // Reads the image and the segmentation only (no truth, no label table).
  bool LoadImages(const std::string &header);

  // Returns the segmentation header that header stands for: itself, or for
  // an image header <ID>_cbq_000.hdr the <ID>_seg_000.hdr beside it.
  static std::string SegmentationOf(const std::string &header);

  const std::string &Problem() const { return this->ProblemText; }
  const std::string &Notes() const { return this->NoteText; }

  const std::string &ImageHeader() const { return this->ImagePath; }
  const std::string &SegmentationHeader() const { return this->SegmentationPath; }
  const std::string &TruthHeader() const { return this->TruthPath; }

  const quilor::Volume<float> &Image() const { return this->Intensities; }
  const quilor::Volume<std::int32_t> &Labels() const { return this->Segmentation; }
  const quilor::Volume<std::int32_t> &Truth() const { return this->TruthLabels; }
  bool HasTruth() const { return this->TruthLabels.VoxelCount() > 0; }
  // False for an image shown before it is segmented.
  bool HasSegmentation() const { return this->Segmented; }
  // The voxel sizes of the upright volumes, and which stored axis each of
  // their axes is.
  const std::array<double, 3> &Spacing() const { return this->VoxelSize; }
  const quilor::WorldAxes &StoredAxes() const { return this->Axes; }
  // Returns the voxel of the files that the upright voxel 'upright' shows.
  std::array<int, 3> StoredVoxel(const std::array<int, 3> &upright) const;
  // Where the image's header puts its voxels (the stored grid).
  const quilor::ImageGeometry &Geometry() const { return this->Grid; }
  // Returns the world point, in millimetres, of the centre of the upright
  // voxel 'upright', by the image header's voxel-to-world matrix.
  std::array<double, 3> WorldPoint(const std::array<int, 3> &upright) const;
  // Returns the letter of the world's direction (R, L, A, P, S or I) that
  // the upright axis runs nearest to as its index grows ('increasing') or
  // falls, as the header places it.
  char DirectionLetter(int axis, bool increasing) const;
  // Returns the largest angle, in degrees, between an upright axis and the
  // world axis it is shown along: 0 for a grid stored along the world's
  // axes, above 0 for an oblique one.
  double Obliquity() const;
  const LabelNameTable &Names() const { return this->Table; }

  // The mean Dice against the truth (see LabelOverlap); -1 without a truth.
  // DiceLabelCount is the number of labels averaged.
  double MeanDice() const { return this->Dice; }
  int DiceLabelCount() const { return this->DiceLabels; }
  // The score of each label against the truth, in increasing order of
  // label; empty without a truth.
  const std::vector<quilor::LabelOverlap::Score> &DiceScores() const { return this->Scores; }
  // The number of voxels where the segmentation and the truth differ.
  std::size_t DifferingVoxels() const { return this->Differing; }

  // Returns the header paths derived from 'segmentationHeader': the image
  // and the truth. Returns false when the name is not <ID>_seg_000.hdr.
  static bool DerivePaths(const std::string &segmentationHeader, std::string &directory,
                          std::string &imageHeader, std::string &truthHeader);

private:
  bool LoadPair(const std::string &segmentationHeader, bool segmentationMayBeMissing);
  bool LoadExtras();
  void CompareWithTruth();

  std::string ProblemText;
  std::string NoteText;
  std::string ImagePath;
  std::string SegmentationPath;
  std::string TruthPath;
  std::string Directory;
  quilor::Volume<float> Intensities;
  quilor::Volume<std::int32_t> Segmentation;
  quilor::Volume<std::int32_t> TruthLabels;
  std::array<double, 3> VoxelSize{ 1, 1, 1 };
  quilor::WorldAxes Axes;
  quilor::ImageGeometry Grid;
  LabelNameTable Table;
  double Dice = -1;
  int DiceLabels = 0;
  std::size_t Differing = 0;
  std::vector<quilor::LabelOverlap::Score> Scores;
  bool Segmented = false;
};

#endif
