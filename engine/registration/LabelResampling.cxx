// Labels onto a target's grid by nearest neighbour, per-label linear arg-max or ITK's label Gaussian.

#include "LabelResampling.h"

#include <itkInterpolateImageFunction.h>
#include <itkLabelImageGaussianInterpolateImageFunction.h>
#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>

#include <array>
#include <cmath>

namespace quilor
{

namespace
{

using LabelImage = LabelResampling::LabelImage;

// ITK interpolator of label images: per-label trilinear weights over the
// eight voxels around a point, the heaviest label returned.
class LabelLinearInterpolate : public itk::InterpolateImageFunction<LabelImage, double>
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(LabelLinearInterpolate);
  using Self = LabelLinearInterpolate;
  using Superclass = itk::InterpolateImageFunction<LabelImage, double>;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);
  itkTypeMacro(LabelLinearInterpolate, InterpolateImageFunction);

  SizeType GetRadius() const override
  {
    SizeType radius;
    radius.Fill(1);
    return radius;
  }

  // Returns the label of largest summed weight at index; voxels outside the
  // image count as label 0.
  OutputType EvaluateAtContinuousIndex(const ContinuousIndexType &index) const override
  {
    const LabelImage *image = this->GetInputImage();
    IndexType base;
    std::array<double, 3> fraction;
    for (unsigned axis = 0; axis < 3; ++axis)
    {
      const double below = std::floor(index[axis]);
      base[axis] = static_cast<itk::IndexValueType>(below);
      fraction[axis] = index[axis] - below;
    }
    std::array<std::int32_t, 8> labels;
    std::array<double, 8> weights;
    int distinct = 0;
    int nearest = 0;
    double nearestWeight = -1.0;
    for (int corner = 0; corner < 8; ++corner)
    {
      IndexType at = base;
      double weight = 1.0;
      for (unsigned axis = 0; axis < 3; ++axis)
      {
        const bool upper = (corner >> axis) & 1;
        at[axis] += upper;
        weight *= upper ? fraction[axis] : 1.0 - fraction[axis];
      }
      const std::int32_t label = this->IsInsideBuffer(at) ? image->GetPixel(at) : 0;
      int slot = 0;
      while (slot < distinct && labels[slot] != label)
        ++slot;
      if (slot == distinct)
      {
        labels[distinct] = label;
        weights[distinct++] = 0.0;
      }
      weights[slot] += weight;
      if (weight > nearestWeight)
      {
        nearestWeight = weight;
        nearest = slot;
      }
    }
    int best = nearest;
    for (int slot = 0; slot < distinct; ++slot)
    {
      if (weights[slot] > weights[best])
        best = slot;
    }
    return labels[best];
  }

protected:
  LabelLinearInterpolate() = default;
  ~LabelLinearInterpolate() override = default;
};

itk::InterpolateImageFunction<LabelImage, double>::Pointer
MakeInterpolator(LabelResampling::Interpolation interpolation, const LabelImage &labels)
{
  switch (interpolation)
  {
  case LabelResampling::Interpolation::Nearest:
    return itk::NearestNeighborInterpolateImageFunction<LabelImage, double>::New().GetPointer();
  case LabelResampling::Interpolation::Gaussian:
  {
    using Gaussian = itk::LabelImageGaussianInterpolateImageFunction<LabelImage, double>;
    Gaussian::Pointer gaussian = Gaussian::New();
    Gaussian::ArrayType sigma;
    for (unsigned axis = 0; axis < 3; ++axis)
      sigma[axis] = labels.GetSpacing()[axis];
    gaussian->SetSigma(sigma);
    gaussian->SetAlpha(2.0);
    return gaussian.GetPointer();
  }
  case LabelResampling::Interpolation::Linear:
    break;
  }
  return LabelLinearInterpolate::New().GetPointer();
}

} // namespace

LabelResampling::LabelImage::Pointer LabelResampling::Resample(const LabelImage *labels,
                                                               const itk::ImageBase<3> *reference,
                                                               const Transform *transform,
                                                               Interpolation interpolation)
{
  using Filter = itk::ResampleImageFilter<LabelImage, LabelImage, double>;
  Filter::Pointer filter = Filter::New();
  filter->SetInput(labels);
  filter->SetTransform(transform);
  filter->SetInterpolator(MakeInterpolator(interpolation, *labels));
  filter->SetOutputParametersFromImage(reference);
  filter->SetDefaultPixelValue(0);
  filter->Update();
  return filter->GetOutput();
}

} // namespace quilor
