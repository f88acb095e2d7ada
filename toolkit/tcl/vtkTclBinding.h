#ifndef vtkTclBinding_h
#define vtkTclBinding_h

// The common form of the toolkit's class bindings. A binding is a table of
// methods; its dispatcher serves, in order: the typecasting mode (no
// interpreter), GetSuperClassName, the table's methods (matched by name and
// exact word count; a method whose arguments do not convert is passed over),
// ListInstances, ListMethods, DescribeMethods, and hands everything else to
// the binding of the base class. The root binding ends an unmatched call
// with the not-found text. The call functions of the table are written with
// the forms of vtkTclMethodForms.h.
//
// Status convention of the binding layer (this header, vtkTclUtil.h and the
// class bindings): a function that answers a script returns a Tcl status,
// TCL_OK on success and TCL_ERROR on failure, with the reason in the
// interpreter's result; a table entry may also return vtkTclPassOver. A
// conversion or a test answers with a bool, true on success.

#include "vtkObject.h"
#include "vtkObjectBase.h"
#include "vtkTclUtil.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

// Returned by a method of the table whose arguments do not fit.
constexpr int vtkTclPassOver = TCL_CONTINUE;

template <class T> struct vtkTclMethod
{
  const char *Name;
  int Words; // all words, object and method included; -1 for any number
  std::vector<const char *> ArgTypes;
  const char *Signature;
  int (*Call)(T *op, Tcl_Interp *interp, int argc, char *argv[]);
};

template <class T> struct vtkTclClass
{
  const char *Name;
  const char *SuperName; // null for the root
  int (*Super)(T *op, Tcl_Interp *interp, int argc, char *argv[]);
  vtkTclCommandFunction Command; // the object command serving this class
  std::vector<vtkTclMethod<T>> Methods;
};

// Result and argument helpers shared by every binding.

// Empties the result of a method that has none; returns TCL_OK.
int vtkTclEmptyResult(Tcl_Interp *interp);
void vtkTclSetIntResult(Tcl_Interp *interp, long value);
void vtkTclSetDoubleResult(Tcl_Interp *interp, double value);
void vtkTclSetStringResult(Tcl_Interp *interp, const char *text);
void vtkTclSetStringResult(Tcl_Interp *interp, const std::string &text);
bool vtkTclGetIntArg(const char *word, int &value);
bool vtkTclGetDoubleArg(const char *word, double &value);

// Appends the "Methods from <Class>:" block of a class to the result.
void vtkTclAppendMethodListing(Tcl_Interp *interp, const char *className, const char *superName,
                               const std::vector<std::pair<const char *, int>> &methods);

// Sets the result to the five-element description of one method.
void vtkTclSetMethodDescription(Tcl_Interp *interp, const char *name,
                                const std::vector<const char *> &argTypes, const char *signature,
                                const char *className);

// Sets the result to 'baseList' followed by 'names' as list elements.
void vtkTclSetMethodNameList(Tcl_Interp *interp, const std::string &baseList,
                             const std::vector<const char *> &names);

// Sets the root binding's text for a method that no binding serves.
void vtkTclSetNotFoundResult(Tcl_Interp *interp, const char *object, const char *method);

// Converts the word to an object of class U; 'ok' is false when it does not
// convert. An empty word is a null object.
template <class U>
U *vtkTclGetObjectArg(Tcl_Interp *interp, const char *word, const char *className, bool &ok)
{
  int error = 0;
  void *p = vtkTclGetPointerFromObject(word, className, interp, error);
  ok = (error == 0);
  return static_cast<U *>(p);
}

// The object command function of class T, served by the dispatcher Cpp.
// "Delete" as the only method word removes the command.
template <class T, int (*Cpp)(T *, Tcl_Interp *, int, char *[])>
int vtkTclObjectCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  if (interp && argc == 2 && !std::strcmp("Delete", argv[1]) && !vtkTclInDelete(interp))
  {
    Tcl_DeleteCommand(interp, argv[0]);
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  auto *as = static_cast<vtkTclCommandArgStruct *>(cd);
  return Cpp(static_cast<T *>(as->Pointer), interp, argc, argv);
}

// The Super of class T's binding: the dispatcher Cpp of its base class.
template <class T, auto Cpp>
int vtkTclBaseCommand(T *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return Cpp(op, interp, argc, argv);
}

// The creation routine of class T's class command.
template <class T> ClientData vtkTclNewObject()
{
  return static_cast<vtkObjectBase *>(T::New());
}

// Keeps 'text' for the life of the process; returns it.
const char *vtkTclKeepText(const std::string &text);

