// Affine and deformable registration of an atlas to a target with ITK's
// registration framework, and resampling onto the target's grid.

#include "AtlasRegistration.h"

#include "DeformableStage.h"
#include "EngineError.h"
#include "IntensityRange.h"
#include "ItkVolume.h"
#include "LabelResampling.h"
#include "LibraryText.h"

#include <itkAffineTransform.h>
#include <itkCenteredTransformInitializer.h>
#include <itkCompositeTransform.h>
#include <itkConjugateGradientLineSearchOptimizerv4.h>
#include <itkCorrelationImageToImageMetricv4.h>
#include <itkImage.h>
#include <itkImageRegistrationMethodv4.h>
#include <itkLinearInterpolateImageFunction.h>
#include <itkMattesMutualInformationImageToImageMetricv4.h>
#include <itkMultiThreaderBase.h>
#include <itkRegistrationParameterScalesFromPhysicalShift.h>
#include <itkResampleImageFilter.h>

#include <algorithm>
#include <cmath>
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

// Voxels of the target sampled by the metric while optimising: about
// kAffineSamples of them, but at least kLeastAffineShare of the image.
constexpr double kAffineSamples = 50000.0;
constexpr double kLeastAffineShare = 0.05;
constexpr int kSamplingSeed = 121;
// Mutual information of a target with itself, in nats, below which it holds
// nothing to align to.
constexpr double kLeastOwnInformation = 1e-3;

// Returns the intensities of volume, clamped to their IntensityRange so that a
// few outliers do not stretch the metric's histogram, as an ITK image.
Image::Pointer ToItkClamped(const Volume<float> &volume, const ImageGeometry &geometry)
{
  Image::Pointer image = ToItk<Image>(volume, geometry);
  std::vector<float> values = volume.Values();
  const IntensityRange range = IntensityRange::Of(values);
  float *voxel = image->GetBufferPointer();
  std::transform(voxel, voxel + volume.VoxelCount(), voxel,
                 [&](float value) { return range.Clamp(value); });
  return image;
}

Metric::Pointer MakeMetric(AtlasRegistration::Metric kind)
{
  if (kind == AtlasRegistration::Metric::Correlation)
  {
    return itk::CorrelationImageToImageMetricv4<Image, Image>::New().GetPointer();
  }
  auto metric = itk::MattesMutualInformationImageToImageMetricv4<Image, Image>::New();
  metric->SetNumberOfHistogramBins(32);
  return metric.GetPointer();
}

