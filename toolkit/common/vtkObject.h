#ifndef vtkObject_h
#define vtkObject_h

// An object with a modification time, a debug flag and observers.
// When its last reference goes it invokes DeleteEvent before it is destroyed.

#include "vtkObjectBase.h"

#include <vector>

class vtkCommand;

class vtkObject : public vtkObjectBase
{
  vtkTypeRevisionMacro(vtkObject, vtkObjectBase);

public:
  static vtkObject *New();

  // Writes the base's state, then the debug flag, the modified time and the
  // events observed with their tags.
  void PrintSelf(std::ostream &os, vtkIndent indent) override;

  // Debug output of vtkDebugMacro on the standard error stream.
  virtual void DebugOn();
  virtual void DebugOff();
  bool GetDebug() const { return this->Debug; }
  void SetDebug(bool debugFlag) { this->Debug = debugFlag; }

  // Advances the object's modification time and invokes ModifiedEvent.
  virtual void Modified();
  virtual unsigned long GetMTime() const { return this->MTime; }

  // Adds 'command' (the object takes a reference) to run on 'event';
  // observers of higher priority run first. Returns the observer's tag,
  // which is never 0.
  unsigned long AddObserver(unsigned long event, vtkCommand *command, float priority = 0.0f);
  unsigned long AddObserver(const char *event, vtkCommand *command, float priority = 0.0f);

  // Removes the observer with 'tag', or every observer that runs 'command'.
  void RemoveObserver(unsigned long tag);
  void RemoveObserver(vtkCommand *command);
  void RemoveObservers(unsigned long event);
  void RemoveAllObservers();

  // Returns 1 when an observer waits for 'event' (or for AnyEvent).
  int HasObserver(unsigned long event) const;
  int HasObserver(const char *event) const;

  // Runs the observers of 'event' and of AnyEvent in priority order, each
  // one added before the call and still present when its turn comes.
  // Returns 1 when a command set its abort flag.
  int InvokeEvent(unsigned long event, void *callData = nullptr);
  int InvokeEvent(const char *event, void *callData = nullptr);

protected:
  vtkObject();
  ~vtkObject() override;

  void UnRegisterInternal(vtkObjectBase *o) override;

  struct Observer
  {
    unsigned long Event;
    vtkCommand *Command;
    unsigned long Tag;
    float Priority;
  };

  bool Debug = false;
  unsigned long MTime = 0;
  std::vector<Observer> Observers;
  unsigned long NextTag = 1;
};

#endif
