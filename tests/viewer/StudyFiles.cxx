#include "StudyFiles.h"

#include "NiftiImagePointer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

void WriteAnalyzePair(const std::string &headerPath, const std::array<int, 3> &size,
                      const std::array<double, 3> &spacing, int datatype,
                      const std::vector<double> &values)
{
  int dims[8] = { 3, size[0], size[1], size[2], 1, 1, 1, 1 };
  quilor::NiftiImagePointer image(nifti_make_new_nim(dims, datatype, 1));
  if (!image)
  {
    throw std::runtime_error("no image");
  }
  image->nifti_type = NIFTI_FTYPE_ANALYZE;
  image->dx = image->pixdim[1] = static_cast<float>(spacing[0]);
  image->dy = image->pixdim[2] = static_cast<float>(spacing[1]);
  image->dz = image->pixdim[3] = static_cast<float>(spacing[2]);
  image->xyz_units = NIFTI_UNITS_MM;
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
  const std::string prefix = headerPath.substr(0, headerPath.size() - 4);
  nifti_set_filenames(image.get(), prefix.c_str(), 0, 1);
  nifti_image_write(image.get());
}

void WriteTextFile(const std::string &path, const std::string &text)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string MakeTemporaryFolder()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "quilor-viewer-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
  {
    throw std::runtime_error("no temporary folder");
  }
  return pattern;
}

void RemoveTree(const std::string &path)
{
  std::error_code error;
  std::filesystem::remove_all(path, error);
}
