// An exception raised inside a run of the real panel, pressed through Tk:
// the run ends with a message in the status line, and neither the button's
// command nor Tk's background error handler sees it. The exception is a
// std::bad_alloc from a replaced operator new, which is why this test has an
// executable of its own (and no memcheck run, whose allocator it replaces).

#include "ScratchDirectory.h"
#include "TestPanel.h"

#include "QUILORGlobals.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

// While armed, the first allocation through operator new fails with
// std::bad_alloc, wherever in the run it comes.
bool FailNextAllocation = false;

void *Allocate(std::size_t size)
{
  if (FailNextAllocation)
  {
    FailNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void *p = std::malloc(size ? size : 1))
  {
    return p;
  }
  throw std::bad_alloc();
}

void *operator new(std::size_t size)
{
  return Allocate(size);
}
void *operator new[](std::size_t size)
{
  return Allocate(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
  return std::malloc(size ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
  return std::malloc(size ? size : 1);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
  std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
  std::free(p);
}
void operator delete(void *p) noexcept
{
  std::free(p);
}
void operator delete[](void *p) noexcept
{
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
  std::free(p);
}

namespace
{

bool Exists(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void WriteFile(const std::string &path, const std::string &content)
{
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// The panel, built, over a stand-in installation whose engine leaves a
// record file behind.
class RunException : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->Root = this->Scratch.Folder();
    mkdir((this->Root + "/install").c_str(), 0755);
    this->Record = this->Root + "/record";
    std::snprintf(g_cInstallationDirectory, sizeof(g_cInstallationDirectory), "%s/install",
                  this->Root.c_str());
    const std::string engine = this->Root + "/install/QUILOR_command.exe";
    WriteFile(engine, "#!/bin/sh\ntouch '" + this->Record + "'\n");
    chmod(engine.c_str(), 0755);
    this->Gui = ShowPanel(PanelEnvironment::App, PanelEnvironment::Win, this->Root);
    ASSERT_NE(this->Gui, nullptr);
  }
  void TearDown() override
  {
    if (this->Gui)
    {
      this->Gui->Delete();
    }
  }

  // A complete study of two images, the first an atlas; returns its list.
  std::string Study()
  {
    const std::string dir = this->Root + "/study";
    mkdir(dir.c_str(), 0755);
    for (const char *name : { "01_cbq_000.hdr", "01_cbq_000.img", "01_seg_000.hdr",
                              "01_seg_000.img", "02_cbq_000.hdr", "02_cbq_000.img" })
    {
      WriteFile(dir + "/" + name, "x");
    }
    WriteFile(dir + "/ids.txt", "01\n02\n");
    return dir + "/ids.txt";
  }

  std::string Status()
  {
    return Eval(std::string(this->Gui->StatusLabel()->GetWidgetName()) + " cget -text");
  }

  TestPanel *Gui = nullptr;
  quilor::ScratchDirectory Scratch;
  std::string Root, Record;
};

} // namespace

namespace
{

TEST_F(RunException, EndsTheRunInTheStatusLineNotInTk)
{
  const std::string path = this->Study();
  ASSERT_EQ(this->Gui->FileBrowser()->OpenDirectory((this->Root + "/study").c_str()), 1);
  ASSERT_EQ(this->Gui->FileBrowser()->GetFileListTable()->SelectFileName(path.c_str()), 1);
  this->Gui->AtlasCountEntry()->GetWidget()->SetValue("1");
  Eval("set ::workflow_bgerrors {}; proc bgerror {m} {lappend ::workflow_bgerrors $m}");
  const std::string button = this->Gui->StartButton()->GetWidget()->GetWidgetName();
  const std::string label = this->Gui->StatusLabel()->GetWidgetName();

  // Once through the button's command as Tk runs it, once as a click.
  int status = TCL_ERROR;
  const std::string invoke = button + " invoke";
  const std::string release = "event generate " + button + " <ButtonRelease-1> -x 5 -y 5";
  std::string result;
  result.reserve(256);
  FailNextAllocation = true;
  result = Eval(invoke, &status);
  FailNextAllocation = false;
  EXPECT_EQ(status, TCL_OK) << result;
  EXPECT_EQ(this->Status(), "The run stopped on an error: std::bad_alloc");
  EXPECT_EQ(Eval(label + " cget -foreground"), "#ff0000");
  EXPECT_EQ(Eval(button + " cget -state"), "normal");

  this->Gui->StatusLabel()->SetText("");
  Eval("update");
  Eval("event generate " + button + " <Enter> -x 5 -y 5");
  Eval("event generate " + button + " <ButtonPress-1> -x 5 -y 5");
  FailNextAllocation = true;
  Eval(release);
  FailNextAllocation = false;
  Eval("update");
  EXPECT_EQ(this->Status(), "The run stopped on an error: std::bad_alloc");
  EXPECT_EQ(Eval(label + " cget -foreground"), "#ff0000");
  EXPECT_EQ(Eval("set ::workflow_bgerrors"), "");
  EXPECT_FALSE(Exists(this->Record));
  Eval("rename bgerror {}");

  // The next run is a whole one.
  Eval(invoke, &status);
  EXPECT_EQ(status, TCL_OK);
  EXPECT_EQ(this->Status(), "QUILOR is done successfully!");
  EXPECT_TRUE(Exists(this->Record));
}

} // namespace

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
