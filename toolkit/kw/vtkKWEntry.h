#ifndef vtkKWEntry_h
#define vtkKWEntry_h

// A one-line text entry: a Tk entry. It can refuse text that is not a whole
// number while the user types, and select its whole text when it gets the
// keyboard focus.

#include "vtkKWWidget.h"

#include <string>

class vtkKWEntry : public vtkKWWidget
{
  vtkTypeRevisionMacro(vtkKWEntry, vtkKWWidget);

public:
  static vtkKWEntry *New();

  // Replaces the whole text. A text that the restriction refuses leaves the
  // entry empty.
  virtual void SetValue(const char *value);
  // The current text; "" before Create.
  const char *GetValue();

  // Sets the text to the decimal form of 'value'.
  virtual void SetValueAsInt(int value);
  // The text read as a decimal integer: leading white space skipped, an
  // optional sign, then the digits up to the first other character. No digit
  // gives 0; a number beyond the range of int gives INT_MIN or INT_MAX.
  int GetValueAsInt();

  // Restriction of what may be typed. With the integer restriction every
  // edit (typing, pasting, insert and delete) that would leave anything but
  // an optional sign followed by digits is refused; the empty text and a
  // lone sign are allowed. None allows any text.
  enum
  {
    RestrictNone = 0,
    RestrictInteger
  };
  virtual void SetRestrictValue(int restriction);
  int GetRestrictValue() const { return this->RestrictValue; }
  void SetRestrictValueToNone() { this->SetRestrictValue(RestrictNone); }
  void SetRestrictValueToInteger() { this->SetRestrictValue(RestrictInteger); }

  // With it on, the whole text is selected each time the entry gets the
  // keyboard focus.
  virtual void SetSelectAllOnFocusIn(int flag);
  int GetSelectAllOnFocusIn() const { return this->SelectAllOnFocusIn; }
  void SelectAllOnFocusInOn() { this->SetSelectAllOnFocusIn(1); }
  void SelectAllOnFocusInOff() { this->SetSelectAllOnFocusIn(0); }

  // SetWidth (inherited) counts characters.

  // Reads 'text' like atoi, without undefined behaviour on overflow: the
  // result is clamped to the range of int.
  static int ConvertToInt(const char *text);

protected:
  vtkKWEntry() = default;
  ~vtkKWEntry() override = default;

  void CreateWidget() override;

  int RestrictValue = RestrictNone;
  int SelectAllOnFocusIn = 0;
  std::string Value;
};

#endif
