#ifndef AnalyzeTestFile_h
#define AnalyzeTestFile_h

// Writes Analyze 7.5 file pairs byte by byte, independently of the NIfTI
// library that the engine reads them with, in either byte order.

#include "Volume.h"

#include <string>
#include <vector>

namespace quilor
{

class AnalyzeTestFile
{
public:
  // Analyze 7.5 voxel type codes.
  enum Type
  {
    UInt8 = 2,
    Int16 = 4,
    Int32 = 8,
    Float32 = 16,
    Complex64 = 32,
    Float64 = 64,
    RGB24 = 128
  };

  struct Layout
  {
    GridSize Size{ 1, 1, 1 };
    int DataType = Int16;
    bool BigEndian = false;
    float VoxelSize = 1.0f;
    int Volumes = 1;
  };

  // Returns the 348 bytes of the header of layout.
  static std::string Header(const Layout &layout);

  // Returns values encoded as voxels of the layout's type and byte order
  // (a complex voxel gets the value as its real part, an RGB voxel the value
  // in each channel).
  static std::string Voxels(const Layout &layout, const std::vector<double> &values);

  // Returns the number of bytes of one voxel of datatype.
  static int BytesPerVoxel(int datatype);

  // Writes the pair headerPath (".hdr") and its ".img" file.
  static void Write(const std::string &headerPath, const Layout &layout,
                    const std::vector<double> &values);

  // Returns headerPath with ".hdr" replaced by ".img".
  static std::string ImagePath(const std::string &headerPath);
};

} // namespace quilor

#endif
