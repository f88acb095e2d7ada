// The method forms of the class bindings: one call function per C++ signature.
#ifndef vtkTclMethodForms_h
#define vtkTclMethodForms_h

// Each form is the Call of a vtkTclMethod entry for a member function M of a
// class the binding serves (M may be declared in a base class), or for a
// static function M. A form converts the words after the method name, calls
// M and sets the result: empty for a void function, the decimal value of an
// integer, the text of a text, the script name of an object. A word that does
// not convert passes the entry over (vtkTclPassOver). Forms that take a text
// may pass it through 'In' first; forms that give a text may pass it through
// 'Out' (a class with its own script form of texts, such as paths, names its
// conversions there); both are the text itself by default.

#include "vtkTclBinding.h"

#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

// Converts a text between its script form and its C++ form.
typedef std::string (*vtkTclTextConversion)(const char *text);

// Calls M on 'op', or M alone when it is a static function; returns its value.
template <auto M, class T, class... A> decltype(auto) vtkTclInvoke(T *op, A &&...args)
{
  if constexpr (std::is_member_function_pointer_v<decltype(M)>)
  {
    return (op->*M)(std::forward<A>(args)...);
  }
  else
  {
    (void)op;
    return M(std::forward<A>(args)...);
  }
}

// "void M ()"
template <class T, auto M> int vtkTclVoidMethod(T *op, Tcl_Interp *interp, int, char **)
{
  vtkTclInvoke<M>(op);
  return vtkTclEmptyResult(interp);
}

// "int M ()", also bool, unsigned and const forms.
template <class T, auto M> int vtkTclIntGetter(T *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetIntResult(interp, static_cast<long>(vtkTclInvoke<M>(op)));
  return TCL_OK;
}

// "void M (int)", also bool and unsigned forms.
template <class T, auto M> int vtkTclIntSetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  int value = 0;
  if (!vtkTclGetIntArg(argv[2], value))
  {
    return vtkTclPassOver;
  }
  vtkTclInvoke<M>(op, value);
  return vtkTclEmptyResult(interp);
}

// "void M (int, int)"
template <class T, auto M> int vtkTclIntPairSetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  int a = 0, b = 0;
  if (!vtkTclGetIntArg(argv[2], a) || !vtkTclGetIntArg(argv[3], b))
  {
    return vtkTclPassOver;
  }
  vtkTclInvoke<M>(op, a, b);
  return vtkTclEmptyResult(interp);
}

// "void M (int *, int *)": the two values, as a list of two integers.
template <class T, auto M> int vtkTclIntPairGetter(T *op, Tcl_Interp *interp, int, char **)
{
  int a = 0, b = 0;
  vtkTclInvoke<M>(op, &a, &b);
  vtkTclSetStringResult(interp, std::to_string(a) + " " + std::to_string(b));
  return TCL_OK;
}

// "int M (int)"
template <class T, auto M> int vtkTclIntToInt(T *op, Tcl_Interp *interp, int, char **argv)
{
  int value = 0;
  if (!vtkTclGetIntArg(argv[2], value))
  {
    return vtkTclPassOver;
  }
  vtkTclSetIntResult(interp, vtkTclInvoke<M>(op, value));
  return TCL_OK;
}

// "void M (double, double, double)"
template <class T, auto M> int vtkTclDoubleTripleSetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  double v[3] = { 0, 0, 0 };
  for (int i = 0; i < 3; ++i)
  {
    if (!vtkTclGetDoubleArg(argv[2 + i], v[i]))
    {
      return vtkTclPassOver;
    }
  }
  vtkTclInvoke<M>(op, v[0], v[1], v[2]);
  return vtkTclEmptyResult(interp);
}

// The conversion of a text that has no other script form: the text itself.
inline std::string vtkTclTextAsIs(const char *text)
{
  return text ? text : "";
}

// "const char *M ()"
template <class T, auto M, vtkTclTextConversion Out = vtkTclTextAsIs>
int vtkTclTextGetter(T *op, Tcl_Interp *interp, int, char **)
{
  vtkTclSetStringResult(interp, Out(vtkTclInvoke<M>(op)));
  return TCL_OK;
}

// "void M (const char *)"
template <class T, auto M, vtkTclTextConversion In = vtkTclTextAsIs>
int vtkTclTextSetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  vtkTclInvoke<M>(op, In(argv[2]).c_str());
  return vtkTclEmptyResult(interp);
}

// "void M (const char *, const char *)"
template <class T, auto M> int vtkTclTextPairSetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  vtkTclInvoke<M>(op, static_cast<const char *>(argv[2]), static_cast<const char *>(argv[3]));
  return vtkTclEmptyResult(interp);
}

// "int M (const char *)"
template <class T, auto M, vtkTclTextConversion In = vtkTclTextAsIs>
int vtkTclTextToInt(T *op, Tcl_Interp *interp, int, char **argv)
{
  vtkTclSetIntResult(interp, vtkTclInvoke<M>(op, In(argv[2]).c_str()));
  return TCL_OK;
}

// "int M (const char *, const char *)"
template <class T, auto M> int vtkTclTextPairToInt(T *op, Tcl_Interp *interp, int, char **argv)
{
  vtkTclSetIntResult(interp, vtkTclInvoke<M>(op, static_cast<const char *>(argv[2]),
                                             static_cast<const char *>(argv[3])));
  return TCL_OK;
}

