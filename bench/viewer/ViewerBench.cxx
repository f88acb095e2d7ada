// The result viewer on a 1 mm brain-sized study: opening a segmentation
// with its image and drawing the three views, beside reading the two files
// alone with the engine's reader; then moving one slice (the cursor moves in
// every view, so the three are redrawn with the cursor line and the
// titles), and dragging the intensity window (three views redrawn).
//
// Usage: quilor_viewer_bench [runs] [moves]
//
// Writes a 181 x 217 x 181 int16 image and a uint8 segmentation of 116
// labels (1 mm voxels) into a temporary study. Prints the median of the
// runs of each, the ratio of opening to reading, and the median and the
// slowest slice move and window drag step.

#include "AnalyzeImage.h"
#include "NiftiImagePointer.h"
#include "TkSession.h"
#include "vtkKWApplication.h"
#include "vtkKWSegmentationViewer.h"
#include "vtkKWSliceView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MillisecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Writes a 181 x 217 x 181 pair of 1 mm voxels: a bright ellipsoid with
// noise-like texture, or its segmentation into 116 slabs and shells.
void WriteVolume(const std::string &header, int datatype)
{
  int dims[8] = { 3, 181, 217, 181, 1, 1, 1, 1 };
  quilor::NiftiImagePointer image(nifti_make_new_nim(dims, datatype, 1));
  image->nifti_type = NIFTI_FTYPE_ANALYZE;
  image->dx = image->dy = image->dz = 1;
  image->pixdim[1] = image->pixdim[2] = image->pixdim[3] = 1;
  std::size_t n = 0;
  for (int z = 0; z < 181; ++z)
    for (int y = 0; y < 217; ++y)
      for (int x = 0; x < 181; ++x, ++n)
      {
        const double dx = (x - 90) / 75.0, dy = (y - 108) / 95.0, dz = (z - 90) / 70.0;
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (datatype == DT_INT16)
        {
          const double texture = 60 * std::sin(x * 0.7) * std::cos(y * 0.45 + z * 0.3);
          static_cast<std::int16_t *>(image->data)[n] =
            static_cast<std::int16_t>(r < 1 ? 600 + 300 * r + texture : 20 + texture / 4);
        }
        else
        {
          static_cast<std::uint8_t *>(image->data)[n] = static_cast<std::uint8_t>(
            r < 1 ? 1 + (static_cast<int>(r * 4) * 29 + (x * 29) / 181) % 116 : 0);
        }
      }
  nifti_set_filenames(image.get(), header.substr(0, header.size() - 4).c_str(), 0, 1);
  nifti_image_write(image.get());
}

} // namespace

int main(int argc, char **argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int moves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;

  char rootName[] = "/tmp/quilor-viewer-bench-XXXXXX";
  if (!mkdtemp(rootName))
  {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = rootName;
  const std::string imageHeader = root + "/01_cbq_000.hdr";
  const std::string segmentationHeader = root + "/01_seg_000.hdr";
  WriteVolume(imageHeader, DT_INT16);
  WriteVolume(segmentationHeader, DT_UINT8);

  Tcl_Interp *interp = StartTk("quilor_viewer_bench", std::cerr);
  if (!interp)
  {
    std::filesystem::remove_all(root);
    return 1;
  }
  vtkKWApplication *app = vtkKWApplication::New();
  EvalIn(interp, "wm withdraw .");

  std::vector<double> reads, opens, slices, windows;
  std::size_t voxels = 0;
  // The first of each warms the file cache and is left out when there are
  // more runs.
  for (int run = 0; run <= runs; ++run)
  {
    const auto start = Clock::now();
    const quilor::AnalyzeImage image = quilor::AnalyzeImage::Open(imageHeader);
    const quilor::AnalyzeImage labels = quilor::AnalyzeImage::Open(segmentationHeader);
    const quilor::Volume<float> intensities = image.ReadIntensities();
    const quilor::Volume<std::int32_t> values = labels.ReadLabels();
    const double read = MillisecondsSince(start);
    voxels = intensities.VoxelCount() + values.VoxelCount();
    if (run > 0)
    {
      reads.push_back(read);
    }
  }
  for (int run = 0; run <= runs; ++run)
  {
    const auto start = Clock::now();
    vtkKWSegmentationViewer *viewer = vtkKWSegmentationViewer::New();
    viewer->SetApplication(app);
    viewer->Create();
    const int loaded = viewer->LoadSegmentation(segmentationHeader.c_str());
    viewer->Display();
    EvalIn(interp, "update");
    const double open = MillisecondsSince(start);
    if (!loaded)
    {
      std::fprintf(stderr, "%s: %s\n", argv[0], viewer->GetMessageText());
      viewer->Delete();
      app->Delete();
      StopTk(interp, true);
      std::filesystem::remove_all(root);
      return 1;
    }
    if (run > 0)
    {
      opens.push_back(open);
    }
    if (run == runs)
    {
      vtkKWSliceView *axial = viewer->GetSliceView(0);
      for (int move = 0; move < moves; ++move)
      {
        const auto moveStart = Clock::now();
        axial->MoveSlice(move % 40 < 20 ? 1 : -1);
        EvalIn(interp, "update idletasks");
        slices.push_back(MillisecondsSince(moveStart));
      }
      axial->WindowLevelStartCallback(100, 100);
      for (int move = 0; move < moves; ++move)
      {
        const auto dragStart = Clock::now();
        axial->WindowLevelDragCallback(100 + move % 20, 100 - move % 20);
        EvalIn(interp, "update idletasks");
        windows.push_back(MillisecondsSince(dragStart));
      }
    }
    viewer->Delete();
    EvalIn(interp, "update");
  }

  const double read = Median(reads), open = Median(opens);
  std::printf("Result viewer: 181 x 217 x 181 image and segmentation, 1 mm, %zu voxels read, "
              "median of %d runs\n",
              voxels, runs);
  std::printf("  %-50s %9.2f ms\n", "engine reader, image and segmentation", read);
  std::printf("  %-50s %9.2f ms %7.2fx   aim: at most 1.5x\n", "viewer opened, three views drawn",
              open, open / read);
  std::printf("  %-50s %9.2f ms (slowest %.2f ms)   aim: under 30 ms\n",
              "one slice move, three views redrawn", Median(slices),
              *std::max_element(slices.begin(), slices.end()));
  std::printf("  %-50s %9.2f ms (slowest %.2f ms)   aim: under 30 ms\n",
              "one window drag step, three views redrawn", Median(windows),
              *std::max_element(windows.begin(), windows.end()));

  app->Delete();
  StopTk(interp, true);
  std::filesystem::remove_all(root);
  return 0;
}
