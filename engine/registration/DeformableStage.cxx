// The deformable stage: ITK's symmetric normalisation over a pyramid of displacement field grids.

#include "DeformableStage.h"

#include <itkDisplacementFieldTransform.h>
#include <itkDisplacementFieldTransformParametersAdaptor.h>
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

constexpr unsigned kLevels = 3;
// Iterations at each level, coarsest first.
constexpr unsigned kIterations[kLevels] = { 40, 20, 10 };
// Largest step of the field per iteration, in voxels of the level's grid,
// and the variance (voxels squared) of the Gaussian that smooths each update.
constexpr double kLearningRate = 0.25;
constexpr double kUpdateVariance = 3.0;

// Returns the shrink factors of fixed along every axis at each level: the
// finest makes the grid's spacing about kFinestFieldSpacing (never below
// the voxel), each coarser doubles it, while the coarsest keeps at least 8
// voxels along every axis.
std::vector<Registration::ShrinkFactorsPerDimensionContainerType> ShrinkFactors(const Image &fixed)
{
  const Image::SizeType size = fixed.GetLargestPossibleRegion().GetSize();
  std::vector<Registration::ShrinkFactorsPerDimensionContainerType> levels;
  for (unsigned level = 0; level < kLevels; ++level)
  {
    const unsigned coarsening = 1u << (kLevels - 1 - level);
    Registration::ShrinkFactorsPerDimensionContainerType factors;
    bool fits = true;
    for (unsigned axis = 0; axis < 3; ++axis)
    {
      const double finest =
        std::max(1.0, std::round(DeformableStage::kFinestFieldSpacing / fixed.GetSpacing()[axis]));
      factors[axis] = static_cast<unsigned>(finest) * coarsening;
      fits = fits && size[axis] / factors[axis] >= 8;
    }
    if (fits || level == kLevels - 1)
      levels.push_back(factors);
  }
  return levels;
}


} // namespace

DeformableStage::Transform::Pointer DeformableStage::Register(const Metric::Pointer &metric,
                                                              const Image::Pointer &fixed,
                                                              const Image::Pointer &moving,
                                                              const Transform *affine,
                                                              int mostIterations)
{
  const std::vector<Registration::ShrinkFactorsPerDimensionContainerType> shrink =
    ShrinkFactors(*fixed);
  const unsigned levels = static_cast<unsigned>(shrink.size());

  Registration::Pointer registration = Registration::New();
  registration->SetFixedImage(fixed);
  registration->SetMovingImage(moving);
  registration->SetMetric(metric);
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
    iterations[level] = std::min<unsigned>(kIterations[kLevels - levels + level],
                                           static_cast<unsigned>(std::max(1, mostIterations)));
    using Shrinker = itk::ShrinkImageFilter<Image, Image>;
    Shrinker::Pointer shrinker = Shrinker::New();
    shrinker->SetShrinkFactors(shrink[level]);
    shrinker->SetInput(fixed);
    shrinker->UpdateOutputInformation();
    const Image *grid = shrinker->GetOutput();
    using Adaptor = itk::DisplacementFieldTransformParametersAdaptor<FieldTransform>;
    Adaptor::Pointer adaptor = Adaptor::New();
    adaptor->SetRequiredSpacing(grid->GetSpacing());
    adaptor->SetRequiredSize(grid->GetLargestPossibleRegion().GetSize());
    adaptor->SetRequiredDirection(grid->GetDirection());
    adaptor->SetRequiredOrigin(grid->GetOrigin());
    adaptor->SetTransform(field);
    adaptors.push_back(adaptor.GetPointer());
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
  registration->SetConvergenceThreshold(1e-6);
  registration->SetConvergenceWindowSize(10);
  registration->SetGaussianSmoothingVarianceForTheUpdateField(kUpdateVariance);
  registration->SetGaussianSmoothingVarianceForTheTotalField(0.0);
  registration->SetInitialTransform(field);
  registration->InPlaceOn();
  registration->Update();
  return registration->GetModifiableTransform();
}

} // namespace quilor
