#ifndef vtkKWWidget_h
#define vtkKWWidget_h

// A widget: a Tk window with a parent widget. Life cycle: New, SetParent,
// Create (which makes the Tk window), setters that configure the live Tk
// window, Delete (which destroys it). A setter called before Create changes
// nothing and says so on the standard error stream.

#include "vtkKWObject.h"

#include <string>
#include <vector>

class vtkKWWidget : public vtkKWObject
{
  vtkTypeRevisionMacro(vtkKWWidget, vtkKWObject);

public:
  // A plain Tk frame.
  static vtkKWWidget *New();

  // Sets the parent widget, before Create; a created widget keeps its
  // parent and reports the attempt as an error.
  virtual void SetParent(vtkKWWidget *parent);
  // The parent takes no reference; a parent deleted first is forgotten, and
  // a widget whose parent went before it was created can no longer be.
  vtkKWWidget *GetParent() const { return this->Parent.Get(); }

  // Makes the Tk window. The widget takes the parent's application when it
  // has none of its own. Does nothing when the widget exists already; reports
  // an error when no application can be found or the parent does not exist.
  virtual void Create();
  int IsCreated() const { return this->Created; }

  // The Tk path: the parent's path, a dot, the class name and a counter kept
  // by the parent ("." and a process-wide counter without a parent). Fixed
  // on first use.
  const char *GetWidgetName();

  // Balloon help shown after a short hover; an empty text removes it.
  virtual void SetBalloonHelpString(const char *text);
  const char *GetBalloonHelpString() const { return this->BalloonHelpString.c_str(); }

  // Common Tk options of the widget's main Tk window.
  virtual void SetWidth(int width);
  virtual int GetWidth();
  virtual void SetHeight(int height);
  virtual int GetHeight();
  virtual void SetBorderWidth(int width);
  virtual int GetBorderWidth();
  virtual void SetRelief(const char *relief);
  virtual const char *GetRelief();
  void SetReliefToRaised() { this->SetRelief("raised"); }
  void SetReliefToSunken() { this->SetRelief("sunken"); }
  void SetReliefToFlat() { this->SetRelief("flat"); }
  void SetReliefToRidge() { this->SetRelief("ridge"); }
  void SetReliefToSolid() { this->SetRelief("solid"); }
  void SetReliefToGroove() { this->SetRelief("groove"); }
  virtual void SetPadX(int pad);
  virtual int GetPadX();
  virtual void SetPadY(int pad);
  virtual int GetPadY();

  // Gives the keyboard focus to the widget.
  virtual void Focus();

  // Sets or reads one Tk option of the main Tk window; the value is passed
  // as one word, never substituted. Setting returns 1 on success.
  int SetConfigurationOption(const char *option, const char *value);
  int SetConfigurationOptionAsInt(const char *option, int value);
  const char *GetConfigurationOption(const char *option);
  int GetConfigurationOptionAsInt(const char *option);

  // Sets the colour 'option' to "#rrggbb", each channel (int)(v*255);
  // changes nothing when a component is not within 0..1.
  void SetColorOption(const char *option, double r, double g, double b);

  // Returns 1 when the main Tk window exists and has 'option'.
  int HasConfigurationOption(const char *option);

protected:
  vtkKWWidget() = default;
  // Destroys the Tk window of a created widget while the interpreter lives.
  ~vtkKWWidget() override;

  // Makes the Tk windows of the widget; the default is a frame. Called by
  // Create once the name and the application are known.
  virtual void CreateWidget();

  // Evaluates "<tkCommand> <path> <options...>" with each option one word.
  // Returns 1 on success.
  int CreateTkWidget(const char *tkCommand, const std::vector<std::string> &options = {});

  // Returns 1 when the widget exists; otherwise reports that 'setter' was
  // called too early and returns 0.
  int CheckCreated(const char *setter) const;

  // Returns the command that calls 'method' of 'object' with the words
  // 'args': a Tcl list of the object's script name, the method and the
  // arguments, each quoted as one word. A widget-layer object without an
  // application gets this widget's. Returns "" when 'object' has no name.
  std::string MakeObjectMethodCommand(vtkObject *object, const char *method,
                                      const std::vector<std::string> &args = {});

  // Returns 'script' with every '%' doubled, so that it survives the
  // substitution of a Tk binding.
  static std::string EscapeForBinding(const std::string &script);

  // Evaluates the words as one command in the main interpreter. Returns the
  // Tcl status and leaves the result in the interpreter: the form for a
  // command whose result is read or whose failure is expected; any other
  // goes through EvaluateOrReport.
  int EvaluateWords(const std::vector<std::string> &words);

  vtkWeakPointer<vtkKWWidget> Parent;
  int HasParent = 0;
  std::string WidgetName;
  std::string BalloonHelpString;
  std::string OptionValue;
  int Created = 0;
  int ChildCounter = 0;
};

#endif
