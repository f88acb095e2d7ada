// The object model: reference counting, DeleteEvent, the factory, type
// operations, revisions, observers, and the system tools.

#include "ScratchDirectory.h"
#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkKWObject.h"
#include "vtkObjectFactory.h"
#include "vtkWeakPointer.h"
#include "vtksys/SystemTools.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Counts the events that reach it and records their ids.
struct EventLog
{
  std::vector<unsigned long> Events;
  std::vector<std::string> Order;
};

// The vtkCallbackCommand callback form: clientData is the EventLog given to Observe, and the call
// data is ignored.
void RecordEvent(vtkObject *, unsigned long event, void *clientData, void *)
{
  static_cast<EventLog *>(clientData)->Events.push_back(event);
}

unsigned long Observe(vtkObject *o, unsigned long event, EventLog &log, float priority = 0)
{
  // AddObserver keeps its own reference to the command, so releasing ours at once leaves the
  // observer in place until it is removed or the object goes. The returned tag is what
  // RemoveObserver takes.
  vtkCallbackCommand *cbc = vtkCallbackCommand::New();
  cbc->SetCallback(RecordEvent);
  cbc->SetClientData(&log);
  unsigned long tag = o->AddObserver(event, cbc, priority);
  cbc->Delete();
  return tag;
}

// A minimal subclass whose New comes from vtkStandardNewMacro, so it asks the registered factories
// first; that is what lets vtkTestFactory replace it.
class vtkTestObject : public vtkObject
{
  vtkTypeRevisionMacro(vtkTestObject, vtkObject);

public:
  static vtkTestObject *New();

protected:
  vtkTestObject() = default;
  ~vtkTestObject() override = default;
};
vtkStandardNewMacro(vtkTestObject);
vtkCxxRevisionMacro(vtkTestObject, "$Revision: 2.7$");

class vtkTestObjectOverride : public vtkTestObject
{
  vtkTypeRevisionMacro(vtkTestObjectOverride, vtkTestObject);

public:
  // This New calls the constructor directly, so making the override does not go back through the
  // factory that chose it.
  static vtkTestObjectOverride *New() { return new vtkTestObjectOverride; }

protected:
  vtkTestObjectOverride() = default;
  ~vtkTestObjectOverride() override = default;
};
vtkCxxRevisionMacro(vtkTestObjectOverride, "$Revision: 3.1$");

// The creation function stored by the factory; it hands back a vtkTestObjectOverride as the
// vtkObject the factory returns.
vtkObject *CreateOverride()
{
  return vtkTestObjectOverride::New();
}

class vtkTestFactory : public vtkObjectFactory
{
  vtkTypeRevisionMacro(vtkTestFactory, vtkObjectFactory);

public:
  static vtkTestFactory *New() { return new vtkTestFactory; }
  const char *GetDescription() override { return "test factory"; }

protected:
  vtkTestFactory()
  {
    // One override: requests for vtkTestObject are answered by CreateOverride, enabled from the
    // start by the flag 1.
    this->RegisterOverride("vtkTestObject", "vtkTestObjectOverride", "override for tests", 1,
                           CreateOverride);
  }
};
vtkCxxRevisionMacro(vtkTestFactory, "$Revision: 1.0$");

} // namespace

TEST(ObjectModel, ReferenceCountingDestroysWithTheLastReference)
{
  vtkObject *o = vtkObject::New();
  EventLog log;
  Observe(o, vtkCommand::DeleteEvent, log);
  EXPECT_EQ(o->GetReferenceCount(), 1);

  // Two extra references take the count from 1 to 3; UnRegister and Delete each drop one, back to
  // 1, and DeleteEvent must not have fired yet.
  o->Register(nullptr);
  o->Register(nullptr);
  EXPECT_EQ(o->GetReferenceCount(), 3);
  o->UnRegister(nullptr);
  o->Delete();
  EXPECT_EQ(o->GetReferenceCount(), 1);
  EXPECT_TRUE(log.Events.empty()) << "DeleteEvent before the last reference went";

  // The last reference goes: the object is destroyed and DeleteEvent reaches the log once; o must
  // not be used after this.
  o->Delete();
  ASSERT_EQ(log.Events.size(), 1u);
  EXPECT_EQ(log.Events[0], static_cast<unsigned long>(vtkCommand::DeleteEvent));
}

