// BenchSession: the launcher set up for the benchmarks as the program sets it up.
#include "BenchSession.h"

#include "TestPanel.h"
#include "QUILORGlobals.h"
#include "vtkKWApplication.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWLabel.h"
#include "vtkKWProgressGauge.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"
#include "vtkKWWindowBase.h"

#include <tcl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

BenchSession::BenchSession(const std::string &folder, const std::string &installationFolder)
{
  std::ostringstream setupErrors;
  if (!this->Session.Start("quilor-bench", "QUILOR_GUI_bench", setupErrors))
  {
    std::cerr << setupErrors.str();
    return;
  }
  this->Interp = this->Session.Interp;
  this->App = this->Session.App;
  this->Win = this->Session.Win;
  std::snprintf(g_cInstallationDirectory, sizeof g_cInstallationDirectory, "%s",
                installationFolder.c_str());

  this->Panel = ShowPanel(this->App, this->Win, folder);
}

BenchSession::~BenchSession()
{
  if (this->Panel)
  {
    this->Panel->Delete();
  }
  this->Session.Stop();
}

std::string BenchSession::Eval(const std::string &script)
{
  return EvalIn(this->Interp, script);
}

bool BenchSession::Choose(const std::string &path, const std::string &count)
{
  const std::string folder = std::filesystem::path(path).parent_path().string();
  vtkKWFileBrowserWidget *browser = this->Panel->FileBrowser();
  if (!browser->OpenDirectory(folder.c_str()) ||
      !browser->GetFileListTable()->SelectFileName(path.c_str()))
  {
    return false;
  }
  this->Panel->AtlasCountEntry()->GetWidget()->SetValue(count.c_str());
  this->App->ProcessPendingEvents();
  return true;
}

double BenchSession::PressRun(std::string *errors)
{
  const std::string press =
    std::string(this->Panel->StartButton()->GetWidget()->GetWidgetName()) + " invoke";
  std::ostringstream captured;
  std::streambuf *saved = std::cerr.rdbuf(captured.rdbuf());
  const auto start = std::chrono::steady_clock::now();
  Tcl_EvalEx(this->Interp, press.c_str(), -1, TCL_EVAL_GLOBAL);
  const auto end = std::chrono::steady_clock::now();
  std::cerr.rdbuf(saved);
  if (errors)
  {
    *errors = captured.str();
  }
  return std::chrono::duration<double>(end - start).count();
}

std::string BenchSession::Status()
{
  return this->Eval(std::string(this->Panel->StatusLabel()->GetWidgetName()) + " cget -text");
}

vtkKWFileBrowserWidget *BenchSession::FileBrowser()
{
  return this->Panel->FileBrowser();
}

void BenchSession::ProcessPendingEvents()
{
  this->App->ProcessPendingEvents();
}

BenchSession::Area BenchSession::StatusArea()
{
  return this->AreaOf(this->Panel->StatusLabel()->GetWidgetName());
}

BenchSession::Area BenchSession::GaugeArea()
{
  return this->AreaOf(this->Win->GetProgressGauge()->GetWidgetName());
}

BenchSession::Area BenchSession::AreaOf(const char *label)
{
  this->App->ProcessPendingEvents();
  auto number = [this](const std::string &query, const char *widget) {
    return std::stoi(this->Eval("winfo " + query + " " + widget));
  };
  const char *top = this->Win->GetWidgetName();
  const int x0 = std::max(number("rootx", label), number("rootx", top));
  const int y0 = std::max(number("rooty", label), number("rooty", top));
  const int x1 = std::min(number("rootx", label) + number("width", label),
                          number("rootx", top) + number("width", top));
  const int y1 = std::min(number("rooty", label) + number("height", label),
                          number("rooty", top) + number("height", top));
  Area area;
  area.X = x0;
  area.Y = y0;
  area.Width = std::max(0, x1 - x0);
  area.Height = std::max(0, y1 - y0);
  return area;
}
