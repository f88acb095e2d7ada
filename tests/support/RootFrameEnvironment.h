#ifndef RootFrameEnvironment_h
#define RootFrameEnvironment_h

// One interpreter for a whole test program of widgets: "." is shown at 800
// by 300 and holds one frame, the parent of every widget under test.

#include <gtest/gtest.h>

#include <string>

class vtkKWApplication;
class vtkKWFrame;

class RootFrameEnvironment : public ::testing::Environment
{
public:
  // Sets 'app' and 'root' once Tk runs for the program 'program', and
  // evaluates 'script' then.
  RootFrameEnvironment(const char *program, vtkKWApplication *&app, vtkKWFrame *&root,
                       std::string script = "");

  void SetUp() override;
  void TearDown() override;

private:
  std::string Program;
  vtkKWApplication *&App;
  vtkKWFrame *&Root;
  std::string Script;
};

#endif
