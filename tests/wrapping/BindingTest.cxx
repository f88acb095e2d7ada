// The panel's script binding: its class command, the object command of a
// panel and the method dispatcher, as a script reaches them.

#include "TestPanel.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkKWObject.h"
#include "vtkKWQUILORGUITcl.h"
#include "vtkTclUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string NotFound(const std::string &object, const std::string &method)
{
  return "Object named: " + object + ", could not find requested method: " + method +
         "\nor the method was called with incorrect arguments.\n";
}

std::string NameOf(vtkObjectBase *object)
{
  vtkTclGetObjectFromPointer(PanelEnvironment::Interp, object, "vtkObject");
  return Tcl_GetStringResult(PanelEnvironment::Interp);
}

// A panel made by C++, as start-up makes it, with its script name.
class Binding : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->Panel = TestPanel::New();
    this->Panel->SetApplication(PanelEnvironment::App);
    this->Panel->SetWin(PanelEnvironment::Win);
    this->Name = this->Panel->GetTclName();
    this->Window = NameOf(PanelEnvironment::Win);
  }
  void TearDown() override { this->Panel->Delete(); }

  TestPanel *Panel = nullptr;
  std::string Name;
  std::string Window;
};

TEST_F(Binding, PackageAndClassCommand)
{
  EXPECT_EQ(Eval("package present KW_QUILOR_GUI_Lib"), "5.4");
  EXPECT_EQ(this->Name.rfind("vtkTemp", 0), 0u) << this->Name;
  EXPECT_EQ(Eval(this->Name + " GetClassName"), "vtkKWQUILORGUI");
  EXPECT_EQ(Eval("vtkKWQUILORGUI made; made GetClassName"), "vtkKWQUILORGUI");
  std::string listed = Eval("vtkKWQUILORGUI ListInstances");
  EXPECT_NE(listed.find(this->Name), std::string::npos) << listed;
  EXPECT_NE(listed.find("made"), std::string::npos) << listed;
  EXPECT_EQ(Eval(this->Name + " ListInstances"), listed);
  Eval("made Delete");
}

TEST_F(Binding, RunAnswersOneAndCallbacksLeaveAnEmptyResult)
{
  EXPECT_EQ(Eval(this->Name + " Run"), "1");
  int status = TCL_ERROR;
  EXPECT_EQ(Eval(this->Name + " QUILORRunCallback", &status), "");
  EXPECT_EQ(status, TCL_OK);
}

TEST_F(Binding, ExtraWordsFallThroughToTheRootText)
{
  struct Case
  {
    std::string Words;
    std::string Method;
  };
  const Case cases[] = {
    { "QUILORRunCallback now", "QUILORRunCallback" },
    { "ShowHelpAboutDialog now", "ShowHelpAboutDialog" },
    { "Run twice", "Run" },
    { "SetCurrentDirectory", "SetCurrentDirectory" },
    { "Delete now", "Delete" },
    { "NoSuchMethod", "NoSuchMethod" },
  };
  for (const Case &c : cases)
  {
    int status = TCL_OK;
    EXPECT_EQ(Eval(this->Name + " " + c.Words, &status), NotFound(this->Name, c.Method)) << c.Words;
    EXPECT_EQ(status, TCL_ERROR) << c.Words;
  }
  int status = TCL_OK;
  EXPECT_EQ(Eval(this->Name, &status), "Could not find requested method.");
  EXPECT_EQ(status, TCL_ERROR);
}

TEST_F(Binding, TypeMethods)
{
  EXPECT_EQ(Eval(this->Name + " GetSuperClassName"), "vtkKWObject");
  EXPECT_EQ(Eval(this->Name + " GetSuperClassName a b c"), "vtkKWObject");
  EXPECT_EQ(Eval(this->Name + " IsA vtkKWObject"), "1");
  EXPECT_EQ(Eval(this->Name + " IsA vtkKWQUILORGUI"), "1");
  EXPECT_EQ(Eval(this->Name + " IsA vtkObjectBase"), "1");
  EXPECT_EQ(Eval(this->Name + " IsA vtkKWWindowBase"), "0");
  EXPECT_EQ(Eval(this->Name + " SafeDownCast " + this->Window), "");
  EXPECT_EQ(Eval(this->Name + " SafeDownCast " + this->Name), this->Name);

  std::string other = Eval(this->Name + " NewInstance");
  EXPECT_EQ(other.rfind("vtkTemp", 0), 0u) << other;
  EXPECT_EQ(Eval(other + " GetClassName"), "vtkKWQUILORGUI");
  Eval(other + " UnRegister {}");
  EXPECT_EQ(Eval("info commands " + other), "") << "released by C++, its command went with it";
}

