// vtkIndent: the indentation of Print and PrintSelf.
#ifndef vtkIndent_h
#define vtkIndent_h

#include <ostream>

// Indentation level used by Print and PrintSelf: two blanks per level.
class vtkIndent
{
public:
  explicit vtkIndent(int level = 0)
      : Indent(level)
  {}
  vtkIndent GetNextIndent() const { return vtkIndent(this->Indent + 1); }
  int GetLevel() const { return this->Indent; }

private:
  int Indent;
};

std::ostream &operator<<(std::ostream &os, const vtkIndent &indent);

#endif
