#ifndef vtkCommand_h
#define vtkCommand_h

// An action that an object runs when it invokes an event it is observed for.

#include "vtkObjectBase.h"

class vtkObject;

class vtkCommand : public vtkObjectBase
{
  vtkAbstractTypeRevisionMacro(vtkCommand, vtkObjectBase);

public:
  enum EventIds
  {
    NoEvent = 0,
    AnyEvent,
    DeleteEvent,
    StartEvent,
    EndEvent,
    ProgressEvent,
    ModifiedEvent,
    UserEvent = 1000
  };

  // Runs the action for 'eventId' sent by 'caller' with 'callData'.
  virtual void Execute(vtkObject *caller, unsigned long eventId, void *callData) = 0;

  // Returns the event's name ("DeleteEvent"), or "NoEvent" for an unknown id.
  static const char *GetStringFromEventId(unsigned long event);

  // Returns the id of an event name; "UserEvent" and unknown names as below:
  // an unknown name gives NoEvent.
  static unsigned long GetEventIdFromString(const char *event);

  // A command may stop the events still queued for one InvokeEvent.
  void SetAbortFlag(int f) { this->AbortFlag = f; }
  int GetAbortFlag() const { return this->AbortFlag; }
  void AbortFlagOn() { this->AbortFlag = 1; }
  void AbortFlagOff() { this->AbortFlag = 0; }

protected:
  vtkCommand() = default;
  ~vtkCommand() override = default;

  int AbortFlag = 0;
};

#endif
