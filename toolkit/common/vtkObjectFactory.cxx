// vtkObjectFactory: the registry of class overrides that New asks first.
#include "vtkObjectFactory.h"

#include <algorithm>

vtkCxxRevisionMacro(vtkObjectFactory, "$Revision: 1.0$");

namespace
{
// Built on first use, so registration made during static initialization in other files finds it
// ready. It holds one reference per factory.
std::vector<vtkObjectFactory *> &RegisteredFactories()
{
  static std::vector<vtkObjectFactory *> factories;
  return factories;
}
} // namespace

vtkObject *vtkObjectFactory::CreateInstance(const char *className)
{
  for (vtkObjectFactory *factory : RegisteredFactories())
  {
    // The first factory in registration order that returns an object wins; later factories are not
    // asked.
    if (vtkObject *object = factory->CreateObject(className))
    {
      return object;
    }
  }
  return nullptr;
}

void vtkObjectFactory::RegisterFactory(vtkObjectFactory *factory)
{
  if (!factory)
  {
    return;
  }
  auto &factories = RegisteredFactories();
  // A factory already present is neither added again nor given a second reference.
  if (std::find(factories.begin(), factories.end(), factory) == factories.end())
  {
    factory->Register(nullptr);
    factories.push_back(factory);
  }
}

void vtkObjectFactory::UnRegisterFactory(vtkObjectFactory *factory)
{
  auto &factories = RegisteredFactories();
  auto it = std::find(factories.begin(), factories.end(), factory);
  if (it != factories.end())
  {
    // Erased before the release, since UnRegister may delete the factory.
    factories.erase(it);
    factory->UnRegister(nullptr);
  }
}

void vtkObjectFactory::UnRegisterAllFactories()
{
  std::vector<vtkObjectFactory *> factories;
  // Swapped out first, so the registry is already empty when any factory is destroyed.
  factories.swap(RegisteredFactories());
  for (vtkObjectFactory *factory : factories)
  {
    factory->UnRegister(nullptr);
  }
}

void vtkObjectFactory::RegisterOverride(const char *classOverride, const char *subclass,
                                        const char *description, int enableFlag,
                                        CreateFunction create)
{
  // A null description is stored as an empty string. Entries are searched in the order they were
  // added.
  this->Overrides.push_back(
    Override{ classOverride, subclass, description ? description : "", enableFlag, create });
}

vtkObject *vtkObjectFactory::CreateObject(const char *className)
{
  for (const Override &o : this->Overrides)
  {
    // The first entry for the name that is enabled and has a create function wins. A disabled
    // entry lets a later one for the same name match.
    if (o.EnableFlag && o.Create && o.ClassName == className)
    {
      return o.Create();
    }
  }
  return nullptr;
}

void vtkObjectFactory::SetEnableFlag(int flag, const char *className)
{
  for (Override &o : this->Overrides)
  {
    if (o.ClassName == className)
    {
      // Every entry for the name changes, not only the first.
      o.EnableFlag = flag;
    }
  }
}

int vtkObjectFactory::GetEnableFlag(const char *className) const
{
  for (const Override &o : this->Overrides)
  {
    if (o.ClassName == className)
    {
      return o.EnableFlag;
    }
  }
  // A name with no entry reads as disabled.
  return 0;
}
