// Images as users bring them, loaded for a study.

#include "SourceImage.h"

#include "AnalyzeImage.h"
#include "DicomSeries.h"
#include "EngineError.h"
#include "RegularFile.h"
#include "SegmentationWriter.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace quilor
{

namespace
{

bool EndsWith(const std::string &text, const std::string &ending)
{
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

/*
 * MakeOneVolume --
 *   Checks that image holds one 3-D volume of a voxel type that the engine
 *   reads and gives it three dimensions (a 2-D image one slice). Throws
 *   EngineError naming path otherwise.
 */
void MakeOneVolume(nifti_image &image, const std::string &path)
{
  // The product of dims 4 to 7 is the volume count: nt of 10 gives 10. A 4-D image with one volume
  // is accepted and reduced to three dimensions below.
  const long long volumes = static_cast<long long>(image.nt) * image.nu * image.nv * image.nw;
  if (image.ndim > 3 && volumes > 1)
  {
    throw EngineError(path + ": the image holds " + std::to_string(volumes) +
                      " volumes; give one 3-D volume (a series can be split with fslsplit or "
                      "nibabel).");
  }
  if (!AnalyzeImage::IsSupportedType(image.datatype))
  {
    throw EngineError(path + ": the voxel type " + nifti_datatype_string(image.datatype) +
                      " is not one that the engine reads (8-, 16- or 32-bit whole numbers, "
                      "32- or 64-bit floating point).");
  }
  // Dims 4 to 7 become 1 so the image is plainly 3-D to whatever reads it next.
  for (int axis = 4; axis <= 7; ++axis)
  {
    image.dim[axis] = 1;
  }
  image.nt = image.nu = image.nv = image.nw = 1;
  // A 2-D image becomes one slice, keeping a positive dz as its thickness, else 1.0.
  if (image.ndim < 3)
  {
    image.nz = image.dim[3] = 1;
    image.dz = image.pixdim[3] = image.dz > 0 ? image.dz : 1.0f;
  }
  image.ndim = image.dim[0] = 3;
  // nvox is recomputed from the three sizes; with at most one volume it matches the voxels loaded.
  image.nvox = static_cast<std::size_t>(image.nx) * image.ny * image.nz;
}

// Returns the image of the NIfTI-1 file or file pair at path, voxels
// loaded; throws EngineError naming path when the library cannot read it.
NiftiImagePointer ReadWithLibrary(const std::string &path)
{
  // Debug level 0 silences the library's own messages; the failure is reported through EngineError
  // instead.
  nifti_set_debug_level(0);
  NiftiImagePointer image(nifti_image_read(path.c_str(), 1));
  if (!image || !image->data)
  {
    throw EngineError(path + ": cannot be read as a NIfTI-1 or Analyze 7.5 image (is it "
                             "cut short, damaged, or a NIfTI-2 file?).");
  }
  return image;
}

// Returns the header path of the file pair that path, ending in ".hdr" or
// ".img", belongs to.
std::string PairHeader(const std::string &path)
{
  // "t1.img" gives "t1.hdr"; a ".hdr" path is returned unchanged.
  return EndsWith(path, ".img") ? path.substr(0, path.size() - 4) + ".hdr" : path;
}

} // namespace

SourceImage::Kind SourceImage::KindOf(const std::string &path)
{
  struct stat info;
  // stat follows links, so a link to a folder is taken as a folder, one to a file as a file.
  if (stat(path.c_str(), &info) != 0)
  {
    throw EngineError(path + ": the file does not exist.");
  }
  if (S_ISDIR(info.st_mode))
  {
    return Kind::DicomSeries;
  }
  if (!S_ISREG(info.st_mode))
  {
    throw EngineError(path + ": this is neither a regular file nor a folder.");
  }
  // ".nii" does not match a ".nii.gz" name, so both endings are tested.
  if (EndsWith(path, ".nii") || EndsWith(path, ".nii.gz"))
  {
    return Kind::NiftiFile;
  }
  if (EndsWith(path, ".hdr") || EndsWith(path, ".img"))
  {
    return Kind::FilePair;
  }
  throw EngineError(path + ": not an image the study builder reads (a .nii or .nii.gz file, "
                           "an Analyze or NIfTI-1 .hdr/.img pair, or a folder of one DICOM "
                           "series).");
}

NiftiImagePointer SourceImage::Load(const std::string &path)
{
  NiftiImagePointer image;
  switch (KindOf(path))
  {
    case Kind::DicomSeries:
      image = DicomSeries::Read(path);
      break;
    case Kind::NiftiFile:
    {
      // Opened first as the engine opens files, so that a named pipe in a
      // file's place is refused instead of waited on.
      RegularFile file(path);
      if (!file.IsOpen())
      {
        throw EngineError(path + ": " + file.Problem() + ".");
      }
      image = ReadWithLibrary(path);
      break;
    }
    case Kind::FilePair:
    {
      // The engine's own reader checks the pair and gives the placement of
      // an Analyze header (orient byte and originator), which the library
      // does not read.
      const std::string header = PairHeader(path);
      const AnalyzeImage pair = AnalyzeImage::Open(header);
      image = ReadWithLibrary(header);
      // A NIfTI-1 pair keeps the library's placement; for an Analyze header, the placement from
      // the engine's reader replaces it.
      if (!pair.IsNifti())
      {
        SetPlacement(*image, pair.Geometry());
      }
      break;
    }
  }
  // Whatever its kind, the loaded image is checked and reduced to one 3-D volume here.
  MakeOneVolume(*image, path);
  nifti_free_extensions(image.get());
  // A description that begins with SegmentationWriter::kMarker is emptied; any other description
  // is kept.
  if (std::strncmp(image->descrip, SegmentationWriter::kMarker,
                   std::strlen(SegmentationWriter::kMarker)) == 0)
  {
    image->descrip[0] = '\0';
  }
  return image;
}

std::string SourceImage::SubjectName(const std::string &path)
{
  // A path ending in "/" normalises to an empty filename, so its parent's name is used:
  // "dicom/sub-01/" gives "sub-01".
  std::filesystem::path source = std::filesystem::path(path).lexically_normal();
  if (source.filename().empty())
  {
    source = source.parent_path();
  }
  std::string name = source.filename().string();
  // Only the first matching ending is removed, ".nii.gz" tested before ".nii"; a name that is only
  // the ending, such as ".nii", is kept whole.
  for (const char *ending : { ".nii.gz", ".nii", ".hdr", ".img" })
  {
    if (EndsWith(name, ending) && name.size() > std::strlen(ending))
    {
      name.erase(name.size() - std::strlen(ending));
      break;
    }
  }
  const std::size_t last = name.rfind('_');
  // A name starting with "sub-" loses its last '_' part when that part has no '-': "sub-01_T1w"
  // gives "sub-01", "sub-01_ses-1_T1w" gives "sub-01_ses-1", and "sub-01_ses-1" is kept.
  if (name.compare(0, 4, "sub-") == 0 && last != std::string::npos &&
      name.find('-', last) == std::string::npos)
  {
    name.erase(last);
  }
  return name;
}

void SourceImage::SetPlacement(nifti_image &image, const ImageGeometry &geometry)
{
  mat44 matrix{};
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // Each column is a direction column scaled by its spacing, and the fourth column is the
      // origin: identity direction, spacing (0.5, 0.5, 2) and origin (-90, 126, -72) give diagonal
      // 0.5, 0.5, 2 and that translation.
      matrix.m[row][column] =
        static_cast<float>(geometry.Direction[row][column] * geometry.Spacing[column]);
    }
    matrix.m[row][3] = static_cast<float>(geometry.Origin[row]);
  }
  matrix.m[3][3] = 1.0f;
  image.sform_code = NIFTI_XFORM_SCANNER_ANAT;
  image.sto_xyz = matrix;
  image.sto_ijk = nifti_mat44_inverse(matrix);
  float dx = 0, dy = 0, dz = 0;
  // The quaternion is taken from the sform matrix; the spacings it returns are dropped, and
  // qto_xyz is rebuilt from the geometry's spacing so both forms place voxels alike.
  nifti_mat44_to_quatern(matrix, &image.quatern_b, &image.quatern_c, &image.quatern_d,
                         &image.qoffset_x, &image.qoffset_y, &image.qoffset_z, &dx, &dy, &dz,
                         &image.qfac);
  image.qform_code = NIFTI_XFORM_SCANNER_ANAT;
  image.qto_xyz = nifti_quatern_to_mat44(image.quatern_b, image.quatern_c, image.quatern_d,
                                         image.qoffset_x, image.qoffset_y, image.qoffset_z,
                                         static_cast<float>(geometry.Spacing[0]),
                                         static_cast<float>(geometry.Spacing[1]),
                                         static_cast<float>(geometry.Spacing[2]), image.qfac);
  image.qto_ijk = nifti_mat44_inverse(image.qto_xyz);
  // pixdim and dx, dy, dz are kept equal to the spacing, in millimetres.
  image.dx = image.pixdim[1] = static_cast<float>(geometry.Spacing[0]);
  image.dy = image.pixdim[2] = static_cast<float>(geometry.Spacing[1]);
  image.dz = image.pixdim[3] = static_cast<float>(geometry.Spacing[2]);
  image.xyz_units = NIFTI_UNITS_MM;
}

