// vtkWeakPointer: a typed pointer to an object that turns null when the object is deleted.
#ifndef vtkWeakPointer_h
#define vtkWeakPointer_h

// Takes no reference, so an object that a script deletes first leaves no
// dangling pointer behind, whatever the order of deletion. Only assigning
// needs the complete type of T.

#include "vtkWeakPointerBase.h"

template <class T> class vtkWeakPointer : public vtkWeakPointerBase
{
public:
  vtkWeakPointer() = default;

  vtkWeakPointer &operator=(T *object)
  {
    this->SetObject(object);
    return *this;
  }

  // The typed pointer is kept beside the base's, which alone is cleared on
  // deletion: the base says whether the object is still there.
  T *Get() const { return this->GetObject() ? static_cast<T *>(this->Typed) : nullptr; }
  operator T *() const { return this->Get(); }
  T *operator->() const { return this->Get(); }

protected:
  void SetObject(T *object)
  {
    this->vtkWeakPointerBase::SetObject(object);
    this->Typed = object;
  }

private:
  void *Typed = nullptr;
};

#endif
