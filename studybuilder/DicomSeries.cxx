// A DICOM series read through ITK.

#include "DicomSeries.h"

#include "EngineError.h"
#include "LibraryText.h"
#include "SourceImage.h"

#include <itkGDCMImageIO.h>
#include <itkGDCMSeriesFileNames.h>
#include <itkImage.h>
#include <itkImageSeriesReader.h>

#include <cstring>

namespace quilor
{

namespace
{

/*
 * ReadAs --
 *   Returns the files of the series read into an image of voxel type T,
 *   stored as the NIfTI datatype, placed in the NIfTI world.
 */
template <typename T>
NiftiImagePointer ReadAs(const std::vector<std::string> &files, itk::GDCMImageIO *io,
                         int datatype)
{
  using ImageType = itk::Image<T, 3>;
  // The series reader stacks the files, in the order that GDCMSeriesFileNames gave them, into one
  // 3-D volume of voxel type T.
  auto reader = itk::ImageSeriesReader<ImageType>::New();
  reader->SetImageIO(io);
  reader->SetFileNames(files);
  reader->Update();
  const ImageType *volume = reader->GetOutput();
  const auto size = volume->GetLargestPossibleRegion().GetSize();

  // dims[0] is the dimension count; entries 1 to 3 take the ITK size (a 512×512×120 series gives
  // 3, 512, 512, 120) and the rest stay 1.
  int dims[8] = { 3, 1, 1, 1, 1, 1, 1, 1 };
  for (int axis = 0; axis < 3; ++axis)
  {
    dims[axis + 1] = static_cast<int>(size[axis]);
  }
  // The final argument asks for a voxel buffer to be made; a null result means the image could not
  // be made.
  NiftiImagePointer image(nifti_make_new_nim(dims, datatype, 1));
  if (!image)
  {
    throw EngineError("there is not enough memory for this image.");
  }
  // ITK's buffer and NIfTI's both run x fastest, so a flat copy keeps the voxel order; T must have
  // the size of datatype, as the switch in Read pairs them.
  std::memcpy(image->data, volume->GetBufferPointer(), image->nvox * sizeof(T));

  // DICOM's patient coordinates run to the left, the back and up; the
  // NIfTI world's to the right, the front and up.
  ImageGeometry geometry;
  for (int row = 0; row < 3; ++row)
  {
    // Rows 0 and 1, x and y, change sign and z is kept: a DICOM origin of (10, -20, 30) becomes
    // (-10, 20, 30). Negating those rows of Direction turns the axes the same way, and spacing is
    // unchanged.
    const double sign = row < 2 ? -1.0 : 1.0;
    geometry.Origin[row] = sign * volume->GetOrigin()[row];
    geometry.Spacing[row] = volume->GetSpacing()[row];
    for (int column = 0; column < 3; ++column)
    {
      geometry.Direction[row][column] = sign * volume->GetDirection()[row][column];
    }
  }
  SourceImage::SetPlacement(*image, geometry);
  return image;
}

} // namespace

NiftiImagePointer DicomSeries::Read(const std::string &folder)
{
  try
  {
    auto names = itk::GDCMSeriesFileNames::New();
    // With series details on, files are grouped by more tags than the series UID, so one folder
    // can show several series to be refused below.
    names->SetUseSeriesDetails(true);
    names->SetDirectory(folder);
    const std::vector<std::string> series = names->GetSeriesUIDs();
    if (series.empty())
    {
      throw EngineError(folder + ": the folder holds no DICOM series.");
    }
    if (series.size() > 1)
    {
      throw EngineError(folder + ": the folder holds " + std::to_string(series.size()) +
                        " DICOM series; give a folder of one series (each in a folder of "
                        "its own).");
    }
    // The first file's header decides the component type and count for the whole series.
    const std::vector<std::string> files = names->GetFileNames(series.front());
    auto io = itk::GDCMImageIO::New();
    io->SetFileName(files.front());
    io->ReadImageInformation();
    if (io->GetNumberOfComponents() != 1)
    {
      throw EngineError(folder + ": the series has " +
                        std::to_string(io->GetNumberOfComponents()) +
                        " components per voxel (colour?); the engine reads grey values.");
    }
    // Each listed component type maps to the NIfTI datatype of the same size; any other, float
    // included, is read as float, to which ITK converts it.
    switch (io->GetComponentType())
    {
      case itk::IOComponentEnum::UCHAR:
        return ReadAs<std::uint8_t>(files, io, DT_UINT8);
      case itk::IOComponentEnum::CHAR:
        return ReadAs<std::int8_t>(files, io, DT_INT8);
      case itk::IOComponentEnum::SHORT:
        return ReadAs<std::int16_t>(files, io, DT_INT16);
      case itk::IOComponentEnum::USHORT:
        return ReadAs<std::uint16_t>(files, io, DT_UINT16);
      case itk::IOComponentEnum::INT:
        return ReadAs<std::int32_t>(files, io, DT_INT32);
      case itk::IOComponentEnum::UINT:
        return ReadAs<std::uint32_t>(files, io, DT_UINT32);
      case itk::IOComponentEnum::DOUBLE:
        return ReadAs<double>(files, io, DT_FLOAT64);
      default:
        return ReadAs<float>(files, io, DT_FLOAT32);
    }
  }
  catch (const itk::ExceptionObject &error)
  {
    // Only ITK's exceptions are turned into EngineError here; an EngineError thrown inside the try
    // passes through unchanged.
    throw EngineError(folder + ": the DICOM series cannot be read: " +
                      LibraryTextAsLine(error.GetDescription()));
  }
}

} // namespace quilor