TEST_F(Binding, SetWinTakesOnlyWindows)
{
  this->Panel->SetWin(nullptr);
  EXPECT_EQ(Eval(this->Name + " SetWin " + this->Window), "");
  EXPECT_EQ(this->Panel->Window(), PanelEnvironment::Win);

  Eval("vtkKWObject notAWindow");
  int status = TCL_OK;
  EXPECT_EQ(Eval(this->Name + " SetWin notAWindow", &status), NotFound(this->Name, "SetWin"));
  EXPECT_EQ(status, TCL_ERROR);
  EXPECT_EQ(this->Panel->Window(), PanelEnvironment::Win) << "the window stays as it was";
  Eval("notAWindow Delete");

  EXPECT_EQ(Eval(this->Name + " SetWin {}"), "") << "an empty word is no window";
  EXPECT_EQ(this->Panel->Window(), nullptr);
}

TEST_F(Binding, SetCurrentDirectoryCutsLongTexts)
{
  Eval(this->Name + " SetCurrentDirectory {/study/with blank}");
  EXPECT_STREQ(this->Panel->CurrentDirectory(), "/study/with blank");

  for (std::size_t length : { 1023u, 1024u, 5000u })
  {
    std::string dir(length, 'd');
    this->Panel->SetCurrentDirectory(dir.c_str());
    EXPECT_EQ(std::string(this->Panel->CurrentDirectory()), dir.substr(0, 1023)) << length;
  }
}

TEST_F(Binding, DeleteReleasesOnlyPanelsMadeByTheClassCommand)
{
  Eval("vtkKWQUILORGUI scriptPanel");
  Eval("set ::released 0; scriptPanel AddObserver DeleteEvent {incr ::released}");
  EXPECT_EQ(Eval("scriptPanel Delete"), "");
  EXPECT_EQ(Eval("set ::released"), "1");
  EXPECT_EQ(Eval("info commands scriptPanel"), "");

  int released = 0;
  vtkCallbackCommand *cbc = vtkCallbackCommand::New();
  cbc->SetClientData(&released);
  cbc->SetCallback([](vtkObject *, unsigned long, void *cd, void *) { ++*static_cast<int *>(cd); });
  this->Panel->AddObserver(vtkCommand::DeleteEvent, cbc);
  cbc->Delete();

  EXPECT_EQ(Eval(this->Name + " Delete"), "");
  EXPECT_EQ(Eval("info commands " + this->Name), "");
  EXPECT_EQ(released, 0) << "a panel that the script layer only named lives on";
  EXPECT_EQ(this->Panel->GetReferenceCount(), 1);
  EXPECT_STREQ(this->Panel->GetClassName(), "vtkKWQUILORGUI");
  std::string renamed = this->Panel->GetTclName();
  EXPECT_NE(renamed, this->Name) << "a fresh name once the old command is gone";
  EXPECT_EQ(Eval(renamed + " GetClassName"), "vtkKWQUILORGUI");
}

TEST_F(Binding, ListMethodsEndsWithThePanelsLines)
{
  std::string text = Eval(this->Name + " ListMethods");
  const std::string own = "Methods from vtkKWQUILORGUI:\n"
                          "  GetSuperClassName\n"
                          "  New\n"
                          "  GetClassName\n"
                          "  IsA\t with 1 arg\n"
                          "  NewInstance\n"
                          "  SafeDownCast\t with 1 arg\n"
                          "  Run\n"
                          "  ShowHelpAboutDialog\n"
                          "  SetWin\t with 1 arg\n"
                          "  SetCurrentDirectory\t with 1 arg\n"
                          "  QUILORRunCallback\n";
  ASSERT_GE(text.size(), own.size());
  EXPECT_EQ(text.substr(text.size() - own.size()), own);
  EXPECT_EQ(text.rfind("Methods from vtkObjectBase:\n", 0), 0u);
  EXPECT_NE(text.find("Methods from vtkKWObject:\n"), std::string::npos);
}

