#include "StudyFiles.h"

#include "NiftiImagePointer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace
{

// Returns a new image of size and datatype holding values.
quilor::NiftiImagePointer MakeImage(const std::array<int, 3> &size, int datatype,
                                    const std::vector<double> &values)
{
  int dims[8] = { 3, size[0], size[1], size[2], 1, 1, 1, 1 };
  quilor::NiftiImagePointer image(nifti_make_new_nim(dims, datatype, 1));
  if (!image)
  {
    throw std::runtime_error("no image");
  }
  for (std::size_t i = 0; i < values.size() && i < image->nvox; ++i)
  {
    switch (datatype)
    {
      case DT_UINT8:
        static_cast<std::uint8_t *>(image->data)[i] = static_cast<std::uint8_t>(values[i]);
        break;
      case DT_INT16:
        static_cast<std::int16_t *>(image->data)[i] = static_cast<std::int16_t>(values[i]);
        break;
      default:
        static_cast<float *>(image->data)[i] = static_cast<float>(values[i]);
    }
  }
  return image;
}

} // namespace

void WriteNiftiPair(const std::string &headerPath, const std::array<int, 3> &size,
                    const std::array<std::array<double, 4>, 3> &sform, int datatype,
                    const std::vector<double> &values)
{
  quilor::NiftiImagePointer image = MakeImage(size, datatype, values);
  image->nifti_type = NIFTI_FTYPE_NIFTI1_2;
  float *pixdim[3] = { &image->dx, &image->dy, &image->dz };
  for (int c = 0; c < 3; ++c)
  {
    double length = 0;
    for (int r = 0; r < 3; ++r)
    {
      image->sto_xyz.m[r][c] = static_cast<float>(sform[r][c]);
      length += sform[r][c] * sform[r][c];
    }
    *pixdim[c] = image->pixdim[c + 1] = static_cast<float>(std::sqrt(length));
  }
  for (int r = 0; r < 3; ++r)
  {
    image->sto_xyz.m[r][3] = static_cast<float>(sform[r][3]);
  }
  image->sto_xyz.m[3][3] = 1;
  image->sform_code = NIFTI_XFORM_ALIGNED_ANAT;
  image->qform_code = NIFTI_XFORM_UNKNOWN;
  image->xyz_units = NIFTI_UNITS_MM;
  const std::string prefix = headerPath.substr(0, headerPath.size() - 4);
  nifti_set_filenames(image.get(), prefix.c_str(), 0, 1);
  nifti_image_write(image.get());
}

void WriteAnalyzePair(const std::string &headerPath, const std::array<int, 3> &size,
                      const std::array<double, 3> &spacing, int datatype,
                      const std::vector<double> &values)
{
  quilor::NiftiImagePointer image = MakeImage(size, datatype, values);
  image->nifti_type = NIFTI_FTYPE_ANALYZE;
  image->dx = image->pixdim[1] = static_cast<float>(spacing[0]);
  image->dy = image->pixdim[2] = static_cast<float>(spacing[1]);
  image->dz = image->pixdim[3] = static_cast<float>(spacing[2]);
  image->xyz_units = NIFTI_UNITS_MM;
  const std::string prefix = headerPath.substr(0, headerPath.size() - 4);
  nifti_set_filenames(image.get(), prefix.c_str(), 0, 1);
  nifti_image_write(image.get());
}

void WriteTextFile(const std::string &path, const std::string &text)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