// "const char *M (const char *)"
template <class T, auto M> int vtkTclTextToText(T *op, Tcl_Interp *interp, int, char **argv)
{
  vtkTclSetStringResult(interp, vtkTclInvoke<M>(op, static_cast<const char *>(argv[2])));
  return TCL_OK;
}

// "void M (ostream &os)": the result is what M writes.
template <class T, auto M> int vtkTclPrintMethod(T *op, Tcl_Interp *interp, int, char **)
{
  std::ostringstream os;
  vtkTclInvoke<M>(op, static_cast<std::ostream &>(os));
  vtkTclSetStringResult(interp, os.str());
  return TCL_OK;
}

// "const char *M (int)"
template <class T, auto M, vtkTclTextConversion Out = vtkTclTextAsIs>
int vtkTclIndexedTextGetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  int index = 0;
  if (!vtkTclGetIntArg(argv[2], index))
  {
    return vtkTclPassOver;
  }
  vtkTclSetStringResult(interp, Out(vtkTclInvoke<M>(op, index)));
  return TCL_OK;
}

// "void M (int, const char *)"
template <class T, auto M> int vtkTclIndexedTextSetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  int index = 0;
  if (!vtkTclGetIntArg(argv[2], index))
  {
    return vtkTclPassOver;
  }
  vtkTclInvoke<M>(op, index, static_cast<const char *>(argv[3]));
  return vtkTclEmptyResult(interp);
}

// The object forms name the class U of their object (ClassName, given as
// 'constexpr char Name[] = "vtkClass";'): an argument is converted to U, and
// an object result whose own class has no command is served by U's.

// "U *M ()"; ClassName is U's name.
template <class T, auto M, const char *ClassName>
int vtkTclObjectGetter(T *op, Tcl_Interp *interp, int, char **)
{
  return vtkTclGetObjectFromPointer(interp, vtkTclInvoke<M>(op), ClassName);
}

// "U *M (int)"; ClassName is U's name.
template <class T, auto M, const char *ClassName>
int vtkTclIndexedObjectGetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  int index = 0;
  if (!vtkTclGetIntArg(argv[2], index))
  {
    return vtkTclPassOver;
  }
  return vtkTclGetObjectFromPointer(interp, vtkTclInvoke<M>(op, index), ClassName);
}

// "void M (U *)", the word converted to an object of class U, named ClassName.
template <class T, class U, auto M, const char *ClassName>
int vtkTclObjectSetter(T *op, Tcl_Interp *interp, int, char **argv)
{
  bool ok = false;
  U *object = vtkTclGetObjectArg<U>(interp, argv[2], ClassName, ok);
  if (!ok)
  {
    return vtkTclPassOver;
  }
  vtkTclInvoke<M>(op, object);
  return vtkTclEmptyResult(interp);
}

// "int M (U *)", the word converted to an object of class U, named ClassName.
template <class T, class U, auto M, const char *ClassName>
int vtkTclObjectToInt(T *op, Tcl_Interp *interp, int, char **argv)
{
  bool ok = false;
  U *object = vtkTclGetObjectArg<U>(interp, argv[2], ClassName, ok);
  if (!ok)
  {
    return vtkTclPassOver;
  }
  vtkTclSetIntResult(interp, vtkTclInvoke<M>(op, object));
  return TCL_OK;
}

// The type methods of a class named 'className' that cannot be
// instantiated: GetClassName, IsA and SafeDownCast.
template <class T> std::vector<vtkTclMethod<T>> vtkTclAbstractTypeMethods(const char *className)
{
  const std::string name = className;
  return {
    { "GetClassName",
      2,
      {},
      "const char *GetClassName ();",
      vtkTclTextGetter<T, &T::GetClassName> },
    { "IsA", 3, { "string" }, "int IsA (const char *name);", vtkTclTextToInt<T, &T::IsA> },
    { "SafeDownCast",
      3,
      { "vtkObject" },
      vtkTclKeepText(name + " *SafeDownCast (vtkObject* o);"),
      [](T *, Tcl_Interp *interp, int, char **argv) {
        bool ok = false;
        auto *o = vtkTclGetObjectArg<vtkObject>(interp, argv[2], "vtkObject", ok);
        if (!ok)
        {
          return vtkTclPassOver;
        }
        T *cast = T::SafeDownCast(o);
        return vtkTclGetObjectFromPointer(interp, cast, cast ? cast->GetClassName() : "vtkObject");
      } },
  };
}

// The type methods of a concrete class: New, GetClassName, IsA,
// NewInstance and SafeDownCast.
template <class T> std::vector<vtkTclMethod<T>> vtkTclTypeMethods(const char *className)
{
  const std::string name = className;
  std::vector<vtkTclMethod<T>> methods = vtkTclAbstractTypeMethods<T>(className);
  methods.insert(methods.begin(), { "New",
                                    2,
                                    {},
                                    vtkTclKeepText("static " + name + " *New ();"),
                                    [](T *, Tcl_Interp *interp, int, char **) {
                                      T *made = T::New();
                                      return vtkTclGetObjectFromPointer(interp, made,
                                                                        made->GetClassName());
                                    } });
  methods.insert(methods.begin() + 3, { "NewInstance",
                                        2,
                                        {},
                                        vtkTclKeepText(name + " *NewInstance ();"),
                                        [](T *op, Tcl_Interp *interp, int, char **) {
                                          T *made = op->NewInstance();
                                          return vtkTclGetObjectFromPointer(interp, made,
                                                                            made->GetClassName());
                                        } });
  return methods;
}

#endif