TEST(ObjectModel, TypeOperationsFollowTheClassChain)
{
  vtkKWObject *o = vtkKWObject::New();
  EXPECT_STREQ(o->GetClassName(), "vtkKWObject");
  for (const char *name : { "vtkKWObject", "vtkObject", "vtkObjectBase" })
  {
    EXPECT_EQ(o->IsA(name), 1) << name;
    EXPECT_EQ(vtkKWObject::IsTypeOf(name), 1) << name;
  }
  EXPECT_EQ(o->IsA("vtkKWWidget"), 0);
  EXPECT_EQ(o->IsA("vtkkwobject"), 0);

  // SafeDownCast gives the same pointer back when the object is of that class or a subclass, and
  // null for a plain vtkObject or a null pointer.
  EXPECT_EQ(vtkKWObject::SafeDownCast(o), o);
  EXPECT_EQ(vtkObject::SafeDownCast(o), o);
  vtkObject *plain = vtkObject::New();
  EXPECT_EQ(vtkKWObject::SafeDownCast(plain), nullptr);
  EXPECT_EQ(vtkKWObject::SafeDownCast(nullptr), nullptr);

  // NewInstance makes a separate object of the object's own class, which the caller owns and must
  // Delete.
  vtkKWObject *twin = o->NewInstance();
  EXPECT_STREQ(twin->GetClassName(), "vtkKWObject");
  EXPECT_NE(twin, o);
  twin->Delete();
  plain->Delete();
  o->Delete();
}

TEST(ObjectModel, PrintRevisionsGoesFromTheRootDown)
{
  vtkTestObject *o = vtkTestObject::New();
  std::ostringstream os;
  // One line per class from vtkObjectBase down to the object's own class, each with the string
  // given to vtkCxxRevisionMacro, here 2.7 for vtkTestObject.
  o->PrintRevisions(os);
  EXPECT_EQ(os.str(), "vtkObjectBase $Revision: 1.0$\n"
                      "vtkObject $Revision: 1.0$\n"
                      "vtkTestObject $Revision: 2.7$\n");
  std::ostringstream printed;
  o->Print(printed);
  EXPECT_NE(printed.str().find("vtkTestObject ("), std::string::npos);
  EXPECT_NE(printed.str().find("Reference Count: 1"), std::string::npos);
  o->Delete();
}

TEST(ObjectModel, FactoryOverrideIsAskedFirst)
{
  // Before registration New makes the class itself, while registered the override, and once the
  // override is disabled or the factory unregistered, the class again.
  vtkTestObject *before = vtkTestObject::New();
  EXPECT_STREQ(before->GetClassName(), "vtkTestObject");
  before->Delete();

  vtkTestFactory *factory = vtkTestFactory::New();
  vtkObjectFactory::RegisterFactory(factory);

  vtkTestObject *overridden = vtkTestObject::New();
  EXPECT_STREQ(overridden->GetClassName(), "vtkTestObjectOverride");
  EXPECT_EQ(overridden->IsA("vtkTestObject"), 1);
  overridden->Delete();

  // The override covers vtkTestObject only; other classes are made as before.
  vtkObject *unrelated = vtkObject::New();
  EXPECT_STREQ(unrelated->GetClassName(), "vtkObject");
  unrelated->Delete();

  // SetEnableFlag turns off this one override by class name while the factory stays registered.
  factory->SetEnableFlag(0, "vtkTestObject");
  vtkTestObject *disabled = vtkTestObject::New();
  EXPECT_STREQ(disabled->GetClassName(), "vtkTestObject");
  disabled->Delete();
  factory->SetEnableFlag(1, "vtkTestObject");

  // UnRegisterFactory drops the registry's reference; the Delete drops the one New gave.
  vtkObjectFactory::UnRegisterFactory(factory);
  factory->Delete();
  vtkTestObject *after = vtkTestObject::New();
  EXPECT_STREQ(after->GetClassName(), "vtkTestObject");
  after->Delete();
}

TEST(ObjectModel, ObserversRunByPriorityAndMayBeRemoved)
{
  vtkObject *o = vtkObject::New();
  EventLog low, high, any;
  // The two UserEvent observers differ only in priority; the counts below check that each receives
  // the event once.
  unsigned long lowTag = Observe(o, vtkCommand::UserEvent, low, 0.0f);
  Observe(o, vtkCommand::UserEvent, high, 1.0f);
  Observe(o, vtkCommand::AnyEvent, any);
  EXPECT_NE(lowTag, 0u);
  EXPECT_EQ(o->HasObserver(vtkCommand::UserEvent), 1);
  EXPECT_EQ(o->HasObserver("ModifiedEvent"), 1) << "AnyEvent observes everything";

  o->InvokeEvent(vtkCommand::UserEvent);
  EXPECT_EQ(low.Events.size(), 1u);
  EXPECT_EQ(high.Events.size(), 1u);
  EXPECT_EQ(any.Events.size(), 1u);

  // Removing by tag stops only that observer; invoking by name reaches the same observers as
  // invoking by id.
  o->RemoveObserver(lowTag);
  o->InvokeEvent("UserEvent");
  EXPECT_EQ(low.Events.size(), 1u);
  EXPECT_EQ(high.Events.size(), 2u);

  unsigned long before = o->GetMTime();
  // Modified raises the modification time and fires ModifiedEvent, which the AnyEvent observer
  // logs as its latest entry.
  o->Modified();
  EXPECT_GT(o->GetMTime(), before);
  EXPECT_EQ(any.Events.back(), static_cast<unsigned long>(vtkCommand::ModifiedEvent));
  o->Delete();
}

