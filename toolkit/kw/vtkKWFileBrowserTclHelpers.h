#ifndef vtkKWFileBrowserTclHelpers_h
#define vtkKWFileBrowserTclHelpers_h

// Method forms shared by the script bindings of the file browser's
// classes. Paths cross the binding as Tcl's file commands pass them
// (vtkKWFileBrowserUtilities::FromScriptText / ToScriptText).

#include "vtkKWFileBrowserUtilities.h"
#include "vtkTclBinding.h"

namespace vtkKWFileBrowserTcl
{

inline int Done(Tcl_Interp *interp)
{
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// "void M ()"
template <class T, void (T::*M)()> int Call(T *op, Tcl_Interp *interp, int, char **)
{
  (op->*M)();
  return Done(interp);
}

// "void M (int)"
template <class T, void (T::*M)(int)> int SetInt(T *op, Tcl_Interp *interp, int, char **argv)
{
  int value = 0;
  if (!vtkTclGetIntArg(argv[2], value))
  {
    return vtkTclPassOver;
  }
  (op->*M)(value);
  return Done(interp);
}

// "void M (int, int)"
template <class T, void (T::*M)(int, int)> int SetInt2(T *op, Tcl_Interp *interp, int, char **argv)
{
  int a = 0, b = 0;
  if (!vtkTclGetIntArg(argv[2], a) || !vtkTclGetIntArg(argv[3], b))
  {
    return vtkTclPassOver;
  }
  (op->*M)(a, b);
  return Done(interp);
}

// "int M ()"
template <class T, int (T::*M)()> int GetInt(T *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetIntResult(interp, (op->*M)());
  return TCL_OK;
}

// "int M () const"
template <class T, int (T::*M)() const> int GetIntConst(T *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetIntResult(interp, (op->*M)());
  return TCL_OK;
}

// "void M (const char *)", the word passed as it is.
template <class T, void (T::*M)(const char *)>
int SetText(T *op, Tcl_Interp *interp, int, char **argv)
{
  (op->*M)(argv[2]);
  return Done(interp);
}

// "const char *M () const", the text given as it is.
template <class T, const char *(T::*M)() const> int GetText(T *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetStringResult(interp, (op->*M)());
  return TCL_OK;
}

// "void M (const char *path)"
template <class T, void (T::*M)(const char *)>
int SetPath(T *op, Tcl_Interp *interp, int, char **argv)
{
  (op->*M)(vtkKWFileBrowserUtilities::FromScriptText(argv[2]).c_str());
  return Done(interp);
}

// "int M (const char *path)"
template <class T, int (T::*M)(const char *)>
int PathToInt(T *op, Tcl_Interp *interp, int, char **argv)
{
  vtkTclSetIntResult(interp, (op->*M)(vtkKWFileBrowserUtilities::FromScriptText(argv[2]).c_str()));
  return TCL_OK;
}

// "const char *M () const", a path.
template <class T, const char *(T::*M)() const> int GetPath(T *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetStringResult(interp, vtkKWFileBrowserUtilities::ToScriptText((op->*M)()));
  return TCL_OK;
}

// "const char *M (int i)", a path; "" for an index out of range.
template <class T, const char *(T::*M)(int)>
int GetNthPath(T *op, Tcl_Interp *interp, int, char **argv)
{
  int i = 0;
  if (!vtkTclGetIntArg(argv[2], i))
  {
    return vtkTclPassOver;
  }
  vtkTclSetStringResult(interp, vtkKWFileBrowserUtilities::ToScriptText((op->*M)(i)));
  return TCL_OK;
}

} // namespace vtkKWFileBrowserTcl

#endif
