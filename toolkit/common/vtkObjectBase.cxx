// vtkObjectBase: reference counting and the class name, root of the object model.
#include "vtkObjectBase.h"

#include <sstream>

// Starts at 1: the creator holds the first reference and gives it up with Delete.
vtkObjectBase::vtkObjectBase()
    : ReferenceCount(1)
{}

vtkObjectBase::~vtkObjectBase()
{
  // UnRegisterInternal brings the count to 0 before it deletes. A delete that still has references
  // is reported here but proceeds anyway.
  if (this->ReferenceCount > 0)
  {
    std::cerr << this->GetClassName()
              << ": Trying to delete object with non-zero reference count.\n";
  }
}

vtkObjectBase *vtkObjectBase::New()
{
  return new vtkObjectBase;
}

const char *vtkObjectBase::GetClassName() const
{
  return "vtkObjectBase";
}

int vtkObjectBase::IsTypeOf(const char *name)
{
  // End of the IsTypeOf chain that each class's generated IsTypeOf falls back to.
  return std::strcmp("vtkObjectBase", name) == 0 ? 1 : 0;
}

int vtkObjectBase::IsA(const char *name) const
{
  return vtkObjectBase::IsTypeOf(name);
}

vtkObjectBase *vtkObjectBase::NewInstanceInternal() const
{
  return vtkObjectBase::New();
}

void vtkObjectBase::Delete()
{
  this->UnRegister(nullptr);
}

void vtkObjectBase::Register(vtkObjectBase *)
{
  ++this->ReferenceCount;
}

void vtkObjectBase::UnRegister(vtkObjectBase *o)
{
  // Goes through the virtual UnRegisterInternal, so vtkObject can send DeleteEvent before the last
  // release.
  this->UnRegisterInternal(o);
}

void vtkObjectBase::UnRegisterInternal(vtkObjectBase *)
{
  if (--this->ReferenceCount <= 0)
  {
    // From a count of 1, one UnRegister reaches 0 and deletes the object; it must not be touched
    // after this.
    this->ReferenceCount = 0;
    delete this;
  }
}

void vtkObjectBase::SetReferenceCount(int count)
{
  this->ReferenceCount = count;
}

void vtkObjectBase::Print(std::ostream &os)
{
  vtkIndent indent;
  this->PrintHeader(os, indent);
  // Member state is written one level deeper than the header and trailer.
  this->PrintSelf(os, indent.GetNextIndent());
  this->PrintTrailer(os, indent);
}

void vtkObjectBase::PrintHeader(std::ostream &os, vtkIndent indent)
{
  os << indent << this->GetClassName() << " (" << static_cast<const void *>(this) << ")\n";
}

void vtkObjectBase::PrintSelf(std::ostream &os, vtkIndent indent)
{
  os << indent << "Reference Count: " << this->ReferenceCount << "\n";
}

void vtkObjectBase::PrintTrailer(std::ostream &os, vtkIndent indent)
{
  os << indent << "\n";
}

void vtkObjectBase::CollectRevisions(std::ostream &os)
{
  os << "vtkObjectBase $Revision: 1.0$\n";
}

void vtkObjectBase::PrintRevisions(std::ostream &os)
{
  // Revisions are gathered in a buffer first and then written in one insertion.
  std::ostringstream revisions;
  this->CollectRevisions(revisions);
  os << revisions.str();
}
