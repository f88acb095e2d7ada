#ifndef vtkKWMessageDialog_h
#define vtkKWMessageDialog_h

// A modal message dialog: a toplevel with a message and one or two buttons,
// centred over its master window (the parent unless another is set). Invoke
// shows it with a local grab, waits until it is dismissed and returns the
// answer. The Tk windows inside are, for scripts and tests: <path>.message
// (the text), <path>.buttons.ok and, with two buttons, <path>.buttons.cancel.

#include "vtkKWTopLevel.h"

#include <string>

class vtkKWMessageDialog : public vtkKWTopLevel
{
  vtkTypeRevisionMacro(vtkKWMessageDialog, vtkKWTopLevel);

public:
  static vtkKWMessageDialog *New();

  // The buttons: "OK" alone (the default), "OK" and "Cancel", or "Yes" and
  // "No". Set before Invoke; a dialog already made gets the new buttons. An
  // unknown style is ignored.
  enum
  {
    StyleMessage = 0,
    StyleOkCancel = 1,
    StyleYesNo = 2
  };
  void SetStyle(int style);
  int GetStyle() const { return this->Style; }
  void SetStyleToMessage() { this->SetStyle(StyleMessage); }
  void SetStyleToOkCancel() { this->SetStyle(StyleOkCancel); }
  void SetStyleToYesNo() { this->SetStyle(StyleYesNo); }

  // The message, shown as given (never substituted); kept before Create.
  void SetText(const char *text);
  const char *GetText() const { return this->Text.c_str(); }

  // Shows the dialog modally and returns 1 for OK (or Yes, or Return), 0
  // for Cancel, No, Escape or when the window manager closed it.
  virtual int Invoke();

  // End a running Invoke with 1 and with 0.
  virtual void OK();
  virtual void Cancel();

protected:
  vtkKWMessageDialog();
  ~vtkKWMessageDialog() override = default;

  // Makes the withdrawn toplevel, titled with the application's pretty name
  // unless a title was set, the message and the buttons.
  void CreateWidget() override;

  // Makes the buttons that the style asks for, replacing any made before.
  void CreateButtons();

  // Returns the Tk path of the master's toplevel when it is on screen, "".
  std::string GetViewableMasterTopLevel();

  // Gives the focus back to where it was before Invoke, else to the master.
  void RestoreFocus(const std::string &oldFocus, const std::string &masterTop);

  std::string Text;
  int Style = StyleMessage;
  int Done = 0;
  int Result = 0;
};

#endif
