#ifndef vtkKWObject_h
#define vtkKWObject_h

// An object that belongs to an application: it reaches the application's
// interpreter, has a script name and can evaluate scripts there.
//
// Status convention of the widget layer (the vtkKW classes): a function that
// says whether it worked returns 1 on success and 0 on failure (one that
// gives an index returns -1 on failure). The exception is EvaluateWords,
// which hands on the interpreter's Tcl status (TCL_OK on success) to callers
// that read the result or expect a failure; every other evaluation goes
// through EvaluateOrReport. A failure reaches the standard error stream as
// a line "<class>: <what failed>" (or "<class>::<method>: ..."), followed for
// a failed script by the interpreter's trace (vtkTclReportError).

#include "vtkObject.h"
#include "vtkWeakPointer.h"

#include <string>
#include <vector>

class vtkKWApplication;

class vtkKWObject : public vtkObject
{
  vtkTypeRevisionMacro(vtkKWObject, vtkObject);

public:
  static vtkKWObject *New();

  // The application; the object takes no reference to it and forgets it
  // when the application is deleted first.
  virtual vtkKWApplication *GetApplication() const { return this->Application.Get(); }
  virtual void SetApplication(vtkKWApplication *app);

  // Returns the object's script name in the application's interpreter,
  // making one on first use; null when no application is set.
  const char *GetTclName();

  // Formats like printf and evaluates the text at global level in the
  // application's interpreter. Returns the script's result (valid until the
  // next evaluation), or null without an application.
  const char *Script(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

  // Evaluates the words as one command in the main interpreter, each word
  // exactly as given. Returns 1 on success; on failure writes the command's
  // error in the layer's form and returns 0. The result stays in the
  // interpreter either way.
  int EvaluateOrReport(const std::vector<std::string> &words);

  // Writes the failed evaluation of the main interpreter in the layer's form,
  // under the heading "<class>: <what>".
  void ReportScriptError(const std::string &what) const;

protected:
  vtkKWObject() = default;
  // Out of line: the weak pointer needs the complete application class.
  ~vtkKWObject() override;

  vtkWeakPointer<vtkKWApplication> Application;
  std::string TclName;
};

#endif
