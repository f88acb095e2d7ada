// The deformable stage: ITK's symmetric normalisation over a pyramid of displacement field grids.

#include "DeformableStage.h"

#include <itkDisplacementFieldTransform.h>
#include <itkDisplacementFieldTransformParametersAdaptor.h>
#include <itkRegionOfInterestImageFilter.h>
#include <itkShrinkImageFilter.h>
#include <itkSyNImageRegistrationMethod.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quilor
{

namespace
{

using Image = DeformableStage::Image;
using FieldTransform = itk::DisplacementFieldTransform<double, 3>;
using Field = FieldTransform::DisplacementFieldType;
using Registration = itk::SyNImageRegistrationMethod<Image, Image, FieldTransform>;

// Largest step of the field per iteration, in voxels of the level's grid,
// and the variance (voxels squared) of the Gaussian that smooths each update.
constexpr double kLearningRate = 0.25;
constexpr double kUpdateVariance = 3.0;
constexpr int kSamplingSeed = 121;

// Returns the shrink factors of fixed along every axis at each of levels
// levels, coarsest first: the finest makes the grid's spacing about
// finestSpacing (never below the voxel), each coarser doubles it, and a
// coarser level that would keep fewer than 8 voxels along an axis is left
// out (the finest never is).
std::vector<Registration::ShrinkFactorsPerDimensionContainerType>
ShrinkFactors(const Image &fixed, double finestSpacing, unsigned levels)
{
  const Image::SizeType size = fixed.GetLargestPossibleRegion().GetSize();
  // The shrink factors are worked out for each level independently, coarsest first, and only the
  // levels that fit are kept, so the result may hold fewer than levels entries.
  std::vector<Registration::ShrinkFactorsPerDimensionContainerType> factorsPerLevel;
  for (unsigned level = 0; level < levels; ++level)
  {
    // Coarsening doubles per level from the finest: with 3 levels it is 4, 2, then 1.
    const unsigned coarsening = 1u << (levels - 1 - level);
    Registration::ShrinkFactorsPerDimensionContainerType factors;
    bool fits = true;
    for (unsigned axis = 0; axis < 3; ++axis)
    {
      // The spacing is rounded to a whole voxel count: 4 mm on 1.5 mm voxels gives round(2.67) =
      // 3, and on 5 mm voxels round(0.8) = 0 is raised to 1.
      const double finest = std::max(1.0, std::round(finestSpacing / fixed.GetSpacing()[axis]));
      factors[axis] = static_cast<unsigned>(finest) * coarsening;
      // Integer division: with 4 mm asked of 2 mm voxels and 2 levels, the coarsest factor is 4,
      // and an axis of 20 voxels keeps 5, below 8, so that level is dropped.
      fits = fits && size[axis] / factors[axis] >= 8;
    }
    // The finest level is pushed even when it does not fit, so at least one level always comes
    // back.
    if (fits || level == levels - 1)
      factorsPerLevel.push_back(factors);
  }
  return factorsPerLevel;
}

} // namespace

DeformableStage::Transform::Pointer
DeformableStage::Register(const AtlasRegistration::FieldSettings &settings,
                          const Metric::Pointer &metric, const Image::Pointer &whole,
                          const Image::RegionType &region, const Image::Pointer &moving,
                          const Transform *affine, int mostIterations)
{
  using Crop = itk::RegionOfInterestImageFilter<Image, Image>;
  // The field is laid over the given region of the whole image only. The cropped image, not the
  // whole one, defines the grids.
  Crop::Pointer crop = Crop::New();
  crop->SetInput(whole);
  crop->SetRegionOfInterest(region);
  crop->Update();
  const Image::Pointer fixed = crop->GetOutput();
  // An empty Iterations still asks for one level.
  const unsigned wanted =
    static_cast<unsigned>(std::max<std::size_t>(1, settings.Iterations.size()));
  const std::vector<Registration::ShrinkFactorsPerDimensionContainerType> shrink =
    ShrinkFactors(*fixed, settings.FinestSpacing, wanted);
  // This can be fewer than wanted when coarse levels were dropped for being too small.
  const unsigned levels = static_cast<unsigned>(shrink.size());

  Registration::Pointer registration = Registration::New();
  registration->SetFixedImage(fixed);
  registration->SetMovingImage(moving);
  registration->SetMetric(metric);
  // The optimised field acts on top of the affine transform, which is not changed here.
  registration->SetMovingInitialTransform(affine);
  registration->SetNumberOfLevels(levels);
  Registration::SmoothingSigmasArrayType sigmas(levels);
  Registration::NumberOfIterationsArrayType iterations(levels);
  Registration::TransformParametersAdaptorsContainerType adaptors;
  FieldTransform::Pointer field = FieldTransform::New();
  for (unsigned level = 0; level < levels; ++level)
  {
    registration->SetShrinkFactorsPerDimension(level, shrink[level]);
    sigmas[level] = 0.5 * (*std::max_element(shrink[level].begin(), shrink[level].end()) - 1);
    // The dropped levels are always the coarsest, so the settings are indexed from their finest
    // end. With {20, 10} and one level dropped, the single level runs 10.
    const int planned = settings.Iterations.empty() ? 1
                                                    : settings.Iterations[wanted - levels + level];
    // The iteration count is capped by mostIterations but kept at 1 or more.
    iterations[level] = static_cast<unsigned>(std::max(1, std::min(planned, mostIterations)));
    using Shrinker = itk::ShrinkImageFilter<Image, Image>;
    Shrinker::Pointer shrinker = Shrinker::New();
    shrinker->SetShrinkFactors(shrink[level]);
    shrinker->SetInput(fixed);
    // Only the shrunk grid's geometry is needed to size the field, so no pixels are computed.
    shrinker->UpdateOutputInformation();
    const Image *grid = shrinker->GetOutput();
    using Adaptor = itk::DisplacementFieldTransformParametersAdaptor<FieldTransform>;
    Adaptor::Pointer adaptor = Adaptor::New();
    // Each adaptor resamples the field onto that level's grid when the level starts.
    adaptor->SetRequiredSpacing(grid->GetSpacing());
    adaptor->SetRequiredSize(grid->GetLargestPossibleRegion().GetSize());
    adaptor->SetRequiredDirection(grid->GetDirection());
    adaptor->SetRequiredOrigin(grid->GetOrigin());
    adaptor->SetTransform(field);
    adaptors.push_back(adaptor.GetPointer());
    // The starting field is a zero displacement on the coarsest grid.
    if (level == 0)
    {
      Field::Pointer zero = Field::New();
      zero->CopyInformation(grid);
      zero->SetRegions(grid->GetLargestPossibleRegion().GetSize());
      zero->Allocate();
      zero->FillBuffer(Field::PixelType(0.0));
      field->SetDisplacementField(zero);
    }
  }
  registration->SetSmoothingSigmasPerLevel(sigmas);
  registration->SetSmoothingSigmasAreSpecifiedInPhysicalUnits(false);
  registration->SetNumberOfIterationsPerLevel(iterations);
  registration->SetTransformParametersAdaptorsPerLevel(adaptors);
  registration->SetLearningRate(kLearningRate);
  registration->SetConvergenceThreshold(settings.ConvergenceThreshold);
  registration->SetConvergenceWindowSize(
    static_cast<itk::SizeValueType>(std::max(1, settings.ConvergenceWindow)));
  // At 1 or above, the metric uses every voxel.
  if (settings.Sampling < 1.0)
  {
    registration->SetMetricSamplingStrategy(Registration::MetricSamplingStrategyEnum::REGULAR);
    // The clamp keeps a zero or negative share from reaching the library.
    registration->SetMetricSamplingPercentage(std::clamp(settings.Sampling, 1e-6, 1.0));
    // A fixed seed keeps the sample points the same from run to run.
    registration->MetricSamplingReinitializeSeed(kSamplingSeed);
  }
  registration->SetGaussianSmoothingVarianceForTheUpdateField(kUpdateVariance);
  // A variance of 0 leaves the accumulated field unsmoothed; only each update is smoothed.
  registration->SetGaussianSmoothingVarianceForTheTotalField(0.0);
  registration->SetInitialTransform(field);
  // With InPlace, the output transform is the field object passed in, grafted rather than copied.
  registration->InPlaceOn();
  registration->Update();
  return registration->GetModifiableTransform();
}

} // namespace quilor
