// vtkIndent: the indentation of Print and PrintSelf.
#include "vtkIndent.h"

std::ostream &operator<<(std::ostream &os, const vtkIndent &indent)
{
  for (int i = 0; i < indent.GetLevel(); ++i)
  {
    os << "  ";
  }
  return os;
}
