// vtkWeakPointerBase: the untyped part of vtkWeakPointer, which watches an object's DeleteEvent.
#ifndef vtkWeakPointerBase_h
#define vtkWeakPointerBase_h

// Points at an object without a reference and turns null once the object
// invokes DeleteEvent, just before it is destroyed. Not copyable: each
// holder watches for itself.

class vtkCallbackCommand;
class vtkObject;

class vtkWeakPointerBase
{
public:
  vtkWeakPointerBase() = default;
  vtkWeakPointerBase(const vtkWeakPointerBase &) = delete;
  vtkWeakPointerBase &operator=(const vtkWeakPointerBase &) = delete;
  ~vtkWeakPointerBase();

  vtkObject *GetObject() const { return this->Object; }

protected:
  // Points at 'object' (or at nothing) and stops watching the one before.
  void SetObject(vtkObject *object);

private:
  static void ObjectDeleted(vtkObject *caller, unsigned long event, void *clientData,
                            void *callData);

  vtkObject *Object = nullptr;
  unsigned long Tag = 0;
  vtkCallbackCommand *Watcher = nullptr;
};

#endif