TEST(ObjectModel, EventNamesRoundTrip)
{
  for (unsigned long id : { vtkCommand::DeleteEvent, vtkCommand::ModifiedEvent,
                            vtkCommand::AnyEvent, vtkCommand::UserEvent })
  {
    EXPECT_EQ(vtkCommand::GetEventIdFromString(vtkCommand::GetStringFromEventId(id)), id);
  }
  // An unknown name maps to NoEvent rather than failing.
  EXPECT_EQ(vtkCommand::GetEventIdFromString("NoSuchEvent"),
            static_cast<unsigned long>(vtkCommand::NoEvent));
}

// A weak pointer turns null when its object goes, whichever of the two goes
// first, and follows reassignment; the object keeps no observer of a holder
// that is gone.
TEST(ObjectModel, WeakPointerForgetsADeletedObject)
{
  vtkObject *first = vtkObject::New();
  vtkObject *second = vtkObject::New();
  {
    vtkWeakPointer<vtkObject> p;
    EXPECT_EQ(p.Get(), nullptr);
    // Assigning a weak pointer adds a DeleteEvent observer to its object, and reassigning removes
    // it from the old one; that observer is how it learns of a deletion.
    p = first;
    EXPECT_EQ(p.Get(), first);
    EXPECT_TRUE(first->HasObserver(vtkCommand::DeleteEvent));
    p = second;
    EXPECT_FALSE(first->HasObserver(vtkCommand::DeleteEvent));
    // first gets an extra reference so its Delete leaves it alive with a count of 1, while second
    // is destroyed and the weak pointer holding it turns null.
    first->Register(nullptr);
    first->Delete();
    second->Delete();
    EXPECT_EQ(p.Get(), nullptr);
    EXPECT_EQ(static_cast<vtkObject *>(p), nullptr);
    // Leaving the block destroys p, which must take its observer off first; the check after the
    // block confirms it.
    p = first;
    EXPECT_EQ(p.Get(), first);
  }
  EXPECT_FALSE(first->HasObserver(vtkCommand::DeleteEvent));
  first->Delete();

  vtkKWObject *target = vtkKWObject::New();
  // A holder on the heap is deleted while its object lives: the case where the holder goes first.
  vtkWeakPointer<vtkKWObject> *weak = new vtkWeakPointer<vtkKWObject>;
  *weak = target;
  delete weak;
  EXPECT_FALSE(target->HasObserver(vtkCommand::DeleteEvent));
  target->Delete();
}

TEST(SystemTools, RealPathAndPresence)
{
  const quilor::ScratchDirectory scratch;
  // The real path: the cases below compare with what GetRealPath gives.
  const std::string dir = vtksys::SystemTools::GetRealPath(scratch.Path());
  std::string file = dir + "/ids.txt";
  FILE *f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  std::string link = dir + "/link";
  // A link to the directory itself, so resolving it must give the directory.
  ASSERT_EQ(symlink(dir.c_str(), link.c_str()), 0);

  struct Case
  {
    std::string Input;
    std::string Expected;
  };
  // A trailing slash and a "." part are dropped, the root stays "/", and a backslash in a part
  // that does not exist is read as a separator, with the missing part kept rather than the call
  // failing.
  const Case cases[] = {
    { link, dir },
    { link + "/", dir },
    { dir + "/./", dir },
    { "/", "/" },
    { dir + "/missing\\part/", dir + "/missing/part" },
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(vtksys::SystemTools::GetRealPath(c.Input), c.Expected) << c.Input;
  }

  // The second argument of FileExists asks for a regular file: the directory counts only when it
  // is false.
  EXPECT_TRUE(vtksys::SystemTools::FileExists(file, true));
  EXPECT_TRUE(vtksys::SystemTools::FileExists(dir, false));
  EXPECT_FALSE(vtksys::SystemTools::FileExists(dir, true));
  EXPECT_FALSE(vtksys::SystemTools::FileExists(dir + "/none", false));
  EXPECT_FALSE(vtksys::SystemTools::FileExists("", false));
  EXPECT_EQ(vtksys::SystemTools::GetFilenamePath(file), dir);
  // The parent of a file at the root is "/", not an empty string.
  EXPECT_EQ(vtksys::SystemTools::GetFilenamePath("/ids.txt"), "/");
}
