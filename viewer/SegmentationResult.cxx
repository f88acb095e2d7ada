// What the result viewer shows of one segmentation, read from its study.

#include "SegmentationResult.h"

#include "AnalyzeImage.h"
#include "LabelOverlap.h"
#include "StudyLayout.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

namespace
{

const std::string kSegmentationSuffix = quilor::kSegmentationSuffix;
const std::string kImageSuffix = quilor::kImageSuffix;

bool EndsWith(const std::string &name, const std::string &suffix)
{
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string GridText(const quilor::GridSize &size)
{
  return std::to_string(size[0]) + " x " + std::to_string(size[1]) + " x " +
         std::to_string(size[2]);
}

// Returns whether something stands at path, following links.
bool Exists(const std::string &path)
{
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

// Returns volume with its voxel axes put in the order and the sense of the
// world's axes that axes gives, so that the views show it upright.
template <typename T> quilor::Volume<T> Upright(const quilor::Volume<T> &volume,
                                               const quilor::WorldAxes &axes)
{
  const quilor::GridSize &from = volume.Size();
  const quilor::GridSize size{ from[axes.Axis[0]], from[axes.Axis[1]], from[axes.Axis[2]] };
  quilor::Volume<T> upright(size);
  int source[3];
  for (int z = 0; z < size[2]; ++z)
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
      {
        const int at[3] = { x, y, z };
        for (int w = 0; w < 3; ++w)
        {
          source[axes.Axis[w]] = axes.Flip[w] ? size[w] - 1 - at[w] : at[w];
        }
        upright(x, y, z) = volume(source[0], source[1], source[2]);
      }
  return upright;
}

} // namespace

bool SegmentationResult::DerivePaths(const std::string &segmentationHeader, std::string &directory,
                                     std::string &imageHeader, std::string &truthHeader)
{
  const std::filesystem::path path(segmentationHeader);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  directory = folder.string();
  const std::string name = path.filename().string();
  if (!EndsWith(name, kSegmentationSuffix))
  {
    return false;
  }
  const std::string id = name.substr(0, name.size() - kSegmentationSuffix.size());
  imageHeader = (folder / (id + kImageSuffix)).string();
  truthHeader = (folder / quilor::kTruthFolder / (id + kSegmentationSuffix)).string();
  return true;
}

std::string SegmentationResult::SegmentationOf(const std::string &header)
{
  if (!EndsWith(header, kImageSuffix))
  {
    return header;
  }
  return header.substr(0, header.size() - kImageSuffix.size()) + kSegmentationSuffix;
}

bool SegmentationResult::LoadImages(const std::string &header)
{
  *this = SegmentationResult();
  const std::string segmentationHeader = SegmentationOf(header);
  this->SegmentationPath = segmentationHeader;
  if (!DerivePaths(segmentationHeader, this->Directory, this->ImagePath, this->TruthPath))
  {
    this->ProblemText = header + ": not a segmentation or an image of a study (<ID>" +
                        kSegmentationSuffix + " or <ID>" + kImageSuffix + ").";
    return false;
  }
  return this->LoadPair(segmentationHeader, true);
}

bool SegmentationResult::Load(const std::string &segmentationHeader,
                              const std::string &imageHeader)
{
  *this = SegmentationResult();
  this->SegmentationPath = segmentationHeader;
  std::string derivedImage;
  if (!DerivePaths(segmentationHeader, this->Directory, derivedImage, this->TruthPath))
  {
    this->TruthPath.clear();
  }
  this->ImagePath = imageHeader;
  return this->LoadPair(segmentationHeader, false) && this->LoadExtras();
}

/*
 * LoadPair --
 *   Reads the image ImagePath and the segmentation segmentationHeader and
 *   checks that they share one grid; when segmentationMayBeMissing, an
 *   image whose segmentation is not there yet gets one of background only.
 *   Returns false with the problem set.
 */
bool SegmentationResult::LoadPair(const std::string &segmentationHeader,
                                  bool segmentationMayBeMissing)
{
  try
  {
    const quilor::AnalyzeImage image = quilor::AnalyzeImage::Open(this->ImagePath);
    this->Grid = image.Geometry();
    this->Axes = quilor::NearestWorldAxes(this->Grid);
    for (int w = 0; w < 3; ++w)
    {
      this->VoxelSize[w] = this->Grid.Spacing[this->Axes.Axis[w]];
    }
    if (segmentationMayBeMissing && !Exists(segmentationHeader) &&
        !Exists(quilor::MakeImageFileName(segmentationHeader)))
    {
      this->Intensities = Upright(image.ReadIntensities(), this->Axes);
      this->Segmentation = quilor::Volume<std::int32_t>(this->Intensities.Size(), 0);
      this->NoteText = "The image is not segmented yet. ";
      return true;
    }
    const quilor::AnalyzeImage labels = quilor::AnalyzeImage::Open(segmentationHeader);
    if (image.Size() != labels.Size())
    {
      this->ProblemText = segmentationHeader + ": the segmentation's grid (" +
                          GridText(labels.Size()) + ") is not the grid of its image " +
                          this->ImagePath + " (" + GridText(image.Size()) + ").";
      return false;
    }
    const std::string difference =
      quilor::GridDifference(image.Geometry(), labels.Geometry());
    if (!difference.empty())
    {
      this->ProblemText = segmentationHeader + ": the segmentation does not lie where its image " +
                          this->ImagePath + " lies: " + difference + ".";
      return false;
    }
    this->Intensities = Upright(image.ReadIntensities(), this->Axes);
    this->Segmentation = Upright(labels.ReadLabels(), this->Axes);
    this->Segmented = true;
  }
  catch (const std::exception &error)
  {
    this->ProblemText = error.what();
    this->Intensities = {};
    this->Segmentation = {};
    return false;
  }
  return true;
}

std::array<int, 3> SegmentationResult::StoredVoxel(const std::array<int, 3> &upright) const
{
  std::array<int, 3> stored{};
  const quilor::GridSize &size = this->Intensities.Size();
  for (int w = 0; w < 3; ++w)
  {
    stored[this->Axes.Axis[w]] = this->Axes.Flip[w] ? size[w] - 1 - upright[w] : upright[w];
  }
  return stored;
}

bool SegmentationResult::Load(const std::string &header)
{
  return this->LoadImages(header) && this->LoadExtras();
}

std::array<double, 3> SegmentationResult::WorldPoint(const std::array<int, 3> &upright) const
{
  const std::array<int, 3> stored = this->StoredVoxel(upright);
  std::array<double, 3> point = this->Grid.Origin;
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      point[row] += this->Grid.Direction[row][column] * this->Grid.Spacing[column] * stored[column];
    }
  }
  return point;
}

