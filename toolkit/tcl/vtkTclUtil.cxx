// vtkTclUtil: the script layer's object names, class commands and error report.
#include "vtkTclUtil.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{

// One script name's record: the object, its serving function, a serial giving the naming order,
// and whether a class command made it, which decides whether deleting the command releases the
// object.
struct InstanceRecord
{
  vtkObjectBase *Object;
  vtkTclCommandFunction Command;
  unsigned long Serial;
  bool MadeByClassCommand;
};

// What the layer keeps for one interpreter.
struct vtkTclInterpStruct
{
  std::map<std::string, InstanceRecord> Instances;
  // The reverse of Instances, so handing an already named object to a script again returns its
  // name instead of making a second command.
  std::map<const vtkObjectBase *, std::string> Names;
  // The command function registered per class name; vtkTclGetObjectFromPointer picks from it when
  // it names an object.
  std::map<std::string, vtkTclCommandFunction> Classes;
  // Next suffix MakeName tries; it only grows, and a suffix found taken is skipped for good.
  int Number = 0;
  unsigned long Serial = 0;
  // Nonzero while vtkTclGenericDeleteObject runs an object's Delete; read by vtkTclInDelete.
  int InDelete = 0;
};

// Client data of a class command; DeleteClassCommand frees it together with the command.
struct vtkTclCommandStruct
{
  vtkTclNewFunction NewFunction;
  vtkTclCommandFunction CommandFunction;
};

// The layer's argument struct, with the object command function that the
// Tcl command forwards to.
struct ObjectCommandData : vtkTclCommandArgStruct
{
  vtkTclCommandFunction Command;
};

const char AssocKey[] = "vtkTclLayer";

// Registered with the associated data, so Tcl frees the layer's state when the interpreter is
// deleted.
void DeleteInterpStruct(ClientData cd, Tcl_Interp *)
{
  delete static_cast<vtkTclInterpStruct *>(cd);
}

// Returns the layer's state kept with interp, made on first asking and
// deleted with the interpreter.
vtkTclInterpStruct *GetInterpStruct(Tcl_Interp *interp)
{
  auto *is = static_cast<vtkTclInterpStruct *>(Tcl_GetAssocData(interp, AssocKey, nullptr));
  if (!is)
  {
    is = new vtkTclInterpStruct;
    Tcl_SetAssocData(interp, AssocKey, DeleteInterpStruct, is);
  }
  return is;
}

void SetStringResult(Tcl_Interp *interp, const std::string &text)
{
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), static_cast<int>(text.size())));
}

// The Tcl command of one object: runs its class's command on the words, or
// returns TCL_ERROR with "vtk object has been deleted" once the C++ object
// is gone.
int ObjectCommand(ClientData cd, Tcl_Interp *interp, int argc, const char *argv[])
{
  auto *data = static_cast<ObjectCommandData *>(cd);
  if (!data->Pointer)
  {
    SetStringResult(interp, "vtk object has been deleted");
    return TCL_ERROR;
  }
  // The words pass on unchanged: the object's name, then the method word, then its arguments from
  // argv[2].
  return data->Command(cd, interp, argc, const_cast<char **>(argv));
}

void DeleteClassCommand(ClientData cd)
{
  delete static_cast<vtkTclCommandStruct *>(cd);
}

// Runs when C++ releases the last reference of an object that has a script
// name: the name is forgotten and the command removed.
void ObjectDeleted(vtkObject *, unsigned long, void *clientData, void *)
{
  auto *data = static_cast<ObjectCommandData *>(clientData);
  vtkTclInterpStruct *is = GetInterpStruct(data->Interp);
  auto name = is->Names.find(data->Pointer);
  if (name == is->Names.end())
  {
    return;
  }
  std::string commandName = name->second;
  is->Names.erase(name);
  is->Instances.erase(commandName);
  // With Pointer cleared, vtkTclGenericDeleteObject, run by Tcl_DeleteCommand, only frees data,
  // without touching the object being destroyed.
  data->Pointer = nullptr;
  Tcl_DeleteCommand(data->Interp, commandName.c_str());
}

