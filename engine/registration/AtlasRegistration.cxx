// Affine and deformable registration of an atlas to a target with ITK's
// registration framework, and resampling onto the target's grid.

#include "AtlasRegistration.h"

#include "DeformableStage.h"
#include "EngineError.h"
#include "IntensityRange.h"
#include "ItkVolume.h"
#include "LabelResampling.h"
#include "LibraryText.h"

#include <itkANTSNeighborhoodCorrelationImageToImageMetricv4.h>
#include <itkAffineTransform.h>
#include <itkBinaryBallStructuringElement.h>
#include <itkBinaryDilateImageFilter.h>
#include <itkBinaryMorphologicalClosingImageFilter.h>
#include <itkBinaryThresholdImageFilter.h>
#include <itkCenteredTransformInitializer.h>
#include <itkCompositeTransform.h>
#include <itkConjugateGradientLineSearchOptimizerv4.h>
#include <itkCorrelationImageToImageMetricv4.h>
#include <itkEuler3DTransform.h>
#include <itkImage.h>
#include <itkImageMaskSpatialObject.h>
#include <itkImageRegionConstIteratorWithIndex.h>
#include <itkImageRegistrationMethodv4.h>
#include <itkLinearInterpolateImageFunction.h>
#include <itkMattesMutualInformationImageToImageMetricv4.h>
#include <itkMeanSquaresImageToImageMetricv4.h>
#include <itkMultiThreaderBase.h>
#include <itkOtsuMultipleThresholdsImageFilter.h>
#include <itkRegistrationParameterScalesFromPhysicalShift.h>
#include <itkResampleImageFilter.h>
#include <itkShrinkImageFilter.h>
#include <itkSmoothingRecursiveGaussianImageFilter.h>
#include <vnl/algo/vnl_determinant.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace quilor
{

namespace
{

constexpr unsigned kDimension = 3;
using Image = itk::Image<float, kDimension>;
using LabelImage = itk::Image<std::int32_t, kDimension>;
using Metric = itk::ImageToImageMetricv4<Image, Image>;
using AffineTransform = itk::AffineTransform<double, kDimension>;
using CompositeTransform = itk::CompositeTransform<double, kDimension>;

// Points of the target sampled by the metric while optimising the affine
// stage: kAffineSamples inside the target's head at every level.
constexpr double kAffineSamples = 20000.0;
constexpr int kSamplingSeed = 121;
constexpr unsigned kHistogramBins = 32;
// Mutual information of a target with itself, in nats, below which it holds
// nothing to align to.
constexpr double kLeastOwnInformation = 1e-3;
// The head is found, and the final similarity measured, on the pyramid's
// level whose voxels come nearest this size, in mm, from below.
constexpr double kHeadLevelSpacing = 4.0;
// The head's outline is closed over this radius, mm, and the target's mask
// widened by this margin, mm, so that the metric sees the head's edge.
constexpr double kHeadClosingRadius = 8.0;
constexpr double kHeadMargin = 4.0;
// The deformable stage's field covers the target's widened head and this
// margin, mm, beyond it; outside, the affine transform alone holds.
constexpr double kFieldMargin = 8.0;
// Turns of the head, in degrees about the x, y and z axes, that the rigid
// search starts from at the coarsest level, and its iterations each (no
// more than the settings' iterations).
constexpr double kStartingTurns[][3] = { { 0, 0, 0 },   { 0, 0, 30 },  { 0, 0, -30 },
                                         { 0, 0, 60 },  { 0, 0, -60 }, { 30, 0, 0 },
                                         { -30, 0, 0 }, { 0, 30, 0 },  { 0, -30, 0 } };
constexpr int kTurnIterations = 30;
constexpr double kPi = 3.14159265358979323846;

using MaskImage = itk::Image<unsigned char, kDimension>;
using Mask = itk::ImageMaskSpatialObject<kDimension>;
using Point = Image::PointType;

// Returns a new image object that shares the voxels of image: pairs on
// several threads each give ITK's pipeline an object of their own.
template <typename ItkImage> typename ItkImage::Pointer Share(const ItkImage &image)
{
  typename ItkImage::Pointer copy = ItkImage::New();
  copy->CopyInformation(&image);
  copy->SetRegions(image.GetLargestPossibleRegion());
  copy->SetPixelContainer(
    const_cast<typename ItkImage::PixelContainer *>(image.GetPixelContainer()));
  return copy;
}

// Returns the intensities of volume as an ITK image, mapped onto 0..1 from
// the low end of the core of their IntensityRange (the range without its
// margins) to the high end of the range: the dark outliers and an image's
// negative values (a z-scored one's) go, a small structure brighter than
// the rest keeps its contrast, and a few hot voxels do not stretch the
// metric's histogram.
Image::Pointer Normalised(const Volume<float> &volume, const ImageGeometry &geometry)
{
  Image::Pointer image = ToItk<Image>(volume, geometry);
  std::vector<float> values = volume.Values();
  const IntensityRange range = IntensityRange::Of(values);
  const float low = range.Low + (range.High - range.Low) *
                                  static_cast<float>(IntensityRange::kMargin /
                                                     (1.0 + 2.0 * IntensityRange::kMargin));
  const float width = std::max(range.High - low, std::numeric_limits<float>::min());
  float *voxel = image->GetBufferPointer();
  std::transform(voxel, voxel + volume.VoxelCount(), voxel,
                 [&](float value) { return std::clamp((value - low) / width, 0.0f, 1.0f); });
  return image;
}

// Returns image smoothed and shrunk by shrink along every axis (sigma half
// a shrunk voxel less half a voxel, as ITK's registration pyramid does).
Image::Pointer Shrunk(const Image::Pointer &image, unsigned shrink)
{
  if (shrink == 1)
  {
    return image;
  }
  using Smoothing = itk::SmoothingRecursiveGaussianImageFilter<Image, Image>;
  Smoothing::Pointer smoothing = Smoothing::New();
  smoothing->SetInput(image);
  Smoothing::SigmaArrayType sigmas;
  for (unsigned axis = 0; axis < kDimension; ++axis)
  {
    sigmas[axis] = 0.5 * (shrink - 1) * image->GetSpacing()[axis];
  }
  smoothing->SetSigmaArray(sigmas);
  using Shrink = itk::ShrinkImageFilter<Image, Image>;
  Shrink::Pointer shrinking = Shrink::New();
  shrinking->SetInput(smoothing->GetOutput());
  shrinking->SetShrinkFactors(shrink);
  shrinking->Update();
  Image::Pointer shrunk = shrinking->GetOutput();
  shrunk->DisconnectPipeline();
  return shrunk;
}

// Flood-fills mask from the voxels of start whose value is from, along
// faces, setting them to to. Returns the voxels set.
std::size_t Flood(MaskImage &mask, std::vector<std::size_t> start, unsigned char from,
                  unsigned char to)
{
  const MaskImage::SizeType size = mask.GetLargestPossibleRegion().GetSize();
  const std::size_t nx = size[0];
  const std::size_t nxy = size[0] * size[1];
  const std::size_t count = nxy * size[2];
  unsigned char *value = mask.GetBufferPointer();
  std::size_t set = 0;
  std::vector<std::size_t> &open = start;
  for (std::size_t first : open)
  {
    if (value[first] == from)
      value[first] = to;
  }
  while (!open.empty())
  {
    const std::size_t at = open.back();
    open.pop_back();
    ++set;
    const std::size_t x = at % nx;
    const std::size_t y = (at / nx) % size[1];
    const std::size_t z = at / nxy;
    const std::size_t next[6] = { x > 0 ? at - 1 : count,   x + 1 < nx ? at + 1 : count,
                                  y > 0 ? at - nx : count,  y + 1 < size[1] ? at + nx : count,
                                  z > 0 ? at - nxy : count, z + 1 < size[2] ? at + nxy : count };
    for (std::size_t n : next)
    {
      if (n < count && value[n] == from)
      {
        value[n] = to;
        open.push_back(n);
      }
    }
  }
  return set;
}

// Leaves in mask (voxels 0 or 1) only its largest face-connected component.
// ITK's connected-component filters are not used here: their scanline set-up
// offsets a null pointer, which the undefined-behaviour checker stops.
void KeepLargestComponent(MaskImage &mask)
{
  unsigned char *value = mask.GetBufferPointer();
  const std::size_t count = mask.GetLargestPossibleRegion().GetNumberOfPixels();
  std::size_t best = 0;
  std::size_t bestStart = count;
  for (std::size_t at = 0; at < count; ++at)
  {
    if (value[at] == 1)
    {
      const std::size_t size = Flood(mask, { at }, 1, 2);
      if (size > best)
      {
        best = size;
        bestStart = at;
      }
    }
  }
  if (bestStart < count)
  {
    Flood(mask, { bestStart }, 2, 1);
  }
  std::replace(value, value + count, static_cast<unsigned char>(2), static_cast<unsigned char>(0));
}

// Sets to 1 every voxel of mask (voxels 0 or 1) that is 0 and cut off from
// the image's border by voxels of 1, along faces.
void FillHoles(MaskImage &mask)
{
  const MaskImage::SizeType size = mask.GetLargestPossibleRegion().GetSize();
  unsigned char *value = mask.GetBufferPointer();
  const std::size_t count = mask.GetLargestPossibleRegion().GetNumberOfPixels();
  std::vector<std::size_t> border;
  for (std::size_t at = 0; at < count; ++at)
  {
    const std::size_t x = at % size[0];
    const std::size_t y = (at / size[0]) % size[1];
    const std::size_t z = at / (size[0] * size[1]);
    if (value[at] == 0 &&
        (x == 0 || y == 0 || z == 0 || x + 1 == size[0] || y + 1 == size[1] || z + 1 == size[2]))
    {
      border.push_back(at);
    }
  }
  Flood(mask, std::move(border), 0, 2);
  for (std::size_t at = 0; at < count; ++at)
  {
    value[at] = value[at] == 2 ? 0 : 1;
  }
}

// Returns the head in image: voxels above Otsu's lowest threshold, the largest
// component of them, closed over kHeadClosingRadius, its holes filled and
// widened by margin mm. Empty when nothing stands above the threshold.
MaskImage::Pointer HeadMask(const Image::Pointer &image, double margin)
{
  const float *voxel = image->GetBufferPointer();
  const std::size_t count = image->GetLargestPossibleRegion().GetNumberOfPixels();
  const auto [darkest, brightest] = std::minmax_element(voxel, voxel + count);
  if (*darkest == *brightest)
  {
    MaskImage::Pointer none = MaskImage::New();
    none->CopyInformation(image);
    none->SetRegions(image->GetLargestPossibleRegion());
    none->Allocate(true);
    return none;
  }
  // Three classes by Otsu's rule, the darkest the background: one
  // threshold would split a head whose fluid is bright (T2) inside it.
  using Otsu = itk::OtsuMultipleThresholdsImageFilter<Image, MaskImage>;
  Otsu::Pointer otsu = Otsu::New();
  otsu->SetInput(image);
  otsu->SetNumberOfHistogramBins(128);
  otsu->SetNumberOfThresholds(2);
  otsu->Update();
  using Above = itk::BinaryThresholdImageFilter<Image, MaskImage>;
  Above::Pointer above = Above::New();
  above->SetInput(image);
  above->SetLowerThreshold(static_cast<float>(otsu->GetThresholds()[0]));
  above->SetUpperThreshold(std::numeric_limits<float>::max());
  above->SetInsideValue(1);
  above->SetOutsideValue(0);
  above->Update();
  MaskImage::Pointer largest = above->GetOutput();
  largest->DisconnectPipeline();
  KeepLargestComponent(*largest);

  auto ball = [&](double radius) {
    using Ball = itk::BinaryBallStructuringElement<unsigned char, kDimension>;
    Ball element;
    Ball::SizeType size;
    for (unsigned axis = 0; axis < kDimension; ++axis)
    {
      size[axis] = static_cast<itk::SizeValueType>(
        std::max(0.0, std::round(radius / image->GetSpacing()[axis])));
    }
    element.SetRadius(size);
    element.CreateStructuringElement();
    return element;
  };
  using Closing = itk::BinaryMorphologicalClosingImageFilter<
    MaskImage, MaskImage, itk::BinaryBallStructuringElement<unsigned char, kDimension>>;
  Closing::Pointer closing = Closing::New();
  closing->SetInput(largest);
  closing->SetKernel(ball(kHeadClosingRadius));
  closing->SetForegroundValue(1);
  closing->SafeBorderOn();
  closing->Update();
  MaskImage::Pointer filled = closing->GetOutput();
  filled->DisconnectPipeline();
  FillHoles(*filled);
  MaskImage::Pointer head;
  if (margin > 0)
  {
    using Dilate =
      itk::BinaryDilateImageFilter<MaskImage, MaskImage,
                                   itk::BinaryBallStructuringElement<unsigned char, kDimension>>;
    Dilate::Pointer dilate = Dilate::New();
    dilate->SetInput(filled);
    dilate->SetKernel(ball(margin));
    dilate->SetForegroundValue(1);
    dilate->Update();
    head = dilate->GetOutput();
  }
  else
  {
    head = filled;
  }
  head->DisconnectPipeline();
  return head;
}

// Returns the physical centres of the voxels of mask that are set.
std::vector<Point> MaskPoints(const MaskImage &mask)
{
  std::vector<Point> points;
  itk::ImageRegionConstIteratorWithIndex<MaskImage> voxel(&mask, mask.GetLargestPossibleRegion());
  for (; !voxel.IsAtEnd(); ++voxel)
  {
    if (voxel.Get())
    {
      Point point;
      mask.TransformIndexToPhysicalPoint(voxel.GetIndex(), point);
      points.push_back(point);
    }
  }
  return points;
}

Metric::Pointer MakeMetric(AtlasRegistration::Metric kind)
{
  Metric::Pointer metric;
  if (kind == AtlasRegistration::Metric::Correlation)
  {
    metric = itk::CorrelationImageToImageMetricv4<Image, Image>::New().GetPointer();
  }
  else
  {
    auto mattes = itk::MattesMutualInformationImageToImageMetricv4<Image, Image>::New();
    mattes->SetNumberOfHistogramBins(kHistogramBins);
    metric = mattes.GetPointer();
  }
  // Gradients are taken where the samples fall, not over whole images.
  metric->SetUseMovingImageGradientFilter(false);
  metric->SetUseFixedImageGradientFilter(false);
  return metric;
}

// Returns a new metric for the deformable stage as field says, the
// settings' similarity standing for FieldMetric::Similarity.
Metric::Pointer MakeFieldMetric(const AtlasRegistration::Settings &settings)
{
  const AtlasRegistration::FieldSettings &field = settings.Field;
  Metric::Pointer metric;
  switch (field.Similarity)
  {
    case AtlasRegistration::FieldMetric::Similarity:
      return MakeMetric(settings.Similarity);
    case AtlasRegistration::FieldMetric::NeighbourhoodCorrelation:
    {
      auto correlation = itk::ANTSNeighborhoodCorrelationImageToImageMetricv4<Image, Image>::New();
      itk::Size<kDimension> radius;
      radius.Fill(static_cast<itk::SizeValueType>(std::max(1, field.Radius)));
      correlation->SetRadius(radius);
      metric = correlation.GetPointer();
      break;
    }
    case AtlasRegistration::FieldMetric::MeanSquares:
      metric = itk::MeanSquaresImageToImageMetricv4<Image, Image>::New().GetPointer();
      break;
  }
  metric->SetUseMovingImageGradientFilter(false);
  metric->SetUseFixedImageGradientFilter(false);
  return metric;
}

// Returns the pyramid levels that fit the image: the coarsest keeps at least
// 8 voxels along every axis.
int FittingLevels(const Image &image, int wanted)
{
  const Image::SizeType size = image.GetLargestPossibleRegion().GetSize();
  int levels = wanted;
  while (levels > 1)
  {
    const itk::SizeValueType shrink = 1u << (levels - 1);
    if (std::all_of(size.begin(), size.end(),
                    [&](itk::SizeValueType extent) { return extent / shrink >= 8; }))
    {
      break;
    }
    --levels;
  }
  return levels;
}

} // namespace

// An image on every level of its pyramid, coarsest first, the finest the
// image itself, and its head.
struct AtlasRegistration::Prepared
{
  std::vector<Image::Pointer> Levels;
  MaskImage::Pointer Head; // on the head level, widened for a target
  Point Centre; // of the head
  std::size_t HeadVoxels = 0;
  // A target's: the centres of its head's voxels, where the final
  // similarity is measured, and its own information there.
  std::vector<Point> Samples;
  double OwnInformation = 0.0;
  // A target's: the region of its finest level that holds the head with a
  // margin, where the deformable stage's field lies.
  Image::RegionType FieldRegion;
};

namespace
{

using Prepared = AtlasRegistration::Prepared;

// Returns image made ready on levels pyramid levels, its head widened by
// margin mm.
std::shared_ptr<Prepared> PrepareImage(const AtlasRegistration::Placed<float> &placed,
                                       int wantedLevels, double margin)
{
  auto prepared = std::make_shared<Prepared>();
  const Image::Pointer image = Normalised(placed.Voxels, placed.Geometry);
  const int levels = FittingLevels(*image, wantedLevels);
  for (int level = 0; level < levels; ++level)
  {
    prepared->Levels.push_back(Shrunk(image, 1u << (levels - 1 - level)));
  }
  // The head level: the coarsest whose voxels are no larger than
  // kHeadLevelSpacing along every axis, else the finest.
  const Image::Pointer *headLevel = &prepared->Levels.back();
  for (const Image::Pointer &level : prepared->Levels)
  {
    const auto spacing = level->GetSpacing();
    if (*std::max_element(spacing.Begin(), spacing.End()) <= kHeadLevelSpacing + 1e-6)
    {
      headLevel = &level;
      break;
    }
  }
  prepared->Head = HeadMask(*headLevel, margin);
  const std::vector<Point> points = MaskPoints(*prepared->Head);
  prepared->HeadVoxels = points.size();
  prepared->Centre.Fill(0.0);
  for (const Point &point : points)
  {
    for (unsigned axis = 0; axis < kDimension; ++axis)
    {
      prepared->Centre[axis] += point[axis] / static_cast<double>(points.size());
    }
  }
  return prepared;
}

// Returns the region of image that holds points, widened by margin mm
// along every axis and kept inside the image; the whole image when points
// is empty.
Image::RegionType RegionAround(const Image &image, const std::vector<Point> &points, double margin)
{
  const Image::RegionType whole = image.GetLargestPossibleRegion();
  if (points.empty())
    return whole;
  itk::ContinuousIndex<double, kDimension> low, high;
  low.Fill(std::numeric_limits<double>::infinity());
  high.Fill(-std::numeric_limits<double>::infinity());
  for (const Point &point : points)
  {
    const auto at = image.TransformPhysicalPointToContinuousIndex<double>(point);
    for (unsigned axis = 0; axis < kDimension; ++axis)
    {
      low[axis] = std::min(low[axis], at[axis]);
      high[axis] = std::max(high[axis], at[axis]);
    }
  }
  Image::IndexType first;
  Image::SizeType size;
  for (unsigned axis = 0; axis < kDimension; ++axis)
  {
    const double widen = margin / image.GetSpacing()[axis];
    const auto begin = whole.GetIndex()[axis];
    const auto end = begin + static_cast<itk::IndexValueType>(whole.GetSize()[axis]);
    const auto from =
      std::clamp(static_cast<itk::IndexValueType>(std::floor(low[axis] - widen)), begin, end - 1);
    const auto to = std::clamp(static_cast<itk::IndexValueType>(std::ceil(high[axis] + widen)) + 1,
                               from + 1, end);
    first[axis] = from;
    size[axis] = static_cast<itk::SizeValueType>(to - from);
  }
  return { first, size };
}

// Returns a spatial object of the mask of prepared, of its own.
Mask::Pointer HeadObject(const Prepared &prepared)
{
  Mask::Pointer mask = Mask::New();
  mask->SetImage(Share(*prepared.Head));
  mask->Update();
  return mask;
}

// Returns the share of the target's head voxels at the level of fixed
// that the mask of fixed holds, at least a small one.
double MaskShare(const Prepared &fixed, const Image &level)
{
  const double voxels = static_cast<double>(level.GetLargestPossibleRegion().GetNumberOfPixels());
  const double headVoxels = static_cast<double>(fixed.HeadVoxels) * fixed.Head->GetSpacing()[0] *
                            fixed.Head->GetSpacing()[1] * fixed.Head->GetSpacing()[2] /
                            (level.GetSpacing()[0] * level.GetSpacing()[1] * level.GetSpacing()[2]);
  return std::clamp(headVoxels / voxels, 0.01, 1.0);
}

// Runs registration of transform (in place) from level fixedLevel of
// fixed to the image movingLevel, on one level, sampling about
// kAffineSamples points in the target's head, and returns the metric's
// last value (smaller for a better match).
template <typename Transform>
double RegisterLevel(const AtlasRegistration::Settings &settings, const Prepared &fixed,
                     const Image::Pointer &fixedLevel, const Image::Pointer &movingLevel,
                     Transform *transform, int iterations)
{
  using Registration = itk::ImageRegistrationMethodv4<Image, Image, Transform>;
  typename Registration::Pointer registration = Registration::New();
  const Metric::Pointer metric = MakeMetric(settings.Similarity);
  metric->SetFixedImageMask(HeadObject(fixed));
  using Optimizer = itk::ConjugateGradientLineSearchOptimizerv4Template<double>;
  Optimizer::Pointer optimizer = Optimizer::New();
  using Scales = itk::RegistrationParameterScalesFromPhysicalShift<Metric>;
  typename Scales::Pointer scales = Scales::New();
  scales->SetMetric(metric);
  scales->SetTransformForward(true);
  optimizer->SetScalesEstimator(scales);
  optimizer->SetDoEstimateLearningRateOnce(true);
  optimizer->SetDoEstimateLearningRateAtEachIteration(false);
  optimizer->SetLowerLimit(0);
  optimizer->SetUpperLimit(2);
  optimizer->SetEpsilon(0.2);
  optimizer->SetNumberOfIterations(static_cast<itk::SizeValueType>(iterations));
  optimizer->SetMinimumConvergenceValue(1e-6);
  optimizer->SetConvergenceWindowSize(10);

  registration->SetFixedImage(Share(*fixedLevel));
  registration->SetMovingImage(movingLevel);
  registration->SetMetric(metric);
  registration->SetOptimizer(optimizer);
  registration->SetInitialTransform(transform);
  registration->InPlaceOn();
  registration->SetNumberOfLevels(1);
  typename Registration::ShrinkFactorsArrayType shrink;
  shrink.SetSize(1);
  shrink[0] = 1;
  registration->SetShrinkFactorsPerLevel(shrink);
  typename Registration::SmoothingSigmasArrayType sigmas;
  sigmas.SetSize(1);
  sigmas[0] = 0.0;
  registration->SetSmoothingSigmasPerLevel(sigmas);
  registration->SetMetricSamplingStrategy(Registration::MetricSamplingStrategyEnum::REGULAR);
  const double voxels =
    static_cast<double>(fixedLevel->GetLargestPossibleRegion().GetNumberOfPixels());
  registration->SetMetricSamplingPercentage(
    std::clamp(kAffineSamples / (voxels * MaskShare(fixed, *fixedLevel)), 1e-6, 1.0));
  registration->MetricSamplingReinitializeSeed(kSamplingSeed);
  registration->Update();
  return optimizer->GetCurrentMetricValue();
}

// Returns the affine transform that maps the target fixed onto the atlas
// moving: the best of a short rigid search from each of kStartingTurns at
// the coarsest level, about the target's head centre and taking it to the
// atlas's, then refined as an affine transform from the coarsest level to
// the finest.
AffineTransform::Pointer RegisterAffine(const AtlasRegistration::Settings &settings,
                                        const Prepared &fixed, const Prepared &moving)
{
  using Rigid = itk::Euler3DTransform<double>;
  Rigid::Pointer best;
  double bestValue = std::numeric_limits<double>::infinity();
  for (const auto &turn : kStartingTurns)
  {
    Rigid::Pointer rigid = Rigid::New();
    rigid->SetCenter(fixed.Centre);
    rigid->SetRotation(turn[0] * kPi / 180.0, turn[1] * kPi / 180.0, turn[2] * kPi / 180.0);
    Rigid::OutputVectorType shift;
    for (unsigned axis = 0; axis < kDimension; ++axis)
    {
      shift[axis] = moving.Centre[axis] - fixed.Centre[axis];
    }
    rigid->SetTranslation(shift);
    double value = std::numeric_limits<double>::infinity();
    try
    {
      value = RegisterLevel(settings, fixed, fixed.Levels.front(), moving.Levels.front(),
                            rigid.GetPointer(), std::min(kTurnIterations, settings.Iterations));
    }
    catch (const itk::ExceptionObject &)
    {
      // A start that leaves the atlas's head is no candidate.
      continue;
    }
    if (std::isfinite(value) && value < bestValue)
    {
      bestValue = value;
      best = rigid;
    }
  }
  if (!best)
  {
    itkGenericExceptionMacro("No valid points: every start left the image");
  }
  AffineTransform::Pointer affine = AffineTransform::New();
  affine->SetCenter(best->GetCenter());
  affine->SetMatrix(best->GetMatrix());
  affine->SetTranslation(best->GetTranslation());
  const std::size_t levels = std::min(fixed.Levels.size(), moving.Levels.size());
  for (std::size_t level = 0; level < levels; ++level)
  {
    RegisterLevel(settings, fixed, fixed.Levels[fixed.Levels.size() - levels + level],
                  moving.Levels[moving.Levels.size() - levels + level], affine.GetPointer(),
                  settings.Iterations);
  }
  return affine;
}

// Returns the similarity of moving under transform to the target fixed at
// the target's samples, larger for a better match; minus infinity when
// fewer than a quarter of them fall on moving.
double Similarity(AtlasRegistration::Metric kind, const Image::Pointer &fixed,
                  const std::vector<Point> &samples, const Image::Pointer &moving,
                  CompositeTransform *transform)
{
  const Metric::Pointer metric = MakeMetric(kind);
  using PointSet = Metric::FixedSampledPointSetType;
  PointSet::Pointer points = PointSet::New();
  points->GetPoints()->Reserve(samples.size());
  for (std::size_t index = 0; index < samples.size(); ++index)
  {
    points->SetPoint(index, samples[index]);
  }
  metric->SetFixedImage(fixed);
  metric->SetMovingImage(moving);
  metric->SetMovingTransform(transform);
  metric->SetFixedSampledPointSet(points);
  metric->SetUseSampledPointSet(true);
  metric->Initialize();
  const double value = metric->GetValue();
  const itk::SizeValueType valid = metric->GetNumberOfValidPoints();
  if (!std::isfinite(value) || valid < samples.size() / 4 || samples.empty())
  {
    return -std::numeric_limits<double>::infinity();
  }
  return -value;
}

template <typename ItkImage, typename Interpolator>
typename ItkImage::Pointer Resample(const typename ItkImage::Pointer &moving,
                                    const Image::Pointer &reference, CompositeTransform *transform)
{
  using Filter = itk::ResampleImageFilter<ItkImage, ItkImage, double>;
  typename Filter::Pointer filter = Filter::New();
  filter->SetInput(moving);
  filter->SetTransform(transform);
  filter->SetInterpolator(Interpolator::New());
  filter->SetOutputParametersFromImage(reference);
  filter->SetDefaultPixelValue(0);
  filter->Update();
  return filter->GetOutput();
}

// Returns whether image holds one intensity only (or was never made).
bool Flat(const Image::Pointer &image)
{
  if (!image)
  {
    return false;
  }
  const float *voxel = image->GetBufferPointer();
  const std::size_t count = image->GetLargestPossibleRegion().GetNumberOfPixels();
  if (count == 0)
  {
    return false;
  }
  const auto [low, high] = std::minmax_element(voxel, voxel + count);
  return *low == *high;
}

// Returns why the atlas is not aligned when ITK's description of a failed
// registration says that the images did not match (they came apart, or one
// holds nothing to match), else "".
std::string PoorMatchProblem(const std::string &description)
{
  static const struct
  {
    const char *Said;
    const char *Problem;
  } kPoorMatches[] = {
    { "samples map outside moving image buffer", "the aligned atlas left the image" },
    { "No valid points", "the aligned atlas left the image" },
    { "Joint PDF summed to zero", "the aligned atlas left the image" },
  };
  for (const auto &match : kPoorMatches)
  {
    if (description.find(match.Said) != std::string::npos)
    {
      return match.Problem;
    }
  }
  return "";
}

} // namespace

double AtlasRegistration::DefaultLeastSimilarity(Metric)
{
  // On the realistic study's tuning set at 4 mm, every atlas aligned well
  // keeps 0.69 or more of the best atlas's similarity; an atlas left turned
  // by 90 degrees keeps 0.55 of it at 8 mm, a copy shifted by a third of
  // the head 0.1.
  return 0.6;
}

void AtlasRegistration::UseOneThreadEach()
{
  itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(1);
  itk::Object::GlobalWarningDisplayOff();
  // The library makes its object factory list and its global singletons on
  // first use, without a lock: two pairs starting at once would both make
  // them. One small registration through both stages, here on the calling
  // thread with each metric, makes every one of them before any pair starts.
  const GridSize size{ 12, 12, 12 };
  Volume<float> blob(size, 0.0f);
  for (int z = 0; z < size[2]; ++z)
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
        blob(x, y, z) = static_cast<float>(
          std::exp(-((x - 5) * (x - 5) + (y - 6) * (y - 6) + (z - 7) * (z - 7)) / 8.0));
  const ImageGeometry geometry;
  Settings settings;
  settings.Stages = Mode::AffineDeformable;
  settings.Levels = 1;
  settings.Iterations = 1;
  settings.LeastSimilarity = -std::numeric_limits<double>::infinity();
  const Volume<std::int32_t> labels(size, 1);
  for (const Metric metric : { Metric::MutualInformation, Metric::Correlation })
  {
    settings.Similarity = metric;
    Register(settings, { blob, geometry }, { blob, geometry }, labels);
  }
}

std::shared_ptr<const AtlasRegistration::Prepared>
AtlasRegistration::Prepare(const Settings &settings, const Placed<float> &target)
{
  try
  {
    std::shared_ptr<Prepared> prepared = PrepareImage(target, settings.Levels, kHeadMargin);
    prepared->Samples = MaskPoints(*prepared->Head);
    prepared->FieldRegion = RegionAround(*prepared->Levels.back(), prepared->Samples, kFieldMargin);
    if (settings.Similarity == Metric::MutualInformation && !prepared->Samples.empty())
    {
      CompositeTransform::Pointer identity = CompositeTransform::New();
      identity->AddTransform(AffineTransform::New());
      const Image::Pointer image = Share(*prepared->Levels.back());
      prepared->OwnInformation = Similarity(settings.Similarity, image, prepared->Samples,
                                            Share(*prepared->Levels.back()), identity);
    }
    return prepared;
  }
  catch (const itk::MemoryAllocationError &)
  {
    throw std::bad_alloc();
  }
  catch (const itk::ExceptionObject &error)
  {
    throw EngineError("the registration failed inside ITK: " +
                      LibraryTextAsLine(error.GetDescription()));
  }
}

AtlasRegistration::Result AtlasRegistration::Register(const Settings &settings,
                                                      const Placed<float> &target,
                                                      const Placed<float> &atlasImage,
                                                      const Volume<std::int32_t> &atlasLabels)
{
  return Register(settings, *Prepare(settings, target), atlasImage, atlasLabels);
}

AtlasRegistration::Result AtlasRegistration::Register(const Settings &settings,
                                                      const Prepared &target,
                                                      const Placed<float> &atlasImage,
                                                      const Volume<std::int32_t> &atlasLabels)
{
  static const bool quiet = [] {
    itk::Object::GlobalWarningDisplayOff();
    return true;
  }();
  (void)quiet;
  Result result;
  Image::Pointer fixed = Share(*target.Levels.back());
  Image::Pointer moving;
  try
  {
    if (target.HeadVoxels == 0 || (settings.Similarity == Metric::MutualInformation &&
                                   !(target.OwnInformation > kLeastOwnInformation)))
    {
      result.Problem = "the image holds too little structure to align to";
      return result;
    }
    const std::shared_ptr<const Prepared> atlas = PrepareImage(atlasImage, settings.Levels, 0.0);
    moving = Share(*atlas->Levels.back());
    CompositeTransform::Pointer transform = CompositeTransform::New();
    if (settings.Stages != Mode::None)
    {
      if (atlas->HeadVoxels == 0)
      {
        result.Problem = "the image holds too little structure to align to";
        return result;
      }
      const AffineTransform::Pointer affine = RegisterAffine(settings, target, *atlas);
      result.VolumeScale = vnl_determinant(affine->GetMatrix().GetVnlMatrix());
      if (!(result.VolumeScale >= kLeastVolumeScale && result.VolumeScale <= kLargestVolumeScale))
      {
        char text[128];
        std::snprintf(text, sizeof text,
                      "the alignment scales the atlas's volume by %.2f, not a head's size",
                      result.VolumeScale);
        result.Problem = text;
        return result;
      }
      transform->AddTransform(affine);
      if (settings.Stages == Mode::AffineDeformable)
      {
        transform->AddTransform(DeformableStage::Register(settings.Field, MakeFieldMetric(settings),
                                                          fixed, target.FieldRegion, moving, affine,
                                                          settings.Iterations));
      }
    }
    else
    {
      transform->AddTransform(AffineTransform::New());
    }
    result.Similarity = Similarity(settings.Similarity, fixed, target.Samples, moving, transform);
    if (settings.Similarity == Metric::MutualInformation && std::isfinite(result.Similarity))
    {
      result.Similarity /= target.OwnInformation;
    }
    if (!std::isfinite(result.Similarity))
    {
      result.Problem = "too little of the aligned atlas overlaps the image";
      return result;
    }
    const Image::Pointer image =
      Resample<Image, itk::LinearInterpolateImageFunction<Image, double>>(moving, fixed, transform);
    const LabelImage::Pointer labels = LabelResampling::Resample(
      ToItk<LabelImage>(atlasLabels, atlasImage.Geometry), fixed, transform);
    result.Image = FromItk<float>(*image);
    result.Labels = FromItk<std::int32_t>(*labels);
    result.Aligned = true;
  }
  catch (const itk::MemoryAllocationError &)
  {
    throw std::bad_alloc();
  }
  catch (const itk::ExceptionObject &error)
  {
    result.Problem = Flat(fixed) || Flat(moving)
                       ? "the image holds too little structure to align to"
                       : PoorMatchProblem(error.GetDescription());
    if (result.Problem.empty())
    {
      throw EngineError("the registration failed inside ITK: " +
                        LibraryTextAsLine(error.GetDescription()));
    }
  }
  return result;
}

void AtlasRegistration::LeaveOutPoorMatches(const Settings &settings, std::vector<Result> &results)
{
  double best = 0.0;
  for (const Result &result : results)
  {
    if (result.Aligned)
    {
      best = std::max(best, result.Similarity);
    }
  }
  for (Result &result : results)
  {
    if (result.Aligned &&
        !(result.Similarity > 0.0 && result.Similarity >= settings.LeastSimilarity * best))
    {
      result = Result{ {},
                       {},
                       result.Similarity,
                       result.VolumeScale,
                       false,
                       "the similarity reached is too low beside the best atlas's" };
    }
  }
}

} // namespace quilor
