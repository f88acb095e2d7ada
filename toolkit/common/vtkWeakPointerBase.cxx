// vtkWeakPointerBase: watching an object's DeleteEvent so that a pointer to it turns null.
#include "vtkWeakPointerBase.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkObject.h"

vtkWeakPointerBase::~vtkWeakPointerBase()
{
  this->SetObject(nullptr);
  if (this->Watcher)
  {
    this->Watcher->Delete();
  }
}

/*
 * SetObject --
 *   Removes the observer from the object pointed at before, if it is still
 *   there, and adds one to 'object' that clears the pointer on DeleteEvent.
 */
void vtkWeakPointerBase::SetObject(vtkObject *object)
{
  if (object == this->Object)
  {
    return;
  }
  if (this->Object && this->Tag)
  {
    this->Object->RemoveObserver(this->Tag);
  }
  this->Object = object;
  this->Tag = 0;
  if (object)
  {
    if (!this->Watcher)
    {
      this->Watcher = vtkCallbackCommand::New();
      this->Watcher->SetCallback(&vtkWeakPointerBase::ObjectDeleted);
      this->Watcher->SetClientData(this);
    }
    this->Tag = object->AddObserver(vtkCommand::DeleteEvent, this->Watcher);
  }
}

// Forgets the object, which drops its observers itself as it goes.
void vtkWeakPointerBase::ObjectDeleted(vtkObject *, unsigned long, void *clientData, void *)
{
  vtkWeakPointerBase *self = static_cast<vtkWeakPointerBase *>(clientData);
  self->Object = nullptr;
  self->Tag = 0;
}
