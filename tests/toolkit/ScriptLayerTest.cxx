// The script layer on a plain Tcl interpreter: what C++ sees of names,
// conversions and deletion, and an exception turned into a script error.

#include "vtkKWObject.h"
#include "vtkKWObjectTcl.h"
#include "vtkObjectTcl.h"
#include "vtkTclBinding.h"
#include "vtkTclMethodForms.h"
#include "vtkTclUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{

// ThrowingCommand and ThrowingCppCommand refer to each other: the table inside the latter names
// the former as the class's command.
int ThrowingCppCommand(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[]);

int ThrowingCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkObject, ThrowingCppCommand>(cd, interp, argc, argv);
}

// Words the table does not match go to the vtkObject command, so methods such as GetClassName stay
// reachable from a vtkThrowing object.
int ThrowingSuper(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkObjectCppCommand(op, interp, argc, argv);
}

int ThrowingCppCommand(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[])
{
  // Static, so the table is built once and kept for every call; its one method throws to test how
  // the dispatcher reports a C++ exception.
  static const vtkTclClass<vtkObject> binding = {
    "vtkThrowing",
    "vtkObject",
    ThrowingSuper,
    ThrowingCommand,
    {
      { "Boom",
        2,
        {},
        "void Boom ();",
        [](vtkObject *, Tcl_Interp *, int, char **) -> int {
          // This ends in TCL_ERROR with "Uncaught exception: " and what() as the result, as the
          // first test checks.
          throw std::runtime_error("the operation failed");
        } },
    },
  };
  return vtkTclDispatch(binding, op, interp, argc, argv);
}

ClientData NewThrowing()
{
  // A plain vtkObject: the script name vtkThrowing only chooses which command serves it, so
  // GetClassName still answers vtkObject.
  return static_cast<vtkObjectBase *>(vtkObject::New());
}

// A class whose one method hands out an object of a class that has no
// command in the interpreter.
vtkObject *Stranger = nullptr;
// A string literal cannot be a template argument, so the class name reaches vtkTclObjectGetter as
// this named array.
constexpr char ObjectClass[] = "vtkObject";

vtkObject *GetStranger()
{
  return Stranger;
}

int LonelyCppCommand(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[]);

int LonelyCommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  return vtkTclObjectCommand<vtkObject, LonelyCppCommand>(cd, interp, argc, argv);
}

int LonelyCppCommand(vtkObject *op, Tcl_Interp *interp, int argc, char *argv[])
{
  static const vtkTclClass<vtkObject> binding = {
    "vtkLonely",
    nullptr,
    nullptr,
    LonelyCommand,
    {
      { "GetStranger",
        2,
        {},
        "vtkObject *GetStranger ();",
        vtkTclObjectGetter<vtkObject, GetStranger, ObjectClass> },
    },
  };
  return vtkTclDispatch(binding, op, interp, argc, argv);
}

class ScriptLayer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fresh interpreter per test, without Tk; only the three classes registered below can be
    // made by script.
    this->Interp = Tcl_CreateInterp();
    vtkTclCreateNew(this->Interp, "vtkObject", vtkObjectNewCommand, vtkObjectCommand);
    vtkTclCreateNew(this->Interp, "vtkKWObject", vtkKWObjectNewCommand, vtkKWObjectCommand);
    vtkTclCreateNew(this->Interp, "vtkThrowing", NewThrowing, ThrowingCommand);
  }
  void TearDown() override { Tcl_DeleteInterp(this->Interp); }

  int Eval(const std::string &script)
  {
    return Tcl_EvalEx(this->Interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
  }
  std::string Result() const { return Tcl_GetStringResult(this->Interp); }

  Tcl_Interp *Interp = nullptr;
};

TEST_F(ScriptLayer, ExceptionBecomesScriptError)
{
  ASSERT_EQ(this->Eval("vtkThrowing t"), TCL_OK);
  EXPECT_EQ(this->Eval("t Boom"), TCL_ERROR);
  EXPECT_EQ(this->Result(), "Uncaught exception: the operation failed\n");
  EXPECT_EQ(this->Eval("t GetClassName"), TCL_OK) << "the base methods still work";
  EXPECT_EQ(this->Result(), "vtkObject");
  this->Eval("t Delete");
}