// Gives registration levels pyramid levels, each shrunk by half the one
// before it and smoothed in proportion, and a metric that samples about
// samples voxels of the target, but at least leastShare of them.
template <typename Registration>
void SetPyramid(Registration &registration, int levels, double samples, double leastShare)
{
  typename Registration::ShrinkFactorsArrayType shrink;
  typename Registration::SmoothingSigmasArrayType sigmas;
  shrink.SetSize(static_cast<unsigned>(levels));
  sigmas.SetSize(static_cast<unsigned>(levels));
  for (int level = 0; level < levels; ++level)
  {
    shrink[level] = 1u << (levels - 1 - level);
    sigmas[level] = 0.5 * (shrink[level] - 1);
  }
  registration.SetNumberOfLevels(static_cast<unsigned>(levels));
  registration.SetShrinkFactorsPerLevel(shrink);
  registration.SetSmoothingSigmasPerLevel(sigmas);
  registration.SetSmoothingSigmasAreSpecifiedInPhysicalUnits(false);
  registration.SetMetricSamplingStrategy(Registration::MetricSamplingStrategyEnum::RANDOM);
  const double voxels = static_cast<double>(
    registration.GetFixedImage()->GetLargestPossibleRegion().GetNumberOfPixels());
  registration.SetMetricSamplingPercentage(std::clamp(samples / voxels, leastShare, 1.0));
  registration.MetricSamplingReinitializeSeed(kSamplingSeed);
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

AffineTransform::Pointer RegisterAffine(const AtlasRegistration::Settings &settings,
                                        const Image::Pointer &fixed, const Image::Pointer &moving)
{
  AffineTransform::Pointer affine = AffineTransform::New();
  using Initializer = itk::CenteredTransformInitializer<AffineTransform, Image, Image>;
  Initializer::Pointer initializer = Initializer::New();
  initializer->SetTransform(affine);
  initializer->SetFixedImage(fixed);
  initializer->SetMovingImage(moving);
  initializer->MomentsOn();
  initializer->InitializeTransform();

  using Registration = itk::ImageRegistrationMethodv4<Image, Image, AffineTransform>;
  Registration::Pointer registration = Registration::New();
  const Metric::Pointer metric = MakeMetric(settings.Similarity);
  using Optimizer = itk::ConjugateGradientLineSearchOptimizerv4Template<double>;
  Optimizer::Pointer optimizer = Optimizer::New();
  using Scales = itk::RegistrationParameterScalesFromPhysicalShift<Metric>;
  Scales::Pointer scales = Scales::New();
  scales->SetMetric(metric);
  scales->SetTransformForward(true);
  optimizer->SetScalesEstimator(scales);
  optimizer->SetDoEstimateLearningRateOnce(true);
  optimizer->SetDoEstimateLearningRateAtEachIteration(false);
  optimizer->SetLowerLimit(0);
  optimizer->SetUpperLimit(2);
  optimizer->SetEpsilon(0.2);
  optimizer->SetNumberOfIterations(static_cast<itk::SizeValueType>(settings.Iterations));
  optimizer->SetMinimumConvergenceValue(1e-6);
  optimizer->SetConvergenceWindowSize(10);

  registration->SetFixedImage(fixed);
  registration->SetMovingImage(moving);
  registration->SetMetric(metric);
  registration->SetOptimizer(optimizer);
  registration->SetInitialTransform(affine);
  registration->InPlaceOn();
  SetPyramid(*registration, FittingLevels(*fixed, settings.Levels), kAffineSamples,
             kLeastAffineShare);
  registration->Update();
  return affine;
}

// Returns the similarity of moving under transform to fixed over every voxel
// of fixed, larger for a better match; minus infinity when too few voxels
// overlap.
double Similarity(AtlasRegistration::Metric kind, const Image::Pointer &fixed,
                  const Image::Pointer &moving, CompositeTransform *transform)
{
  const Metric::Pointer metric = MakeMetric(kind);
  metric->SetFixedImage(fixed);
  metric->SetMovingImage(moving);
  metric->SetMovingTransform(transform);
  metric->Initialize();
  const double value = metric->GetValue();
  const itk::SizeValueType valid = metric->GetNumberOfValidPoints();
  const itk::SizeValueType all = fixed->GetLargestPossibleRegion().GetNumberOfPixels();
  if (!std::isfinite(value) || valid < all / 4)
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

double AtlasRegistration::DefaultLeastSimilarity(Metric metric)
{
  // On the demo study, atlases aligned well keep 0.6 or more of the target's
  // own mutual information; registrations that end in a wrong pose (a head
  // turned by 30 to 180 degrees) keep at most 0.39 at 2 mm, 0.52 at 8 mm.
  return metric == Metric::Correlation ? 0.2 : 0.5;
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

AtlasRegistration::Result AtlasRegistration::Register(const Settings &settings,
                                                      const Placed<float> &target,
                                                      const Placed<float> &atlasImage,
                                                      const Volume<std::int32_t> &atlasLabels)
{
  static const bool quiet = [] {
    itk::Object::GlobalWarningDisplayOff();
    return true;
  }();
  (void)quiet;
  Result result;
  Image::Pointer fixed;
  Image::Pointer moving;
  try
  {
    fixed = ToItkClamped(target.Voxels, target.Geometry);
    moving = ToItkClamped(atlasImage.Voxels, atlasImage.Geometry);
    CompositeTransform::Pointer transform = CompositeTransform::New();
    if (settings.Stages != Mode::None)
    {
      const AffineTransform::Pointer affine = RegisterAffine(settings, fixed, moving);
      transform->AddTransform(affine);
      if (settings.Stages == Mode::AffineDeformable)
      {
        transform->AddTransform(
          DeformableStage::Register(MakeMetric(settings.Similarity), fixed, moving, affine,
                                    settings.Iterations));
      }
    }
    else
    {
      transform->AddTransform(AffineTransform::New());
    }
    result.Similarity = Similarity(settings.Similarity, fixed, moving, transform);
    if (settings.Similarity == Metric::MutualInformation && std::isfinite(result.Similarity))
    {
      CompositeTransform::Pointer identity = CompositeTransform::New();
      identity->AddTransform(AffineTransform::New());
      const double own = Similarity(settings.Similarity, fixed, fixed, identity);
      if (!(own > kLeastOwnInformation))
      {
        result.Problem = "the image holds too little structure to align to";
        return result;
      }
      result.Similarity /= own;
    }
    if (!(result.Similarity >= settings.LeastSimilarity))
    {
      result.Problem = std::isfinite(result.Similarity)
                         ? "the similarity reached is too low"
                         : "too little of the aligned atlas overlaps the image";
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

} // namespace quilor
