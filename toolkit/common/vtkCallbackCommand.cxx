// vtkCallbackCommand: a command that calls a plain function.
#include "vtkCallbackCommand.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkCallbackCommand);
vtkCxxRevisionMacro(vtkCallbackCommand, "$Revision: 1.0$");

void vtkCallbackCommand::Execute(vtkObject *caller, unsigned long eventId, void *callData)
{
  if (this->Function)
  {
    this->Function(caller, eventId, this->ClientData, callData);
  }
}
