#ifndef vtkKWTextWindow_h
#define vtkKWTextWindow_h

// A window that shows a long text to read: a Tk text widget that the user
// cannot change but can scroll, select in and copy from (Control-C, or the
// selection pasted elsewhere), with a line above it that names where the
// text comes from, also selectable. Close, Escape and the window manager's
// close button hide it.

#include "vtkKWTopLevel.h"

#include <string>

class vtkKWTextWindow : public vtkKWTopLevel
{
  vtkTypeRevisionMacro(vtkKWTextWindow, vtkKWTopLevel);

public:
  static vtkKWTextWindow *New();

  // Replaces the text shown and scrolls to its start; kept before Create
  // and shown by it.
  virtual void SetText(const char *text);
  const char *GetText() const { return this->Text.c_str(); }

  // The line above the text (a file's path, say); kept before Create.
  virtual void SetSource(const char *source);
  const char *GetSource() const { return this->Source.c_str(); }

  // The Tk paths of the text widget and of the source line; "" before
  // Create.
  const char *GetTextWidgetName() const { return this->TextWidget.c_str(); }
  const char *GetSourceWidgetName() const { return this->SourceWidget.c_str(); }

protected:
  vtkKWTextWindow() = default;
  ~vtkKWTextWindow() override = default;

  void CreateWidget() override;

  std::string Text;
  std::string Source;
  std::string TextWidget;
  std::string SourceWidget;
};

#endif
