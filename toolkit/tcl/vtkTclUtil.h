#ifndef vtkTclUtil_h
#define vtkTclUtil_h

// The script layer: makes objects of the object model into Tcl commands.
//
// Every interpreter keeps which script name stands for which object, which
// object command function serves each name, a counter for made-up names and
// a flag that is set while the layer itself deletes objects. A class command
// (registered with vtkTclCreateNew) makes objects by name; any other object
// gets a name "vtkTemp<N>" when it is first handed to a script
// (vtkTclGetObjectFromPointer). Deleting the command of an object that a
// class command made releases the object; deleting the command of an object
// that was only named leaves the object to its C++ owner. When C++ releases
// the last reference of a named object, its command goes away.

#include <string>
#include <tcl.h>

class vtkObjectBase;

// An object command function: client data (a vtkTclCommandArgStruct), the
// interpreter (null in the typecasting mode), the word count and the words.
typedef int (*vtkTclCommandFunction)(ClientData, Tcl_Interp *, int, char *[]);

// A class command's creation routine: a new object, as a vtkObjectBase
// pointer in the client data.
typedef ClientData (*vtkTclNewFunction)();

// Client data of every object command.
struct vtkTclCommandArgStruct
{
  vtkObjectBase *Pointer;
  Tcl_Interp *Interp;
  unsigned long Tag;
};

// Registers the class command 'className' of 'interp': vtkTclNewInstanceCommand
// with 'newFunction' and 'commandFunction'.
void vtkTclCreateNew(Tcl_Interp *interp, const char *className, vtkTclNewFunction newFunction,
                     vtkTclCommandFunction commandFunction);

// The class command itself: one word, a new object's name, "New" or
// "ListInstances". Leaves the new object's name (or the listing) in the result.
int vtkTclNewInstanceCommand(ClientData cd, Tcl_Interp *interp, int argc, const char *argv[]);

// Sets the result to the script name of 'object' (empty for null), making a
// "vtkTemp<N>" command for it when it has none. The command is served by the
// function registered for the object's own class, else the one for
// 'className', else the one for vtkObject. Returns TCL_OK, or TCL_ERROR
// when no function serves the object.
int vtkTclGetObjectFromPointer(Tcl_Interp *interp, vtkObjectBase *object, const char *className);

// Returns the object named 'name' converted to 'className' (an empty name is
// null, without error). On failure appends the reason to the result, sets
// 'error' to 1 and returns null.
void *vtkTclGetPointerFromObject(const char *name, const char *className, Tcl_Interp *interp,
                                 int &error);

// The delete routine of every object command.
void vtkTclGenericDeleteObject(ClientData cd);

// Returns 1 while the layer is deleting an object of 'interp'.
int vtkTclInDelete(Tcl_Interp *interp);

// Sets the result to the names, single blanks between them, of the objects
// served by 'commandFunction', in the order they were named.
int vtkTclListInstances(Tcl_Interp *interp, vtkTclCommandFunction commandFunction);

// Writes a failed evaluation of 'interp' to the standard error stream:
// 'heading' on a line of its own when it is not empty, then the error's
// trace (errorInfo, else the result) on the next.
void vtkTclReportError(Tcl_Interp *interp, const std::string &heading);

// Returns the object that the script name 'name' stands for, or null.
vtkObjectBase *vtkTclGetObjectByName(Tcl_Interp *interp, const char *name);

#endif