// Makes the command 'name' for 'object' served by 'command', and records it.
void AddInstance(Tcl_Interp *interp, vtkTclInterpStruct *is, const std::string &name,
                 vtkObjectBase *object, vtkTclCommandFunction command, bool madeByClassCommand)
{
  // Owned by the Tcl command, whose delete routine frees it; the observer only holds it as client
  // data.
  auto *data = new ObjectCommandData;
  data->Pointer = object;
  data->Interp = interp;
  data->Tag = 0;
  data->Command = command;

  // ++is->Serial comes first, so serials start at 1 and rise by one per name, e.g. the third name
  // made gets 3.
  is->Instances[name] = InstanceRecord{ object, command, ++is->Serial, madeByClassCommand };
  is->Names[object] = name;

  // Only vtkObject descendants are observed; for others Tag stays 0 and no DeleteEvent cleans up
  // after them.
  if (vtkObject *o = vtkObject::SafeDownCast(object))
  {
    vtkCallbackCommand *cbc = vtkCallbackCommand::New();
    cbc->SetCallback(ObjectDeleted);
    cbc->SetClientData(data);
    data->Tag = o->AddObserver(vtkCommand::DeleteEvent, cbc);
    cbc->Delete();
  }

  // With vtkTclGenericDeleteObject as delete routine, cleanup runs however the command goes,
  // including rename to empty or interpreter deletion.
  Tcl_CreateCommand(interp, name.c_str(), ObjectCommand, data, vtkTclGenericDeleteObject);
}

// Returns "<prefix><N>" for the first N that names no command yet.
std::string MakeName(Tcl_Interp *interp, vtkTclInterpStruct *is, const char *prefix)
{
  Tcl_CmdInfo info;
  for (;;)
  {
    // The counter advances on every try; e.g. with vtkObj0 already a Tcl command, this call
    // returns vtkObj1 and leaves Number at 2.
    std::string name = prefix + std::to_string(is->Number++);
    if (!is->Instances.count(name) && !Tcl_GetCommandInfo(interp, name.c_str(), &info))
    {
      return name;
    }
  }
}

} // namespace

void vtkTclCreateNew(Tcl_Interp *interp, const char *className, vtkTclNewFunction newFunction,
                     vtkTclCommandFunction commandFunction)
{
  vtkTclInterpStruct *is = GetInterpStruct(interp);
  // Registering a class name again replaces its function here, and Tcl_CreateCommand replaces the
  // command.
  is->Classes[className] = commandFunction;
  auto *cs = new vtkTclCommandStruct{ newFunction, commandFunction };
  Tcl_CreateCommand(interp, className, vtkTclNewInstanceCommand, cs, DeleteClassCommand);
}

int vtkTclNewInstanceCommand(ClientData cd, Tcl_Interp *interp, int argc, const char *argv[])
{
  auto *cs = static_cast<vtkTclCommandStruct *>(cd);
  vtkTclInterpStruct *is = GetInterpStruct(interp);

  if (argc != 2)
  {
    SetStringResult(interp, "vtk object creation requires one argument, a name, or the "
                            "special New keyword to instantiate a new name.");
    return TCL_ERROR;
  }
  std::string name = argv[1];
  if (name[0] >= '0' && name[0] <= '9')
  {
    SetStringResult(interp, name + ": vtk object cannot start with a numeric.");
    return TCL_ERROR;
  }
  if (is->Instances.count(name))
  {
    SetStringResult(interp, name + ": a vtk object with that name already exists.");
    return TCL_ERROR;
  }
  Tcl_CmdInfo info;
  if (Tcl_GetCommandInfo(interp, name.c_str(), &info))
  {
    SetStringResult(interp, name + ": a tcl/tk command with that name already exists.");
    return TCL_ERROR;
  }
  // Keywords are tested after the name checks, so an existing object or command called New or
  // ListInstances makes them fail as existing.
  if (name == "ListInstances")
  {
    Tcl_ResetResult(interp);
    // Objects are matched by command function, so vtkTemp names this function serves are listed
    // too.
    return vtkTclListInstances(interp, cs->CommandFunction);
  }
  if (name == "New")
  {
    name = MakeName(interp, is, "vtkObj");
  }

  vtkObjectBase *object = static_cast<vtkObjectBase *>(cs->NewFunction());
  // Marked as made by a class command, so deleting its command releases the object.
  AddInstance(interp, is, name, object, cs->CommandFunction, true);
  SetStringResult(interp, name);
  return TCL_OK;
}