TEST_F(Binding, DescribeMethods)
{
  std::string names = Eval("lrange [" + this->Name + " DescribeMethods] end-9 end");
  EXPECT_EQ(names, "New GetClassName IsA NewInstance SafeDownCast Run ShowHelpAboutDialog SetWin "
                   "SetCurrentDirectory QUILORRunCallback");
  EXPECT_EQ(Eval("lindex [" + this->Name + " DescribeMethods] 0"), "GetClassName");

  struct Case
  {
    const char *Method;
    const char *Expected;
  };
  const Case cases[] = {
    { "Run", "Run {} {} {virtual int Run ();} vtkKWQUILORGUI" },
    { "ShowHelpAboutDialog",
      "ShowHelpAboutDialog {} {} {virtual void ShowHelpAboutDialog ();} vtkKWQUILORGUI" },
    { "SetWin",
      "SetWin vtkKWWindowBase {} {void SetWin (vtkKWWindowBase *win);window win } vtkKWQUILORGUI" },
    { "SetCurrentDirectory", "SetCurrentDirectory string {} {void SetCurrentDirectory (char "
                             "*dir);strcpy m_cCurrentDirectory dir } vtkKWQUILORGUI" },
    { "QUILORRunCallback",
      "QUILORRunCallback {} {} {virtual void QUILORRunCallback ();} vtkKWQUILORGUI" },
    { "New", "New {} {} {static vtkObject *New ();} vtkObject" },
  };
  for (const Case &c : cases)
  {
    // Compare as lists, so that the quoting of the argument sub-list does not matter.
    std::string script = "set d [" + this->Name + " DescribeMethods " + c.Method +
                         "]; expr {[llength $d] == 5 && [lindex $d 0] eq [lindex {" + c.Expected +
                         "} 0] && [lindex $d 1] eq [lindex {" + c.Expected +
                         "} 1] && [lindex $d 2] eq {} && [lindex $d 3] eq [lindex {" + c.Expected +
                         "} 3] && [lindex $d 4] eq [lindex {" + c.Expected + "} 4]}";
    EXPECT_EQ(Eval(script), "1") << c.Method << ": " << Eval("set d");
  }

  int status = TCL_OK;
  EXPECT_EQ(Eval(this->Name + " DescribeMethods Bogus", &status), "Could not find method");
  EXPECT_EQ(status, TCL_ERROR);
  EXPECT_EQ(Eval(this->Name + " DescribeMethods Run New", &status),
            "Wrong number of arguments: object DescribeMethods <MethodName>");
  EXPECT_EQ(status, TCL_ERROR);
}

TEST_F(Binding, TypecastingAnswersForThePanelAndLeavesBasesToTheBaseBinding)
{
  for (const char *type : { "vtkKWQUILORGUI", "vtkKWObject", "vtkObject", "vtkObjectBase" })
  {
    int error = 0;
    void *p = vtkTclGetPointerFromObject(this->Name.c_str(), type, PanelEnvironment::Interp, error);
    EXPECT_EQ(error, 0) << type;
    if (std::string(type) == "vtkKWObject")
    {
      EXPECT_EQ(static_cast<vtkKWObject *>(p), static_cast<vtkKWObject *>(this->Panel));
    }
    else
    {
      EXPECT_NE(p, nullptr) << type;
    }
  }
  int error = 0;
  Tcl_ResetResult(PanelEnvironment::Interp);
  EXPECT_EQ(vtkTclGetPointerFromObject(this->Name.c_str(), "vtkKWWindowBase",
                                       PanelEnvironment::Interp, error),
            nullptr);
  EXPECT_EQ(error, 1);
}

TEST_F(Binding, DispatcherCalledDirectlyWithFewWordsOrNoInterpreter)
{
  char word0[] = "DoTypecasting";
  char word1[] = "vtkKWQUILORGUI";
  char *none[] = { nullptr };
  char *one[] = { word0, nullptr };
  char *two[] = { word0, word1, nullptr };
  Tcl_Interp *interp = PanelEnvironment::Interp;

  EXPECT_EQ(vtkKWQUILORGUICppCommand(this->Panel, nullptr, 0, none), TCL_ERROR);
  EXPECT_EQ(vtkKWQUILORGUICppCommand(this->Panel, nullptr, 1, one), TCL_ERROR);
  // Typecasting answers in a third word; with only two there is none.
  EXPECT_EQ(vtkKWQUILORGUICppCommand(this->Panel, nullptr, 2, two), TCL_ERROR);
  EXPECT_EQ(two[2], nullptr);

  for (int argc : { 0, 1 })
  {
    Tcl_ResetResult(interp);
    EXPECT_EQ(vtkKWQUILORGUICppCommand(this->Panel, interp, argc, argc ? one : none), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "Could not find requested method.");
  }
}

} // namespace

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
