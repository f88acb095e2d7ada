// The launcher panel's script binding: its package, class command, object
// command and method dispatcher.
//
// Unlike the toolkit's classes, whose bindings are tables of methods read by
// one generic dispatcher (toolkit/tcl/vtkTclBinding.h), this binding is
// written out by hand. Callers rely on its exact texts and word-count rules:
// the order in which methods are tested, which of them match whatever
// number of words follows (GetSuperClassName, ListInstances, ListMethods,
// DescribeMethods), the twelve ListMethods lines with their tabs, the
// descriptions of the methods that no base class has, and DescribeMethods
// asking the base bindings first. The generic dispatcher tests every method
// by name and exact word count alone and describes methods in its own form,
// so it would change some of these answers. A reader comparing the two
// should check this file against vtkTclDispatch and vtkTclObjectCommand in
// that header: the typecasting mode, the Delete case and the catching of
// exceptions are meant to behave alike.

#include "vtkKWQUILORGUITcl.h"

#include "vtkKWObjectTcl.h"
#include "vtkKWWindowBase.h"
#include "vtkTclUtil.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace
{

ClientData vtkKWQUILORGUINewCommand()
{
  vtkKWQUILORGUI *temp = vtkKWQUILORGUI::New();
  return static_cast<vtkObjectBase *>(temp);
}

// Tcl copies every result text it is given here.
void SetVolatileResult(Tcl_Interp *interp, const char *text)
{
  Tcl_SetResult(interp, const_cast<char *>(text), TCL_VOLATILE);
}

void SetIntResult(Tcl_Interp *interp, int value)
{
  char tempResult[1024];
  std::snprintf(tempResult, sizeof(tempResult), "%i", value);
  SetVolatileResult(interp, tempResult);
}

// Appends the five-element description of a method that no base class has.
void Describe(Tcl_Interp *interp, const char *name, const char *argType, const char *signature)
{
  Tcl_DString dString;
  Tcl_DStringInit(&dString);
  Tcl_DStringAppendElement(&dString, name);
  Tcl_DStringStartSublist(&dString);
  if (argType)
  {
    Tcl_DStringAppendElement(&dString, argType);
  }
  Tcl_DStringEndSublist(&dString);
  Tcl_DStringAppendElement(&dString, "");
  Tcl_DStringAppendElement(&dString, signature);
  Tcl_DStringAppendElement(&dString, "vtkKWQUILORGUI");
  Tcl_DStringResult(interp, &dString);
  Tcl_DStringFree(&dString);
}

} // namespace

int Kw_quilor_gui_lib_Init(Tcl_Interp *interp)
{
  vtkTclCreateNew(interp, "vtkKWQUILORGUI", vtkKWQUILORGUINewCommand, vtkKWQUILORGUICommand);
  Tcl_PkgProvide(interp, "KW_QUILOR_GUI_Lib", "5.4");
  return TCL_OK;
}

