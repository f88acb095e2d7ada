#ifndef vtkObjectFactory_h
#define vtkObjectFactory_h

// A registry of class overrides. A class's New first asks the registered
// factories (CreateInstance) for an object under its class name and builds
// the plain class only when no enabled override exists.

#include "vtkObject.h"

#include <string>
#include <vector>

class vtkObjectFactory : public vtkObject
{
  vtkAbstractTypeRevisionMacro(vtkObjectFactory, vtkObject);

public:
  typedef vtkObject *(*CreateFunction)();

  // Returns a new object of an override of 'className' from the first
  // factory, in registration order, that has one enabled; else null.
  static vtkObject *CreateInstance(const char *className);

  // Adds 'factory' to the registry (taking a reference), or removes it.
  static void RegisterFactory(vtkObjectFactory *factory);
  static void UnRegisterFactory(vtkObjectFactory *factory);
  static void UnRegisterAllFactories();

  virtual const char *GetDescription() = 0;

  // Enables or disables the override of 'className'.
  void SetEnableFlag(int flag, const char *className);
  int GetEnableFlag(const char *className) const;

protected:
  vtkObjectFactory() = default;
  ~vtkObjectFactory() override = default;

  void RegisterOverride(const char *classOverride, const char *subclass, const char *description,
                        int enableFlag, CreateFunction create);

  // Returns a new object for 'className', or null when this factory has no
  // enabled override of it.
  virtual vtkObject *CreateObject(const char *className);

  struct Override
  {
    std::string ClassName;
    std::string Subclass;
    std::string Description;
    int EnableFlag;
    CreateFunction Create;
  };
  std::vector<Override> Overrides;
};

#endif
