// Result, argument and listing helpers of the class bindings.
#include "vtkTclBinding.h"

#include <cstdio>
#include <deque>

int vtkTclEmptyResult(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

void vtkTclSetIntResult(Tcl_Interp *interp, long value)
{
  // The value is set as decimal text; for example, -42 becomes "-42".
  vtkTclSetStringResult(interp, std::to_string(value));
}

void vtkTclSetDoubleResult(Tcl_Interp *interp, double value)
{
  char text[64];
  // %g keeps six significant digits, so 3.14159265 becomes "3.14159" and 1e20 becomes "1e+20".
  std::snprintf(text, sizeof(text), "%g", value);
  vtkTclSetStringResult(interp, text);
}

void vtkTclSetStringResult(Tcl_Interp *interp, const char *text)
{
  // A null text gives an empty result.
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text ? text : "", -1));
}

void vtkTclSetStringResult(Tcl_Interp *interp, const std::string &text)
{
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), static_cast<int>(text.size())));
}

bool vtkTclGetIntArg(const char *word, int &value)
{
  // With no interpreter, a word that does not convert leaves no message, and the caller only sees
  // false. Tcl's integer forms such as "0x10" are accepted.
  return Tcl_GetInt(nullptr, word, &value) == TCL_OK;
}

bool vtkTclGetDoubleArg(const char *word, double &value)
{
  return Tcl_GetDouble(nullptr, word, &value) == TCL_OK;
}

void vtkTclAppendMethodListing(Tcl_Interp *interp, const char *className, const char *superName,
                               const std::vector<std::pair<const char *, int>> &methods)
{
  std::string text = std::string("Methods from ") + className + ":\n";
  if (superName)
  {
    text += "  GetSuperClassName\n";
  }
  for (const auto &m : methods)
  {
    text += "  ";
    text += m.first;
    // The count is the number of arguments. For example, 1 appends "\t with 1 arg", 3 appends "\t
    // with 3 args", and 0 appends nothing.
    if (m.second == 1)
    {
      text += "\t with 1 arg";
    }
    else if (m.second > 1)
    {
      text += "\t with " + std::to_string(m.second) + " args";
    }
    text += "\n";
  }
  // The block is appended, so it follows the listing that the base classes' dispatchers set before
  // it.
  Tcl_AppendResult(interp, text.c_str(), nullptr);
}

void vtkTclSetMethodDescription(Tcl_Interp *interp, const char *name,
                                const std::vector<const char *> &argTypes, const char *signature,
                                const char *className)
{
  Tcl_DString dString;
  Tcl_DStringInit(&dString);
  // The result is the list: name, sublist of argument types, an empty element, signature, class
  // name. For example, SetStatusText gives {SetStatusText string {} {virtual void SetStatusText
  // (const char *text);} vtkKWWindowBase}.
  Tcl_DStringAppendElement(&dString, name);
  Tcl_DStringStartSublist(&dString);
  for (const char *type : argTypes)
  {
    Tcl_DStringAppendElement(&dString, type);
  }
  Tcl_DStringEndSublist(&dString);
  Tcl_DStringAppendElement(&dString, "");
  Tcl_DStringAppendElement(&dString, signature);
  Tcl_DStringAppendElement(&dString, className);
  Tcl_DStringResult(interp, &dString);
  Tcl_DStringFree(&dString);
}

void vtkTclSetMethodNameList(Tcl_Interp *interp, const std::string &baseList,
                             const std::vector<const char *> &names)
{
  Tcl_DString dString;
  Tcl_DStringInit(&dString);
  // baseList is appended as raw text because it is already a list; each name then becomes one more
  // element.
  Tcl_DStringAppend(&dString, baseList.c_str(), static_cast<int>(baseList.size()));
  for (const char *name : names)
  {
    Tcl_DStringAppendElement(&dString, name);
  }
  Tcl_DStringResult(interp, &dString);
  Tcl_DStringFree(&dString);
}

void vtkTclSetNotFoundResult(Tcl_Interp *interp, const char *object, const char *method)
{
  std::string text = std::string("Object named: ") + object +
                     ", could not find requested method: " + method +
                     "\nor the method was called with incorrect arguments.\n";
  vtkTclSetStringResult(interp, text);
}

const char *vtkTclKeepText(const std::string &text)
{
  // A deque does not move its elements when it grows at the back, so pointers returned earlier
  // stay valid. Texts are never freed, and every call stores a fresh copy, even for a repeated
  // text.
  static std::deque<std::string> texts;
  texts.push_back(text);
  return texts.back().c_str();
}