// Returns 'first' followed by 'rest'.
template <class T>
std::vector<vtkTclMethod<T>> vtkTclJoinMethods(std::vector<vtkTclMethod<T>> first,
                                               const std::vector<vtkTclMethod<T>> &rest)
{
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Runs the method argv[1] of op, an instance of cls, with the words after
// it: GetSuperClassName, else the first of cls's table whose name and word
// count fit and that does not pass over, else ListInstances, ListMethods or
// DescribeMethods, else the base class's command. Without interp, answers the type cast "DoTypecasting <class>" by
// setting argv[2] to op as that class. Returns the Tcl status, with the
// result or the error message set; a C++ exception becomes an error.
template <class T>
int vtkTclDispatch(const vtkTclClass<T> &cls, T *op, Tcl_Interp *interp, int argc, char *argv[])
{
  if (argc < 2)
  {
    if (interp)
    {
      vtkTclSetStringResult(interp, "Could not find requested method.");
    }
    return TCL_ERROR;
  }

  if (!interp)
  {
    if (std::strcmp("DoTypecasting", argv[0]))
    {
      return TCL_ERROR;
    }
    if (!std::strcmp(cls.Name, argv[1]))
    {
      argv[2] = reinterpret_cast<char *>(static_cast<void *>(op));
      return TCL_OK;
    }
    if (cls.Super && cls.Super(op, nullptr, argc, argv) == TCL_OK)
    {
      return TCL_OK;
    }
    return TCL_ERROR;
  }

  if (cls.SuperName && !std::strcmp("GetSuperClassName", argv[1]))
  {
    vtkTclSetStringResult(interp, cls.SuperName);
    return TCL_OK;
  }

  try
  {
    for (const vtkTclMethod<T> &m : cls.Methods)
    {
      if (!std::strcmp(m.Name, argv[1]) && (m.Words < 0 || m.Words == argc))
      {
        int status = m.Call(op, interp, argc, argv);
        if (status != vtkTclPassOver)
        {
          return status;
        }
      }
    }

    if (!std::strcmp("ListInstances", argv[1]))
    {
      return vtkTclListInstances(interp, cls.Command);
    }

    if (!std::strcmp("ListMethods", argv[1]))
    {
      if (!cls.Super)
      {
        Tcl_ResetResult(interp);
      }
      else if (cls.Super(op, interp, argc, argv) != TCL_OK)
      {
        return TCL_ERROR;
      }
      std::vector<std::pair<const char *, int>> listing;
      for (const vtkTclMethod<T> &m : cls.Methods)
      {
        listing.emplace_back(m.Name, m.Words < 0 ? 0 : m.Words - 2);
      }
      vtkTclAppendMethodListing(interp, cls.Name, cls.SuperName, listing);
      return TCL_OK;
    }

    if (!std::strcmp("DescribeMethods", argv[1]))
    {
      if (argc > 3)
      {
        vtkTclSetStringResult(interp,
                              "Wrong number of arguments: object DescribeMethods <MethodName>");
        return TCL_ERROR;
      }
      if (argc == 2)
      {
        std::string baseList;
        if (cls.Super)
        {
          if (cls.Super(op, interp, argc, argv) != TCL_OK)
          {
            return TCL_ERROR;
          }
          baseList = Tcl_GetStringResult(interp);
        }
        std::vector<const char *> names;
        for (const vtkTclMethod<T> &m : cls.Methods)
        {
          bool seen = false;
          for (const char *n : names)
          {
            seen = seen || !std::strcmp(n, m.Name);
          }
          if (!seen)
          {
            names.push_back(m.Name);
          }
        }
        vtkTclSetMethodNameList(interp, baseList, names);
        return TCL_OK;
      }
      if (cls.Super && cls.Super(op, interp, argc, argv) == TCL_OK)
      {
        return TCL_OK;
      }
      for (const vtkTclMethod<T> &m : cls.Methods)
      {
        if (!std::strcmp(m.Name, argv[2]))
        {
          vtkTclSetMethodDescription(interp, m.Name, m.ArgTypes, m.Signature, cls.Name);
          return TCL_OK;
        }
      }
      vtkTclSetStringResult(interp, "Could not find method");
      return TCL_ERROR;
    }

    if (cls.Super)
    {
      return cls.Super(op, interp, argc, argv) == TCL_OK ? TCL_OK : TCL_ERROR;
    }
    vtkTclSetNotFoundResult(interp, argv[0], argv[1]);
  }
  catch (std::exception &e)
  {
    Tcl_AppendResult(interp, "Uncaught exception: ", e.what(), "\n", nullptr);
    return TCL_ERROR;
  }
  return TCL_ERROR;
}

#endif
