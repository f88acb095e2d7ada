// InitializeTcl: the reason and the null interpreter when Tk finds no
// display (in child processes, before any interpreter exists), the script
// variables it sets, and the refusal of a second main interpreter.

#include "vtkKWApplication.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <tcl.h>

namespace
{
struct DisplayCase
{
  const char *Name;
  const char *Display; // null: unset
};

// In a child process: sets DISPLAY (unsets it for null), calls InitializeTcl,
// writes what it reported to the standard error stream and exits with 7 when
// no interpreter came back.
[[noreturn]] void InitializeWithDisplay(const char *display)
{
  if (display)
  {
    setenv("DISPLAY", display, 1);
  }
  else
  {
    unsetenv("DISPLAY");
  }
  char name[] = "toolkit_app_init_test";
  char *argv[] = { name, nullptr };
  std::ostringstream err;
  Tcl_Interp *interp = vtkKWApplication::InitializeTcl(1, argv, &err);
  std::cerr << err.str();
  std::exit(interp == nullptr && vtkKWApplication::GetMainInterp() == nullptr ? 7 : 0);
}

void PrintTo(const DisplayCase &c, std::ostream *os)
{
  *os << c.Name;
}

class InitializeTclDeathTest : public ::testing::TestWithParam<DisplayCase>
{};

TEST_P(InitializeTclDeathTest, NoDisplayGivesNullAndTheTkReason)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const DisplayCase &c = GetParam();
  EXPECT_EXIT(InitializeWithDisplay(c.Display), ::testing::ExitedWithCode(7),
              "^Tk_Init error: [^\n]*display[^\n]*\n$");
}

INSTANTIATE_TEST_SUITE_P(Displays, InitializeTclDeathTest,
                         ::testing::Values(DisplayCase{ "Unset", nullptr },
                                           DisplayCase{ "Unreachable", ":4242" }),
                         [](const ::testing::TestParamInfo<DisplayCase> &info) {
                           return std::string(info.param.Name);
                         });

TEST(InitializeTclTest, SetsTheScriptArgumentsAndRefusesASecondInterpreter)
{
  char name[] = "/opt/quilor/bin/toolkit_app_init_test";
  char first[] = "two words";
  char second[] = "{brace";
  char *argv[] = { name, first, second, nullptr };
  std::ostringstream err;
  Tcl_Interp *interp = vtkKWApplication::InitializeTcl(3, argv, &err);
  ASSERT_NE(interp, nullptr) << err.str();
  EXPECT_EQ(vtkKWApplication::GetMainInterp(), interp);
  EXPECT_STREQ(Tcl_GetVar(interp, "argc", TCL_GLOBAL_ONLY), "2");
  EXPECT_STREQ(Tcl_GetVar(interp, "argv0", TCL_GLOBAL_ONLY), name);
  ASSERT_EQ(Tcl_EvalEx(interp, "list [llength $argv] [lindex $argv 0] [lindex $argv 1]", -1,
                       TCL_EVAL_GLOBAL),
            TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "2 {two words} \\{brace");
  ASSERT_EQ(Tcl_EvalEx(interp, "wm state .", -1, TCL_EVAL_GLOBAL), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "withdrawn");
  ASSERT_EQ(Tcl_EvalEx(interp, "info commands vtkKWWindowBase", -1, TCL_EVAL_GLOBAL), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "vtkKWWindowBase");

  std::ostringstream again;
  EXPECT_EQ(vtkKWApplication::InitializeTcl(1, argv, &again), nullptr);
  EXPECT_EQ(again.str(), "InitializeTcl error: a main interpreter exists already\n");
  EXPECT_EQ(vtkKWApplication::GetMainInterp(), interp);

  Tcl_DeleteInterp(interp);
  EXPECT_EQ(vtkKWApplication::GetMainInterp(), nullptr);
}
} // namespace
