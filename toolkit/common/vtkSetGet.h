/*
 * Generates the per-class type operations, revision lines, factory-aware New and stderr
 * diagnostics of the object model. A class header expands vtkTypeRevisionMacro or
 * vtkAbstractTypeRevisionMacro, and its source file expands vtkCxxRevisionMacro and, for a
 * concrete class, vtkStandardNewMacro. New asks vtkObjectFactory::CreateInstance for an override
 * by class name. It keeps the result only if SafeDownCast accepts it; otherwise it deletes the
 * result and builds the plain class. Because NewInstanceInternal calls thisClass::New, NewInstance
 * also honours factory overrides. vtkCxxRevisionMacro calls Superclass first, so PrintRevisions
 * lists the root's line before each derived class's line.
 */
#ifndef vtkSetGet_h
#define vtkSetGet_h

// Type and revision macros of the object model, and the diagnostics macros.

#include <cstring>
#include <iostream>
#include <sstream>

// Declares the type operations of a class derived from 'superclass':
// GetClassName, IsTypeOf, IsA, SafeDownCast, NewInstance and the revision
// line collected by PrintRevisions.
#define vtkTypeRevisionMacro(thisClass, superclass)                                               \
protected:                                                                                        \
  vtkObjectBase *NewInstanceInternal() const override                                             \
  {                                                                                               \
    return thisClass::New();                                                                      \
  }                                                                                               \
  vtkAbstractTypeRevisionMacroBody(thisClass, superclass) public : thisClass *NewInstance() const \
  {                                                                                               \
    return static_cast<thisClass *>(this->NewInstanceInternal());                                 \
  }

// The same for a class that cannot be instantiated.
#define vtkAbstractTypeRevisionMacro(thisClass, superclass) \
protected:                                                  \
  vtkAbstractTypeRevisionMacroBody(thisClass, superclass)

// IsTypeOf compares against its own name and then defers to the superclass, ending at
// vtkObjectBase. For example, vtkCallbackCommand::IsTypeOf("vtkObjectBase") fails on
// "vtkCallbackCommand", then on "vtkCommand", and then returns 1. IsA is virtual and calls the
// most-derived class's IsTypeOf, so SafeDownCast accepts the named class and every subclass of it,
// and returns null for a null pointer. CollectRevisions is declared under the protected access
// that the macro opens with, and the members after it are public.
#define vtkAbstractTypeRevisionMacroBody(thisClass, superclass) \
  void CollectRevisions(std::ostream &os) override;             \
                                                                \
public:                                                         \
  typedef superclass Superclass;                                \
  const char *GetClassName() const override                     \
  {                                                             \
    return #thisClass;                                          \
  }                                                             \
  static int IsTypeOf(const char *type)                         \
  {                                                             \
    if (!std::strcmp(#thisClass, type))                         \
    {                                                           \
      return 1;                                                 \
    }                                                           \
    return superclass::IsTypeOf(type);                          \
  }                                                             \
  int IsA(const char *type) const override                      \
  {                                                             \
    return this->thisClass::IsTypeOf(type);                     \
  }                                                             \
  static thisClass *SafeDownCast(vtkObjectBase *o)              \
  {                                                             \
    if (o && o->IsA(#thisClass))                                \
    {                                                           \
      return static_cast<thisClass *>(o);                       \
    }                                                           \
    return nullptr;                                             \
  }

// Defines the revision line of a class: the base's lines, then its own.
#define vtkCxxRevisionMacro(thisClass, revision)      \
  void thisClass::CollectRevisions(std::ostream &sos) \
  {                                                   \
    this->Superclass::CollectRevisions(sos);          \
    sos << #thisClass " " revision "\n";              \
  }

// Defines New: an override registered with the object factory wins,
// otherwise the plain class is built.
#define vtkStandardNewMacro(thisClass)                             \
  thisClass *thisClass::New()                                      \
  {                                                                \
    vtkObject *ret = vtkObjectFactory::CreateInstance(#thisClass); \
    if (ret)                                                       \
    {                                                              \
      if (thisClass *typed = thisClass::SafeDownCast(ret))         \
      {                                                            \
        return typed;                                              \
      }                                                            \
      ret->Delete();                                               \
    }                                                              \
    return new thisClass;                                          \
  }

// Diagnostics on the standard error stream; debug output only while the
// object's debug flag is on.
#define vtkGenericWarningMacro(x)            \
  do                                         \
  {                                          \
    std::ostringstream vtkmsg;               \
    vtkmsg << "Generic Warning: " x << "\n"; \
    std::cerr << vtkmsg.str();               \
  } while (0)

// Writes an error in the toolkit's one form, "<class>: <message>", to the
// standard error stream.
#define vtkErrorMacro(x)                              \
  do                                                  \
  {                                                   \
    std::ostringstream vtkmsg;                        \
    vtkmsg << this->GetClassName() << ": " x << "\n"; \
    std::cerr << vtkmsg.str();                        \
  } while (0)

// Each diagnostics macro builds its message in an ostringstream and writes it to cerr in one
// insertion. The do-while makes the macro a single statement that is safe inside if/else. The
// argument x is pasted right after a string literal, so it must be either a stream chain that
// starts with << or a literal that joins it. __FILE__ and __LINE__ name the place where the macro
// is used, and this->GetClassName() limits the macro to member functions.
#define vtkWarningMacro(x)                                                                        \
  do                                                                                              \
  {                                                                                               \
    std::ostringstream vtkmsg;                                                                    \
    vtkmsg << "Warning: In " __FILE__ ", line " << __LINE__ << "\n"                               \
           << this->GetClassName() << " (" << static_cast<const void *>(this) << "): " x << "\n"; \
    std::cerr << vtkmsg.str();                                                                    \
  } while (0)

// Needs a GetDebug member, so it is usable only in vtkObject and its subclasses. While the flag is
// off, the message expression is never evaluated.
#define vtkDebugMacro(x)                                                                   \
  do                                                                                       \
  {                                                                                        \
    if (this->GetDebug())                                                                  \
    {                                                                                      \
      std::ostringstream vtkmsg;                                                           \
      vtkmsg << "Debug: In " __FILE__ ", line " << __LINE__ << "\n"                        \
             << this->GetClassName() << " (" << static_cast<const void *>(this) << "): " x \
             << "\n";                                                                      \
      std::cerr << vtkmsg.str();                                                           \
    }                                                                                      \
  } while (0)

#endif
