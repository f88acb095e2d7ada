// vtkObject: modification time, debug flag and observers.
#include "vtkObject.h"

#include "vtkCommand.h"
#include "vtkObjectFactory.h"

#include <algorithm>
#include <atomic>

vtkStandardNewMacro(vtkObject);
vtkCxxRevisionMacro(vtkObject, "$Revision: 1.0$");

namespace
{
// Process-wide modification clock, so that times of different objects compare.
std::atomic<unsigned long> ModificationClock{ 0 };
} // namespace

// Takes the next value of the shared clock, so a new object's MTime is greater than every time
// handed out before it.
vtkObject::vtkObject()
{
  this->MTime = ++ModificationClock;
}

vtkObject::~vtkObject()
{
  // Releases the references taken by AddObserver; DeleteEvent is sent by UnRegisterInternal, not
  // here.
  this->RemoveAllObservers();
}

void vtkObject::UnRegisterInternal(vtkObjectBase *o)
{
  // Acts only on the release of the last reference, before the base lowers the count. Observers
  // see DeleteEvent while the object is still whole, and their commands are released before the
  // object is deleted. With a count of 2, nothing happens here.
  if (this->ReferenceCount == 1)
  {
    this->InvokeEvent(vtkCommand::DeleteEvent, nullptr);
    this->RemoveAllObservers();
  }
  this->Superclass::UnRegisterInternal(o);
}

void vtkObject::DebugOn()
{
  this->Debug = true;
}

void vtkObject::DebugOff()
{
  this->Debug = false;
}

void vtkObject::Modified()
{
  // Pre-increment: with the clock at 41 this object gets 42. The time is set before observers run,
  // so they read the new value.
  this->MTime = ++ModificationClock;
  this->InvokeEvent(vtkCommand::ModifiedEvent, nullptr);
}

unsigned long vtkObject::AddObserver(unsigned long event, vtkCommand *command, float priority)
{
  if (!command)
  {
    return 0;
  }
  // One reference per observer entry: adding the same command twice takes two references, and each
  // is released with its own tag.
  command->Register(this);
  // Tags start at 1 and only grow, so 0 is free to mean a rejected null command.
  unsigned long tag = this->NextTag++;
  this->Observers.push_back(Observer{ event, command, tag, priority });
  return tag;
}

unsigned long vtkObject::AddObserver(const char *event, vtkCommand *command, float priority)
{
  // An unknown name becomes NoEvent, so the observer then waits for NoEvent.
  return this->AddObserver(vtkCommand::GetEventIdFromString(event), command, priority);
}

void vtkObject::RemoveObserver(unsigned long tag)
{
  auto it = std::find_if(this->Observers.begin(), this->Observers.end(),
                         [tag](const Observer &o) { return o.Tag == tag; });
  if (it != this->Observers.end())
  {
    // The pointer is read before erase invalidates the iterator. The entry leaves the list before
    // UnRegister, which may delete the command.
    vtkCommand *command = it->Command;
    this->Observers.erase(it);
    command->UnRegister(this);
  }
}

void vtkObject::RemoveObserver(vtkCommand *command)
{
  // Tags are gathered first because RemoveObserver(tag) erases from Observers, which would
  // invalidate this loop's iterators.
  std::vector<unsigned long> tags;
  for (const Observer &o : this->Observers)
  {
    if (o.Command == command)
    {
      tags.push_back(o.Tag);
    }
  }
  for (unsigned long tag : tags)
  {
    this->RemoveObserver(tag);
  }
}

void vtkObject::RemoveObservers(unsigned long event)
{
  std::vector<unsigned long> tags;
  for (const Observer &o : this->Observers)
  {
    if (o.Event == event)
    {
      tags.push_back(o.Tag);
    }
  }
  for (unsigned long tag : tags)
  {
    this->RemoveObserver(tag);
  }
}

void vtkObject::RemoveAllObservers()
{
  std::vector<Observer> observers;
  // Swapping empties Observers before any command is released, so code run while a command is
  // destroyed finds no stale entries.
  observers.swap(this->Observers);
  for (const Observer &o : observers)
  {
    o.Command->UnRegister(this);
  }
}

int vtkObject::HasObserver(unsigned long event) const
{
  for (const Observer &o : this->Observers)
  {
    if (o.Event == event || o.Event == vtkCommand::AnyEvent)
    {
      return 1;
    }
  }
  return 0;
}

int vtkObject::HasObserver(const char *event) const
{
  return this->HasObserver(vtkCommand::GetEventIdFromString(event));
}

int vtkObject::InvokeEvent(unsigned long event, void *callData)
{
  // Commands may add or remove observers while they run: work on the tags
  // taken now and look each one up again before running it.
  std::vector<Observer> pending;
  for (const Observer &o : this->Observers)
  {
    if (o.Event == event || o.Event == vtkCommand::AnyEvent)
    {
      pending.push_back(o);
    }
  }
  // stable_sort keeps the order of addition among equal priorities: with priorities 0, 2, 0 added
  // as tags 1, 2, 3, the run order is 2, 1, 3.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Observer &a, const Observer &b) { return a.Priority > b.Priority; });

  for (const Observer &p : pending)
  {
    auto still = std::find_if(this->Observers.begin(), this->Observers.end(),
                              [&p](const Observer &o) { return o.Tag == p.Tag; });
    if (still == this->Observers.end())
    {
      continue;
    }
    vtkCommand *command = still->Command;
    // The extra reference keeps the command alive if it removes its own observer while running.
    // The abort flag is cleared before the call and read before the release, which may delete the
    // command.
    command->Register(this);
    command->SetAbortFlag(0);
    command->Execute(this, event, callData);
    int abort = command->GetAbortFlag();
    command->UnRegister(this);
    if (abort)
    {
      // The remaining pending observers are not run.
      return 1;
    }
  }
  return 0;
}

int vtkObject::InvokeEvent(const char *event, void *callData)
{
  return this->InvokeEvent(vtkCommand::GetEventIdFromString(event), callData);
}

void vtkObject::PrintSelf(std::ostream &os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Debug: " << (this->Debug ? "On" : "Off") << "\n";
  os << indent << "Modified Time: " << this->MTime << "\n";
  if (this->Observers.empty())
  {
    os << indent << "Registered Events: (none)\n";
  }
  else
  {
    os << indent << "Registered Events:\n";
    for (const Observer &o : this->Observers)
    {
      // An observer of an unlisted id prints as "NoEvent".
      os << indent.GetNextIndent() << vtkCommand::GetStringFromEventId(o.Event) << " (" << o.Tag
         << ")\n";
    }
  }
}
