#ifndef vtkKWObject_h
#define vtkKWObject_h

// An object that belongs to an application: it reaches the application's
// interpreter, has a script name and can evaluate scripts there.

#include "vtkObject.h"
#include "vtkWeakPointer.h"

#include <string>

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

protected:
  vtkKWObject() = default;
  // Out of line: the weak pointer needs the complete application class.
  ~vtkKWObject() override;

  vtkWeakPointer<vtkKWApplication> Application;
  std::string TclName;
};

#endif