int vtkTclGetObjectFromPointer(Tcl_Interp *interp, vtkObjectBase *object, const char *className)
{
  if (!object)
  {
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  vtkTclInterpStruct *is = GetInterpStruct(interp);
  auto known = is->Names.find(object);
  if (known != is->Names.end())
  {
    SetStringResult(interp, known->second);
    return TCL_OK;
  }

  vtkTclCommandFunction command = nullptr;
  for (const char *key : { object->GetClassName(), className, "vtkObject" })
  {
    auto entry = key ? is->Classes.find(key) : is->Classes.end();
    if (entry != is->Classes.end())
    {
      command = entry->second;
      break;
    }
  }
  if (!command)
  {
    SetStringResult(interp, std::string("vtk bad argument, no command function for class ") +
                              object->GetClassName());
    return TCL_ERROR;
  }

  std::string name = MakeName(interp, is, "vtkTemp");
  // false, so deleting this command never calls Delete on the object.
  AddInstance(interp, is, name, object, command, false);
  SetStringResult(interp, name);
  return TCL_OK;
}

void *vtkTclGetPointerFromObject(const char *name, const char *className, Tcl_Interp *interp,
                                 int &error)
{
  // error is left untouched here, so the caller sees no failure.
  if (!name || name[0] == '\0')
  {
    return nullptr;
  }
  vtkTclInterpStruct *is = GetInterpStruct(interp);
  auto entry = is->Instances.find(name);
  if (entry == is->Instances.end())
  {
    std::string text = std::string("vtk bad argument, could not find object named ") + name + "\n";
    // Appended, so text already in the result, such as an earlier argument's failure, is kept.
    Tcl_AppendResult(interp, text.c_str(), nullptr);
    error = 1;
    return nullptr;
  }

  ObjectCommandData data;
  data.Pointer = entry->second.Object;
  data.Interp = interp;
  data.Tag = 0;
  data.Command = entry->second.Command;

  std::string type = className;
  char word0[] = "DoTypecasting";
  char *args[3] = { word0, &type[0], nullptr };
  // In typecasting mode the interpreter is null and the words are DoTypecasting and the target
  // class; on TCL_OK the converted pointer is in args[2].
  if (entry->second.Command(&data, nullptr, 3, args) == TCL_OK)
  {
    return args[2];
  }

  std::string text = std::string("vtk bad argument, type conversion failed for object ") + name +
                     ".\nCould not type convert " + name + " which is of type " +
                     entry->second.Object->GetClassName() + ", to type " + className + ".\n";
  Tcl_AppendResult(interp, text.c_str(), nullptr);
  error = 1;
  return nullptr;
}

void vtkTclGenericDeleteObject(ClientData cd)
{
  auto *data = static_cast<ObjectCommandData *>(cd);
  // Null Pointer means ObjectDeleted already forgot the name of an object C++ is freeing; only
  // data remains.
  if (!data->Pointer)
  {
    delete data;
    return;
  }

  vtkTclInterpStruct *is = GetInterpStruct(data->Interp);
  vtkObjectBase *object = data->Pointer;
  if (vtkObject *o = vtkObject::SafeDownCast(object))
  {
    // Removed first so the object's later destruction cannot call ObjectDeleted with data, which
    // is freed below.
    o->RemoveObserver(data->Tag);
  }

  bool release = false;
  auto name = is->Names.find(object);
  if (name != is->Names.end())
  {
    auto record = is->Instances.find(name->second);
    if (record != is->Instances.end())
    {
      // Only objects a class command made are released; vtkTemp objects keep living.
      release = record->second.MadeByClassCommand;
      is->Instances.erase(record);
    }
    is->Names.erase(name);
  }

  if (release)
  {
    char word0[] = "DeleteMe";
    char word1[] = "Delete";
    char *args[3] = { word0, word1, nullptr };
    // Saved and restored, not cleared, so a delete nested in another leaves the flag set for the
    // outer one.
    int inDelete = is->InDelete;
    is->InDelete = 1;
    // The object's own command function is run with Delete as the method word, calling its Delete
    // method.
    data->Command(cd, data->Interp, 2, args);
    is->InDelete = inDelete;
  }
  delete data;
}

int vtkTclInDelete(Tcl_Interp *interp)
{
  return GetInterpStruct(interp)->InDelete;
}

int vtkTclListInstances(Tcl_Interp *interp, vtkTclCommandFunction commandFunction)
{
  vtkTclInterpStruct *is = GetInterpStruct(interp);
  std::vector<std::pair<unsigned long, const std::string *>> served;
  for (const auto &entry : is->Instances)
  {
    if (entry.second.Command == commandFunction)
    {
      served.emplace_back(entry.second.Serial, &entry.first);
    }
  }
  // Pairs sort by serial, unique per name, giving naming order; e.g. vtkObj2 named before vtkObj10
  // lists first, though the map holds vtkObj10 first.
  std::sort(served.begin(), served.end());
  std::string list;
  for (const auto &s : served)
  {
    if (!list.empty())
    {
      list += ' ';
    }
    list += *s.second;
  }
  SetStringResult(interp, list);
  return TCL_OK;
}

vtkObjectBase *vtkTclGetObjectByName(Tcl_Interp *interp, const char *name)
{
  vtkTclInterpStruct *is = GetInterpStruct(interp);
  auto entry = is->Instances.find(name ? name : "");
  return entry == is->Instances.end() ? nullptr : entry->second.Object;
}

void vtkTclReportError(Tcl_Interp *interp, const std::string &heading)
{
  const char *info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
  if (!heading.empty())
  {
    std::cerr << heading << "\n";
  }
  std::cerr << (info ? info : Tcl_GetStringResult(interp)) << std::endl;
}