ImageGeometry SourceImage::PlacementOf(const nifti_image &image)
{
  // The sform is preferred whenever its code is set; otherwise the qform matrix is used.
  const mat44 &matrix = image.sform_code > 0 ? image.sto_xyz : image.qto_xyz;
  // Metres are scaled by 1000 and microns by 0.001; millimetres and any other or unknown unit are
  // taken as millimetres.
  const double unit = image.xyz_units == NIFTI_UNITS_METER    ? 1000.0
                      : image.xyz_units == NIFTI_UNITS_MICRON ? 0.001
                                                              : 1.0;
  ImageGeometry geometry;
  for (int column = 0; column < 3; ++column)
  {
    // A column's length is the spacing and dividing by it gives the direction: column (0, 0, 2)
    // gives spacing 2 and direction (0, 0, 1). A zero column gives spacing 0 and a zero direction.
    double length = 0.0;
    for (int row = 0; row < 3; ++row)
    {
      length += static_cast<double>(matrix.m[row][column]) * matrix.m[row][column];
    }
    length = std::sqrt(length);
    geometry.Spacing[column] = length * unit;
    for (int row = 0; row < 3; ++row)
    {
      geometry.Direction[row][column] = length > 0 ? matrix.m[row][column] / length : 0.0;
    }
    // The origin is the matrix's fourth column, scaled to millimetres like the spacing.
    geometry.Origin[column] = matrix.m[column][3] * unit;
  }
  return geometry;
}

} // namespace quilor
