#ifndef QUILORIcon_h
#define QUILORIcon_h

// The program's icon, drawn by code at any size: a ring shading from yellow
// at the top to blue at the bottom, with eight dark marks pointing inward.

#include <vector>

class QUILORIcon
{
public:
  // Returns size × size pixels, row by row from the top, four bytes each
  // (red, green, blue, alpha; straight alpha). 'size' must be at least 1.
  static std::vector<unsigned char> Render(int size);
};

#endif
