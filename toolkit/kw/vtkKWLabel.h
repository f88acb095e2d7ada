#ifndef vtkKWLabel_h
#define vtkKWLabel_h

// A line (or a few lines) of text: a Tk label. The text is passed to Tk as
// one word, so any characters are shown as they are.

#include "vtkKWWidget.h"

#include <string>

class vtkKWLabel : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWLabel, vtkKWWidget);

public:
  static vtkKWLabel *New();

  // The text shown; GetText returns "" before the first SetText.
  virtual void SetText(const char *text);
  const char *GetText() const { return this->Text.c_str(); }

  // Sets the text colour; each component in 0..1. A component outside that
  // range (or not a number) leaves the colour as it was.
  virtual void SetForegroundColor(double r, double g, double b);

  // Sets the font from a Tk font description ("system 12 bold", a named
  // font, an option list...), passed to Tk as given.
  virtual void SetFont(const char *font);
  const char *GetFont();

  // How several lines are justified against each other and where the text
  // sits in a label wider than it: left (west), right (east) or centred.
  virtual void SetJustificationToLeft();
  virtual void SetJustificationToRight();
  virtual void SetJustificationToCenter();

  // SetWidth (inherited) counts characters of the label's font.

protected:
  vtkKWLabel() = default;
  ~vtkKWLabel() override = default;

  void CreateWidget() override;

  // Sets -justify and -anchor together; 'setter' names the caller when the
  // widget is not created yet.
  void SetJustification(const char *setter, const char *justify, const char *anchor);

  std::string Text;
};

#endif
