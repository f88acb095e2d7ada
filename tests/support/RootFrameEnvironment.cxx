// The shared interpreter and root frame of a widget test program.

#include "RootFrameEnvironment.h"

#include "TkSession.h"
#include "vtkKWApplication.h"
#include "vtkKWFrame.h"

#include <iostream>
#include <utility>

// App and Root are references to the caller's variables, so the values SetUp assigns are what the
// tests see.
RootFrameEnvironment::RootFrameEnvironment(const char *program, vtkKWApplication *&app,
                                           vtkKWFrame *&root, std::string script)
    : Program(program)
    , App(app)
    , Root(root)
    , Script(std::move(script))
{}

void RootFrameEnvironment::SetUp()
{
  // A failed start stops SetUp before the application is made.
  ASSERT_NE(StartTk(this->Program.c_str(), std::cerr), nullptr);
  this->App = vtkKWApplication::New();
  this->Root = ShowRootFrame(this->App);
  if (!this->Script.empty())
  {
    // The script goes through %s so percent signs in it are not read as format directives.
    this->App->Script("%s", this->Script.c_str());
  }
}

void RootFrameEnvironment::TearDown()
{
  // Frame, then application, then Tk: the reverse of the order SetUp made them in.
  this->Root->Delete();
  this->App->Delete();
  StopTk(vtkKWApplication::GetMainInterp(), false);
}
