// The elastix pipeline of the engine benchmarks: images to MetaImage files,
// elastix's standard affine and B-spline stages, transformix for the labels.
#include "ElastixPipeline.h"

#include "ChildProcess.h"
#include "EngineError.h"
#include "ItkVolume.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkMetaImageIO.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace quilor
{

namespace
{

using Image = itk::Image<float, 3>;
using LabelImage = itk::Image<std::int32_t, 3>;

// The standard two-stage elastix set: affine, then B-spline, both by Mattes
// mutual information over four resolutions with random samples.
const char kElastixAffine[] = R"((Transform "AffineTransform")
(Registration "MultiResolutionRegistration")
(Metric "AdvancedMattesMutualInformation")
(NumberOfHistogramBins 32)
(Optimizer "AdaptiveStochasticGradientDescent")
(MaximumNumberOfIterations 250)
(NumberOfResolutions 4)
(FixedImagePyramid "FixedSmoothingImagePyramid")
(MovingImagePyramid "MovingSmoothingImagePyramid")
(ImageSampler "RandomCoordinate")
(NumberOfSpatialSamples 2048)
(NewSamplesEveryIteration "true")
(Interpolator "BSplineInterpolator")
(BSplineInterpolationOrder 1)
(ResampleInterpolator "FinalBSplineInterpolator")
(FinalBSplineInterpolationOrder 1)
(Resampler "DefaultResampler")
(AutomaticTransformInitialization "true")
(AutomaticTransformInitializationMethod "CenterOfGravity")
(AutomaticScalesEstimation "true")
(HowToCombineTransforms "Compose")
(FixedInternalImagePixelType "float")
(MovingInternalImagePixelType "float")
(DefaultPixelValue 0)
(WriteResultImage "false")
(ResultImageFormat "mha")
)";
const char kElastixBSpline[] = R"((Transform "BSplineTransform")
(Registration "MultiResolutionRegistration")
(Metric "AdvancedMattesMutualInformation")
(NumberOfHistogramBins 32)
(Optimizer "AdaptiveStochasticGradientDescent")
(MaximumNumberOfIterations 250)
(NumberOfResolutions 4)
(FinalGridSpacingInPhysicalUnits 16)
(FixedImagePyramid "FixedSmoothingImagePyramid")
(MovingImagePyramid "MovingSmoothingImagePyramid")
(ImageSampler "RandomCoordinate")
(NumberOfSpatialSamples 2048)
(NewSamplesEveryIteration "true")
(Interpolator "BSplineInterpolator")
(BSplineInterpolationOrder 1)
(ResampleInterpolator "FinalBSplineInterpolator")
(FinalBSplineInterpolationOrder 1)
(Resampler "DefaultResampler")
(HowToCombineTransforms "Compose")
(FixedInternalImagePixelType "float")
(MovingInternalImagePixelType "float")
(DefaultPixelValue 0)
(WriteResultImage "true")
(ResultImagePixelType "float")
(ResultImageFormat "mha")
)";

template <typename ItkImage>
void WriteItkImage(const typename ItkImage::Pointer &image, const std::string &path)
{
  using Writer = itk::ImageFileWriter<ItkImage>;
  typename Writer::Pointer writer = Writer::New();
  writer->SetInput(image);
  writer->SetImageIO(itk::MetaImageIO::New());
  writer->SetFileName(path);
  writer->Update();
}

template <typename ItkImage> typename ItkImage::Pointer ReadItkImage(const std::string &path)
{
  using Reader = itk::ImageFileReader<ItkImage>;
  typename Reader::Pointer reader = Reader::New();
  reader->SetImageIO(itk::MetaImageIO::New());
  reader->SetFileName(path);
  reader->Update();
  return reader->GetOutput();
}

void WriteText(const std::string &path, const std::string &text)
{
  std::ofstream(path) << text;
}

} // namespace