int vtkKWQUILORGUICommand(ClientData cd, Tcl_Interp *interp, int argc, char *argv[])
{
  if ((argc == 2) && (!std::strcmp("Delete", argv[1])) && !vtkTclInDelete(interp))
  {
    Tcl_DeleteCommand(interp, argv[0]);
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  return vtkKWQUILORGUICppCommand(
    static_cast<vtkKWQUILORGUI *>(static_cast<vtkTclCommandArgStruct *>(cd)->Pointer), interp, argc,
    argv);
}

int vtkKWQUILORGUICppCommand(vtkKWQUILORGUI *op, Tcl_Interp *interp, int argc, char *argv[])
{
  int tempi;
  int error;

  if (argc < 2)
  {
    if (interp)
    {
      SetVolatileResult(interp, "Could not find requested method.");
    }
    return TCL_ERROR;
  }
  if (!interp)
  {
    // The pointer conversion asks with three words and takes the answer
    // in the third.
    if (argc >= 3 && !std::strcmp("DoTypecasting", argv[0]))
    {
      if (!std::strcmp("vtkKWQUILORGUI", argv[1]))
      {
        argv[2] = reinterpret_cast<char *>(static_cast<void *>(op));
        return TCL_OK;
      }
      if (vtkKWObjectCppCommand(static_cast<vtkKWObject *>(op), interp, argc, argv) == TCL_OK)
      {
        return TCL_OK;
      }
    }
    return TCL_ERROR;
  }

  if (!std::strcmp("GetSuperClassName", argv[1]))
  {
    SetVolatileResult(interp, "vtkKWObject");
    return TCL_OK;
  }

  try
  {
    if ((!std::strcmp("New", argv[1])) && (argc == 2))
    {
      vtkKWQUILORGUI *temp20 = vtkKWQUILORGUI::New();
      vtkTclGetObjectFromPointer(interp, temp20, "vtkKWQUILORGUI");
      return TCL_OK;
    }
    if ((!std::strcmp("GetClassName", argv[1])) && (argc == 2))
    {
      SetVolatileResult(interp, op->GetClassName());
      return TCL_OK;
    }
    if ((!std::strcmp("IsA", argv[1])) && (argc == 3))
    {
      SetIntResult(interp, op->IsA(argv[2]));
      return TCL_OK;
    }
    if ((!std::strcmp("NewInstance", argv[1])) && (argc == 2))
    {
      vtkKWQUILORGUI *temp20 = op->NewInstance();
      vtkTclGetObjectFromPointer(interp, temp20, "vtkKWQUILORGUI");
      return TCL_OK;
    }
    if ((!std::strcmp("SafeDownCast", argv[1])) && (argc == 3))
    {
      error = 0;
      vtkObject *temp0 =
        static_cast<vtkObject *>(vtkTclGetPointerFromObject(argv[2], "vtkObject", interp, error));
      if (!error)
      {
        vtkKWQUILORGUI *temp20 = vtkKWQUILORGUI::SafeDownCast(temp0);
        vtkTclGetObjectFromPointer(interp, temp20, "vtkKWQUILORGUI");
        return TCL_OK;
      }
    }
    if ((!std::strcmp("Run", argv[1])) && (argc == 2))
    {
      tempi = op->Run();
      SetIntResult(interp, tempi);
      return TCL_OK;
    }
    if ((!std::strcmp("ShowHelpAboutDialog", argv[1])) && (argc == 2))
    {
      op->ShowHelpAboutDialog();
      Tcl_ResetResult(interp);
      return TCL_OK;
    }
    if ((!std::strcmp("SetWin", argv[1])) && (argc == 3))
    {
      error = 0;
      vtkKWWindowBase *temp0 = static_cast<vtkKWWindowBase *>(
        vtkTclGetPointerFromObject(argv[2], "vtkKWWindowBase", interp, error));
      if (!error)
      {
        op->SetWin(temp0);
        Tcl_ResetResult(interp);
        return TCL_OK;
      }
    }
    if ((!std::strcmp("SetCurrentDirectory", argv[1])) && (argc == 3))
    {
      op->SetCurrentDirectory(argv[2]);
      Tcl_ResetResult(interp);
      return TCL_OK;
    }
    if ((!std::strcmp("QUILORRunCallback", argv[1])) && (argc == 2))
    {
      op->QUILORRunCallback();
      Tcl_ResetResult(interp);
      return TCL_OK;
    }

    if (!std::strcmp("ListInstances", argv[1]))
    {
      vtkTclListInstances(interp, vtkKWQUILORGUICommand);
      return TCL_OK;
    }

    if (!std::strcmp("ListMethods", argv[1]))
    {
      vtkKWObjectCppCommand(op, interp, argc, argv);
      Tcl_AppendResult(interp, "Methods from vtkKWQUILORGUI:\n", nullptr);
      Tcl_AppendResult(interp, "  GetSuperClassName\n", nullptr);
      Tcl_AppendResult(interp, "  New\n", nullptr);
      Tcl_AppendResult(interp, "  GetClassName\n", nullptr);
      Tcl_AppendResult(interp, "  IsA\t with 1 arg\n", nullptr);
      Tcl_AppendResult(interp, "  NewInstance\n", nullptr);
      Tcl_AppendResult(interp, "  SafeDownCast\t with 1 arg\n", nullptr);
      Tcl_AppendResult(interp, "  Run\n", nullptr);
      Tcl_AppendResult(interp, "  ShowHelpAboutDialog\n", nullptr);
      Tcl_AppendResult(interp, "  SetWin\t with 1 arg\n", nullptr);
      Tcl_AppendResult(interp, "  SetCurrentDirectory\t with 1 arg\n", nullptr);
      Tcl_AppendResult(interp, "  QUILORRunCallback\n", nullptr);
      return TCL_OK;
    }

    if (!std::strcmp("DescribeMethods", argv[1]))
    {
      if (argc > 3)
      {
        SetVolatileResult(interp, "Wrong number of arguments: object DescribeMethods <MethodName>");
        return TCL_ERROR;
      }
      if (argc == 2)
      {
        Tcl_DString dString, dStringParent;
        Tcl_DStringInit(&dString);
        Tcl_DStringInit(&dStringParent);
        vtkKWObjectCppCommand(op, interp, argc, argv);
        Tcl_DStringGetResult(interp, &dStringParent);
        Tcl_DStringAppend(&dString, Tcl_DStringValue(&dStringParent), -1);
        for (const char *name :
             { "New", "GetClassName", "IsA", "NewInstance", "SafeDownCast", "Run",
               "ShowHelpAboutDialog", "SetWin", "SetCurrentDirectory", "QUILORRunCallback" })
        {
          Tcl_DStringAppendElement(&dString, name);
        }
        Tcl_DStringResult(interp, &dString);
        Tcl_DStringFree(&dString);
        Tcl_DStringFree(&dStringParent);
        return TCL_OK;
      }
      if (vtkKWObjectCppCommand(op, interp, argc, argv) == TCL_OK)
      {
        return TCL_OK;
      }
      if (!std::strcmp(argv[2], "Run"))
      {
        Describe(interp, "Run", nullptr, "virtual int Run ();");
        return TCL_OK;
      }
      if (!std::strcmp(argv[2], "ShowHelpAboutDialog"))
      {
        Describe(interp, "ShowHelpAboutDialog", nullptr, "virtual void ShowHelpAboutDialog ();");
        return TCL_OK;
      }
      if (!std::strcmp(argv[2], "SetWin"))
      {
        Describe(interp, "SetWin", "vtkKWWindowBase",
                 "void SetWin (vtkKWWindowBase *win);window win ");
        return TCL_OK;
      }
      if (!std::strcmp(argv[2], "SetCurrentDirectory"))
      {
        Describe(interp, "SetCurrentDirectory", "string",
                 "void SetCurrentDirectory (char *dir);strcpy m_cCurrentDirectory dir ");
        return TCL_OK;
      }
      if (!std::strcmp(argv[2], "QUILORRunCallback"))
      {
        Describe(interp, "QUILORRunCallback", nullptr, "virtual void QUILORRunCallback ();");
        return TCL_OK;
      }
      SetVolatileResult(interp, "Could not find method");
      return TCL_ERROR;
    }

    if (vtkKWObjectCppCommand(static_cast<vtkKWObject *>(op), interp, argc, argv) == TCL_OK)
    {
      return TCL_OK;
    }
  }
  catch (std::exception &e)
  {
    Tcl_AppendResult(interp, "Uncaught exception: ", e.what(), "\n", nullptr);
    return TCL_ERROR;
  }
  return TCL_ERROR;
}