TEST_F(ScriptLayer, NamedObjectLosesItsCommandWhenCppReleasesIt)
{
  vtkKWObject *o = vtkKWObject::New();
  vtkTclGetObjectFromPointer(this->Interp, o, "vtkObject");
  std::string name = this->Result();
  // Objects named from C++ get a vtkTemp prefix; rfind at position 0 tests the prefix only.
  EXPECT_EQ(name.rfind("vtkTemp", 0), 0u) << name;
  EXPECT_EQ(vtkTclGetObjectByName(this->Interp, name.c_str()), o);

  ASSERT_EQ(this->Eval(name + " GetClassName"), TCL_OK);
  EXPECT_EQ(this->Result(), "vtkKWObject") << "served by the command of the object's own class";

  vtkTclGetObjectFromPointer(this->Interp, o, "vtkObject");
  EXPECT_EQ(this->Result(), name) << "a second request gives the same name";

  // Deleting from C++ must take away both the command and the name-to-object entry.
  o->Delete();
  EXPECT_EQ(this->Eval("info commands " + name), TCL_OK);
  EXPECT_EQ(this->Result(), "");
  EXPECT_EQ(vtkTclGetObjectByName(this->Interp, name.c_str()), nullptr);

  // A null pointer gets an empty name rather than an error.
  vtkTclGetObjectFromPointer(this->Interp, nullptr, "vtkObject");
  EXPECT_EQ(this->Result(), "");
}

TEST_F(ScriptLayer, PointerConversionAlongTheClassChain)
{
  ASSERT_EQ(this->Eval("vtkKWObject k"), TCL_OK);
  vtkObjectBase *k = vtkTclGetObjectByName(this->Interp, "k");
  ASSERT_NE(k, nullptr);

  for (const char *type : { "vtkKWObject", "vtkObject", "vtkObjectBase" })
  {
    int error = 0;
    // The same address comes back for each class of the chain, with error left at 0.
    void *p = vtkTclGetPointerFromObject("k", type, this->Interp, error);
    EXPECT_EQ(error, 0) << type;
    EXPECT_EQ(p, static_cast<void *>(k)) << type;
  }

  int error = 0;
  Tcl_ResetResult(this->Interp);
  EXPECT_EQ(vtkTclGetPointerFromObject("k", "vtkKWWidget", this->Interp, error), nullptr);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(this->Result(), "vtk bad argument, type conversion failed for object k.\n"
                            "Could not type convert k which is of type vtkKWObject, to type "
                            "vtkKWWidget.\n");

  error = 0;
  Tcl_ResetResult(this->Interp);
  EXPECT_EQ(vtkTclGetPointerFromObject("nobody", "vtkObject", this->Interp, error), nullptr);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(this->Result(), "vtk bad argument, could not find object named nobody\n");

  error = 0;
  EXPECT_EQ(vtkTclGetPointerFromObject("", "vtkObject", this->Interp, error), nullptr);
  EXPECT_EQ(error, 0) << "an empty word is no object";
  this->Eval("k Delete");
}

TEST_F(ScriptLayer, ObjectWithoutCommandIsAnError)
{
  // A separate interpreter where only vtkLonely exists, so the getter finds no command that serves
  // vtkObject.
  Tcl_Interp *bare = Tcl_CreateInterp();
  vtkTclCreateNew(bare, "vtkLonely", NewThrowing, LonelyCommand);
  Stranger = vtkObject::New();
  ASSERT_EQ(Tcl_EvalEx(bare, "vtkLonely l", -1, 0), TCL_OK);
  EXPECT_EQ(Tcl_EvalEx(bare, "l GetStranger", -1, 0), TCL_ERROR)
    << "no command serves vtkObject in this interpreter";
  EXPECT_STREQ(Tcl_GetStringResult(bare),
               "vtk bad argument, no command function for class vtkObject");
  EXPECT_EQ(vtkTclGetObjectFromPointer(bare, Stranger, "vtkObject"), TCL_ERROR);
  Tcl_DeleteInterp(bare);
  // The failed conversions kept no reference: after the interpreter is gone the count is back to
  // the one from New.
  EXPECT_EQ(Stranger->GetReferenceCount(), 1);
  Stranger->Delete();
  Stranger = nullptr;
}

TEST_F(ScriptLayer, InterpreterDeletionReleasesClassMadeObjects)
{
  Tcl_Interp *other = Tcl_CreateInterp();
  vtkTclCreateNew(other, "vtkObject", vtkObjectNewCommand, vtkObjectCommand);
  // "vtkObject New" makes a second object with a generated name; both it and "a" are made by the
  // class command.
  ASSERT_EQ(Tcl_EvalEx(other, "vtkObject a; vtkObject New", -1, 0), TCL_OK);
  vtkObject *kept = vtkObject::New();
  vtkTclGetObjectFromPointer(other, kept, "vtkObject");
  Tcl_DeleteInterp(other);
  // Deleting the interpreter releases what its class command made, while an object made in C++
  // keeps only C++'s own reference.
  EXPECT_EQ(kept->GetReferenceCount(), 1) << "a named object stays with its owner";
  kept->Delete();
}

} // namespace
