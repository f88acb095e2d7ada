// vtkKWTextWindow: a toplevel with a read-only, scrollable, selectable text.
#include "vtkKWTextWindow.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkKWTextWindow);
vtkCxxRevisionMacro(vtkKWTextWindow, "$Revision: 1.0$");

/*
 * CreateWidget --
 *   Makes the toplevel with the source line, the text with its scroll bar
 *   and the Close button. The text stays disabled, which keeps the user's
 *   typing out but lets the selection and Tk's copy work; a click gives it
 *   the focus, so that Control-C reaches it.
 */
void vtkKWTextWindow::CreateWidget()
{
  // A width that is not positive means no size was given, so the window starts at 760 by 560.
  // CreateTopLevel then applies that size, because both values are positive.
  if (this->Width <= 0)
  {
    this->Width = 760;
    this->Height = 560;
  }
  // When the toplevel cannot be made, none of the children below are built.
  if (!this->CreateTopLevel(""))
  {
    return;
  }
  const std::string top = this->WidgetName;
  // Close, Escape and the window manager's close button all only withdraw the window, so its text
  // and source stay for the next Display.
  const std::string hide = "wm withdraw " + top;
  this->EvaluateOrReport({ "wm", "protocol", top, "WM_DELETE_WINDOW", hide });
  this->EvaluateOrReport({ "bind", top, "<Escape>", hide });

  this->SourceWidget = top + ".source";
  this->EvaluateOrReport({ "ttk::entry", this->SourceWidget });
  this->EvaluateOrReport({ "pack", this->SourceWidget, "-side", "top", "-fill", "x", "-padx", "4",
                           "-pady", "4" });
  // The buttons are packed before the text, so the pack order gives them their space first and
  // they stay visible when the window shrinks.
  const std::string buttons = top + ".buttons";
  this->EvaluateOrReport({ "ttk::frame", buttons });
  this->EvaluateOrReport({ "ttk::button", buttons + ".close", "-text", "Close", "-command", hide });
  this->EvaluateOrReport({ "pack", buttons + ".close", "-side", "right", "-padx", "4" });
  this->EvaluateOrReport({ "pack", buttons, "-side", "bottom", "-fill", "x", "-pady", "4" });
  const std::string scroll = top + ".scroll";
  this->TextWidget = top + ".text";
  // The scroll bar and the text are linked both ways: the scroll bar drives "yview" and the text
  // reports its view through "-yscrollcommand".
  this->EvaluateOrReport({ "ttk::scrollbar", scroll, "-orient", "vertical", "-command",
                           this->TextWidget + " yview" });
  this->EvaluateOrReport({ "text", this->TextWidget, "-wrap", "word", "-width", "80", "-height",
                           "30", "-padx", "6", "-pady", "4", "-yscrollcommand", scroll + " set",
                           "-state", "disabled" });
  // Without this focus binding, a disabled text would not take the focus on a click, and Control-C
  // would not reach it.
  this->EvaluateOrReport({ "bind", this->TextWidget, "<1>", "focus %W" });
  this->EvaluateOrReport({ "pack", scroll, "-side", "right", "-fill", "y" });
  this->EvaluateOrReport({ "pack", this->TextWidget, "-side", "left", "-fill", "both", "-expand",
                           "1" });
  // Replays the values kept before Create; until now the setters only stored them.
  this->SetSource(this->Source.c_str());
  this->SetText(this->Text.c_str());
}

void vtkKWTextWindow::SetText(const char *text)
{
  this->Text = text ? text : "";
  if (!this->Created)
  {
    return;
  }
  const std::string &w = this->TextWidget;
  // A disabled Tk text ignores delete and insert, so it is made normal for the replace and
  // disabled again right after.
  this->EvaluateOrReport({ w, "configure", "-state", "normal" });
  this->EvaluateOrReport({ w, "delete", "1.0", "end" });
  this->EvaluateOrReport({ w, "insert", "end", this->Text });
  this->EvaluateOrReport({ w, "configure", "-state", "disabled" });
  // Puts the insert mark and the view back at the start, even when the old text had been scrolled
  // far down.
  this->EvaluateOrReport({ w, "mark", "set", "insert", "1.0" });
  this->EvaluateOrReport({ w, "see", "1.0" });
}

void vtkKWTextWindow::SetSource(const char *source)
{
  this->Source = source ? source : "";
  if (!this->Created)
  {
    return;
  }
  const std::string &w = this->SourceWidget;
  // A readonly ttk::entry refuses changes, so readonly is lifted for the replace and set again.
  this->EvaluateOrReport({ w, "state", "!readonly" });
  this->EvaluateOrReport({ w, "delete", "0", "end" });
  this->EvaluateOrReport({ w, "insert", "0", this->Source });
  this->EvaluateOrReport({ w, "state", "readonly" });
}
