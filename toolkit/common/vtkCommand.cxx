// vtkCommand: the action an object runs for an observed event, and the event names.
#include "vtkCommand.h"

#include <cstring>

vtkCxxRevisionMacro(vtkCommand, "$Revision: 1.0$");

namespace
{
struct EventName
{
  unsigned long Id;
  const char *Name;
};

// Both lookups search this table front to back. UserEvent (1000) is the only id listed past
// ModifiedEvent, so an id such as UserEvent + 1 has no name.
const EventName EventNames[] = {
  { vtkCommand::NoEvent, "NoEvent" },
  { vtkCommand::AnyEvent, "AnyEvent" },
  { vtkCommand::DeleteEvent, "DeleteEvent" },
  { vtkCommand::StartEvent, "StartEvent" },
  { vtkCommand::EndEvent, "EndEvent" },
  { vtkCommand::ProgressEvent, "ProgressEvent" },
  { vtkCommand::ModifiedEvent, "ModifiedEvent" },
  { vtkCommand::UserEvent, "UserEvent" },
};
} // namespace

const char *vtkCommand::GetStringFromEventId(unsigned long event)
{
  for (const EventName &e : EventNames)
  {
    if (e.Id == event)
    {
      return e.Name;
    }
  }
  // An unknown id reads as "NoEvent", so the name alone cannot tell id 0 from an unlisted id.
  return "NoEvent";
}

unsigned long vtkCommand::GetEventIdFromString(const char *event)
{
  // A null name is treated like an unknown one.
  if (!event)
  {
    return vtkCommand::NoEvent;
  }
  for (const EventName &e : EventNames)
  {
    if (std::strcmp(e.Name, event) == 0)
    {
      return e.Id;
    }
  }
  return vtkCommand::NoEvent;
}
