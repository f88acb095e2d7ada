#ifndef vtkKWPushButton_h
#define vtkKWPushButton_h

// A push button: a Tk button whose command calls a method of an object
// through the script layer.

#include "vtkKWWidget.h"

#include <string>

class vtkKWPushButton : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWPushButton, vtkKWWidget);

public:
  static vtkKWPushButton *New();

  // The text on the button, passed to Tk as one word.
  virtual void SetText(const char *text);
  const char *GetText() const { return this->Text.c_str(); }

  // Pressing the button (or Tk's "invoke") evaluates "<script name of
  // object> <method>" at global level. A null object or method removes the
  // command.
  virtual void SetCommand(vtkObject *object, const char *method);

  // SetWidth (inherited) counts characters.

protected:
  vtkKWPushButton() = default;
  ~vtkKWPushButton() override = default;

  void CreateWidget() override;

  std::string Text;
};

#endif
