#ifndef vtkTclCommand_h
#define vtkTclCommand_h

// An observer that evaluates a script at global level in an interpreter.

#include "vtkCommand.h"

#include <string>
#include <tcl.h>

class vtkTclCommand : public vtkCommand
{
  vtkTypeRevisionMacro(vtkTclCommand, vtkCommand);

public:
  static vtkTclCommand *New();

  void SetInterp(Tcl_Interp *interp) { this->Interp = interp; }
  void SetStringCommand(const std::string &script) { this->StringCommand = script; }
  const std::string &GetStringCommand() const { return this->StringCommand; }

  // Evaluates the script; an error is reported on the standard error stream.
  void Execute(vtkObject *caller, unsigned long eventId, void *callData) override;

protected:
  vtkTclCommand() = default;
  ~vtkTclCommand() override = default;

  Tcl_Interp *Interp = nullptr;
  std::string StringCommand;
};

#endif