bool ElastixPipeline::Available()
{
  return !process::ChildProcess::FindOnPath("elastix").empty() &&
         !process::ChildProcess::FindOnPath("transformix").empty();
}

void ElastixPipeline::WriteImage(const Volume<float> &volume, const ImageGeometry &geometry,
                                 const std::string &path)
{
  WriteItkImage<Image>(ToItk<Image>(volume, geometry), path);
}

void ElastixPipeline::WriteLabels(const Volume<std::int32_t> &volume, const ImageGeometry &geometry,
                                  const std::string &path)
{
  WriteItkImage<LabelImage>(ToItk<LabelImage>(volume, geometry), path);
}

std::vector<ElastixPipeline::Aligned> ElastixPipeline::AlignAll(const std::vector<Pair> &pairs,
                                                                unsigned concurrent,
                                                                unsigned elastixThreads,
                                                                unsigned threads)
{
  namespace fs = std::filesystem;
  auto quoted = [](const std::string &text) {
    if (text.find('\'') != std::string::npos)
      throw EngineError(text + ": a path with a single quote cannot be handed to elastix here.");
    return "'" + text + "'";
  };
  // Each pair's chain as a script of its own, run concurrent at a time by
  // one child from this thread (ITK's thread pool forbids forking from the
  // threads of a loop): elastix, then the same transform with
  // nearest-neighbour resampling for the labels.
  std::string list;
  for (const Pair &pair : pairs)
  {
    fs::create_directories(pair.Folder + "/labels");
    WriteText(pair.Folder + "/affine.txt", kElastixAffine);
    WriteText(pair.Folder + "/bspline.txt", kElastixBSpline);
    const std::string f = quoted(pair.Folder);
    WriteText(pair.Folder + "/run.sh",
              "date +%s.%N >" + f + "/started &&\n" + "elastix -f " + quoted(pair.Fixed) + " -m " +
                quoted(pair.Image) + " -p " + f + "/affine.txt -p " + f + "/bspline.txt -out " + f +
                " -threads " + std::to_string(elastixThreads) + " >" + f +
                "/elastix.out 2>&1 &&\n" +
                "sed -e 's/(FinalBSplineInterpolationOrder 1)/(FinalBSplineInterpolationOrder 0)/' "
                "-e 's/(ResultImagePixelType \"float\")/(ResultImagePixelType \"int\")/' " +
                f + "/TransformParameters.1.txt >" + f + "/labels.txt &&\n" + "transformix -in " +
                quoted(pair.Labels) + " -tp " + f + "/labels.txt -out " + f + "/labels -threads " +
                std::to_string(threads) + " >" + f + "/transformix.out 2>&1 &&\n" +
                "date +%s.%N >" + f + "/ended\n");
    list += pair.Folder + "/run.sh\n";
  }
  std::vector<Aligned> out(pairs.size());
  if (pairs.empty())
    return out;
  const std::string listPath = pairs.front().Folder + "/../elastix-pairs.txt";
  WriteText(listPath, list);
  process::ChildProcess::Capture(
    "xargs",
    { "-a", listPath, "-d", "\n", "-P", std::to_string(std::max(1u, concurrent)), "-n", "1", "sh" },
    36000);
  for (std::size_t i = 0; i < pairs.size(); ++i)
  {
    const std::string image = pairs[i].Folder + "/result.1.mha";
    const std::string labels = pairs[i].Folder + "/labels/result.mha";
    if (!fs::exists(image) || !fs::exists(labels))
      continue;
    out[i].Image = FromItk<float>(*ReadItkImage<Image>(image));
    out[i].Labels = FromItk<std::int32_t>(*ReadItkImage<LabelImage>(labels));
    out[i].Ok = true;
    double started = 0.0, ended = 0.0;
    std::ifstream(pairs[i].Folder + "/started") >> started;
    std::ifstream(pairs[i].Folder + "/ended") >> ended;
    out[i].Seconds = ended - started;
  }
  return out;
}

} // namespace quilor
