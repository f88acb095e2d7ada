#ifndef vtkObjectBase_h
#define vtkObjectBase_h

// Root of the object model: a reference-counted object that knows its class.
// Objects are made by a class's static New and released with Delete; the
// destructor is protected so that no object lives on the stack.

#include "vtkIndent.h"
#include "vtkSetGet.h"

#include <ostream>

class vtkObjectBase
{
public:
  // Type operations. The virtual ones are declared first and in this order,
  // before the destructor and the revision and new-instance operations.
  virtual const char *GetClassName() const;
  virtual int IsA(const char *name) const;

protected:
  virtual ~vtkObjectBase();

  // Appends "<Class> <revision>\n" for every class from the root down.
  virtual void CollectRevisions(std::ostream &os);

  // Makes a fresh object of the same class; used by NewInstance.
  virtual vtkObjectBase *NewInstanceInternal() const;

public:
  static vtkObjectBase *New();
  static int IsTypeOf(const char *name);
  vtkObjectBase *NewInstance() const { return this->NewInstanceInternal(); }

  // Releases one reference; the object is destroyed with the last.
  virtual void Delete();

  // Takes or releases a reference on behalf of 'o' (which may be null).
  virtual void Register(vtkObjectBase *o);
  virtual void UnRegister(vtkObjectBase *o);

  int GetReferenceCount() const { return this->ReferenceCount; }
  void SetReferenceCount(int count);

  // Writes the class header, the state of every class level and a trailer.
  void Print(std::ostream &os);
  virtual void PrintSelf(std::ostream &os, vtkIndent indent);
  virtual void PrintHeader(std::ostream &os, vtkIndent indent);
  virtual void PrintTrailer(std::ostream &os, vtkIndent indent);

  // Writes the revision line of every class, from the root down.
  void PrintRevisions(std::ostream &os);

  vtkObjectBase(const vtkObjectBase &) = delete;
  vtkObjectBase &operator=(const vtkObjectBase &) = delete;

protected:
  vtkObjectBase();

  // Called by UnRegister; a derived class may act before the last
  // reference goes.
  virtual void UnRegisterInternal(vtkObjectBase *o);

  int ReferenceCount;
};

#endif
