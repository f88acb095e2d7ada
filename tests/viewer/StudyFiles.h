#ifndef StudyFiles_h
#define StudyFiles_h

// Small Analyze file pairs and study folders for the viewer's tests.

#include <array>
#include <string>
#include <vector>

// Writes an Analyze 7.5 pair of 'values' (x fastest) as 'datatype'
// (a NIfTI DT_ code) with the given grid and voxel sizes.
void WriteAnalyzePair(const std::string &headerPath, const std::array<int, 3> &size,
                      const std::array<double, 3> &spacing, int datatype,
                      const std::vector<double> &values);

// Writes a NIfTI-1 pair (.hdr and .img) of 'values' (x fastest) as
// 'datatype' whose sform (code 2) is 'sform': the world point in mm of voxel
// (i, j, k) is sform * (i, j, k, 1). The qform is left unset.
void WriteNiftiPair(const std::string &headerPath, const std::array<int, 3> &size,
                    const std::array<std::array<double, 4>, 3> &sform, int datatype,
                    const std::vector<double> &values);

// Writes 'text' to 'path'.
void WriteTextFile(const std::string &path, const std::string &text);

#endif