/*
 * DirectionLetter --
 *   The upright axis is the stored axis Axes.Axis[axis], turned round when
 *   Axes.Flip says so; its direction in the world is that column of the
 *   header's matrix, and the letter names the world axis with the largest
 *   component.
 */
char SegmentationResult::DirectionLetter(int axis, bool increasing) const
{
  static const char kPositive[3] = { 'R', 'A', 'S' };
  static const char kNegative[3] = { 'L', 'P', 'I' };
  const int w = std::clamp(axis, 0, 2);
  const int stored = this->Axes.Axis[w];
  const double sense = (this->Axes.Flip[w] ? -1.0 : 1.0) * (increasing ? 1.0 : -1.0);
  int nearest = 0;
  for (int row = 1; row < 3; ++row)
  {
    if (std::fabs(this->Grid.Direction[row][stored]) >
        std::fabs(this->Grid.Direction[nearest][stored]))
    {
      nearest = row;
    }
  }
  return sense * this->Grid.Direction[nearest][stored] >= 0 ? kPositive[nearest]
                                                            : kNegative[nearest];
}

double SegmentationResult::Obliquity() const
{
  double largest = 0.0;
  for (int w = 0; w < 3; ++w)
  {
    const int stored = this->Axes.Axis[w];
    double length = 0.0;
    for (int row = 0; row < 3; ++row)
    {
      length += this->Grid.Direction[row][stored] * this->Grid.Direction[row][stored];
    }
    const double cosine =
      length > 0 ? std::fabs(this->Grid.Direction[w][stored]) / std::sqrt(length) : 1.0;
    largest = std::max(largest, std::acos(std::clamp(cosine, 0.0, 1.0)) * 180.0 / M_PI);
  }
  return largest;
}

/*
 * LoadExtras --
 *   Reads the study's label table and the truth, when there; either that
 *   cannot be used leaves a note. Returns true.
 */
bool SegmentationResult::LoadExtras()
{
  std::string problem;
  if (!this->Table.Read(this->Directory, problem))
  {
    this->NoteText += problem + " ";
  }
  if (!this->TruthPath.empty() && Exists(this->TruthPath))
  {
    try
    {
      const quilor::AnalyzeImage truth = quilor::AnalyzeImage::Open(this->TruthPath);
      // The truth is stored as the image is: its size is compared with the
      // image's before the axes were put upright.
      quilor::GridSize stored{};
      for (int w = 0; w < 3; ++w)
      {
        stored[this->Axes.Axis[w]] = this->Intensities.Size()[w];
      }
      if (truth.Size() != stored)
      {
        this->NoteText += this->TruthPath + ": the truth's grid (" + GridText(truth.Size()) +
                          ") is not the segmentation's (" + GridText(stored) +
                          "); no comparison. ";
      }
      else
      {
        this->TruthLabels = Upright(truth.ReadLabels(), this->Axes);
        this->CompareWithTruth();
      }
    }
    catch (const std::exception &error)
    {
      this->NoteText += std::string(error.what()) + " No comparison with the truth. ";
    }
  }
  if (!this->NoteText.empty())
  {
    this->NoteText.pop_back();
  }
  return true;
}

/*
 * CompareWithTruth --
 *   Sets the mean Dice, the number of labels it averages, each label's
 *   score and the number of voxels where the segmentation and the truth
 *   differ.
 */
void SegmentationResult::CompareWithTruth()
{
  const quilor::LabelOverlap overlap(this->Segmentation, this->TruthLabels);
  this->Dice = overlap.MeanDice();
  this->DiceLabels = static_cast<int>(overlap.Scores().size());
  this->Differing = overlap.DifferingVoxels();
  this->Scores = overlap.Scores();
}
