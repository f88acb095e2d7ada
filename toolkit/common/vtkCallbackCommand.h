/*
 * Adapts a plain function to the command interface: Execute forwards the caller, the event id and
 * the call data to Function, adding the stored ClientData, and does nothing while no function is
 * set.
 */
#ifndef vtkCallbackCommand_h
#define vtkCallbackCommand_h

// A command that calls a plain function with a client data pointer.

#include "vtkCommand.h"

class vtkCallbackCommand : public vtkCommand
{
  vtkTypeRevisionMacro(vtkCallbackCommand, vtkCommand);

public:
  typedef void (*Callback)(vtkObject *caller, unsigned long eventId, void *clientData,
                           void *callData);

  static vtkCallbackCommand *New();

  void Execute(vtkObject *caller, unsigned long eventId, void *callData) override;

  void SetCallback(Callback f) { this->Function = f; }
  void SetClientData(void *cd) { this->ClientData = cd; }
  void *GetClientData() const { return this->ClientData; }

protected:
  vtkCallbackCommand() = default;
  ~vtkCallbackCommand() override = default;

  Callback Function = nullptr;
  // Passed back unchanged as the callback's third argument; the command never frees it.
  void *ClientData = nullptr;
};

#endif
