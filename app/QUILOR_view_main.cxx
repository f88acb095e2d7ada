// Process entry of quilor-view: the result viewer alone on one
// segmentation, or the answers to --help and --version.

#include "QUILORVersion.h"
#include "SegmentationResult.h"
#include "TclSetUp.h"
#include "vtkKWApplication.h"
#include "vtkKWSegmentationViewer.h"

#include <tcl.h>
#include <tk.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace
{

const char kProgram[] = "quilor-view";
const char kClosedVariable[] = "::quilor_view_closed";

// Writes the command lines and the options to out.
void WriteUsage(std::ostream &out)
{
  out << "Usage: " << kProgram << " <segmentation> [<image>]\n"
      << "       " << kProgram << " --help | -h | --version\n"
         "Shows a segmentation (an Analyze 7.5 or NIfTI-1 header, <ID>_seg_000.hdr of a\n"
         "study) over its image in the result viewer. Without an image, the image is\n"
         "<ID>_cbq_000.hdr beside the segmentation, and the truth truth/<ID>_seg_000.hdr\n"
         "is compared when it is there; an image <ID>_cbq_000.hdr given alone is shown\n"
         "with its segmentation, or alone when it is not segmented yet.\n"
         "  -h, --help   print this help and exit\n"
         "  --version    print the version and exit\n"
         "See "
      << kProgram << "(1).\n";
}

// Writes problem and the usage to the standard error stream; returns 2.
int Refuse(const std::string &problem)
{
  std::cerr << kProgram << ": " << problem << "\n";
  WriteUsage(std::cerr);
  return 2;
}

// Reads the command line into files. Returns -1 when a result is to be
// shown; else, after answering --help or --version or refusing the command
// line, the exit status.
int ReadCommandLine(int argc, char **argv, std::vector<std::string> &files)
{
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i)
  {
    const std::string word = argv[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-')
    {
      files.push_back(word);
    }
    else if (word == "--")
    {
      optionsEnded = true;
    }
    else if (word == "--help" || word == "-h")
    {
      WriteUsage(std::cout);
      return 0;
    }
    else if (word == "--version")
    {
      std::cout << kProgram << " " QUILOR_VERSION_STRING "\n";
      return 0;
    }
    else
    {
      return Refuse("unknown option " + word);
    }
  }
  if (files.empty() || files.size() > 2)
  {
    return Refuse("expected a segmentation and at most one image, got " +
                  std::to_string(files.size()) + " file names");
  }
  if (files[0].empty() || (files.size() == 2 && files[1].empty()))
  {
    return Refuse("a file name is empty");
  }
  return -1;
}

/*
 * ShowUntilClosed --
 *   Opens the viewer on result and handles events until its window is
 *   closed or destroyed. Returns the exit status: 0, or 1 when Tk cannot
 *   be set up.
 */
int ShowUntilClosed(SegmentationResult result, char **argv)
{
  Tcl_Interp *interp = SetUpTcl(argv);
  if (!interp)
  {
    std::cerr << InitializeTclFailed << std::endl;
    return 1;
  }
  vtkKWApplication *app = vtkKWApplication::New();
  app->SetName(kProgram);
  app->SetMajorVersion(QUILOR_VERSION_MAJOR);
  app->SetMinorVersion(QUILOR_VERSION_MINOR);
  Tcl_EvalEx(interp, "wm withdraw .", -1, TCL_EVAL_GLOBAL);

  vtkKWSegmentationViewer *viewer = vtkKWSegmentationViewer::New();
  viewer->SetApplication(app);
  viewer->Create();
  viewer->ShowLoadedResult(std::move(result));
  const std::string top = viewer->GetWidgetName();
  Tcl_SetVar(interp, kClosedVariable, "0", TCL_GLOBAL_ONLY);
  const std::string closing = std::string("set ") + kClosedVariable + " 1";
  const std::string script = "wm protocol " + top + " WM_DELETE_WINDOW {" + closing +
                             "}\n"
                             "bind " +
                             top + " <Destroy> {if {\"%W\" eq \"" + top + "\"} {" + closing +
                             "}}";
  if (Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
  {
    std::cerr << kProgram << ": " << Tcl_GetStringResult(interp) << std::endl;
  }
  viewer->Display();
  for (;;)
  {
    const char *closed = Tcl_GetVar(interp, kClosedVariable, TCL_GLOBAL_ONLY);
    if ((closed && std::string(closed) == "1") || Tk_GetNumMainWindows() == 0)
    {
      break;
    }
    Tcl_DoOneEvent(0);
  }
  viewer->Delete();
  app->Delete();
  Tcl_DeleteInterp(interp);
  Tcl_Finalize();
  return 0;
}

} // namespace

int main(int argc, char *argv[])
{
  std::vector<std::string> files;
  const int status = ReadCommandLine(argc, argv, files);
  if (status >= 0)
  {
    return status;
  }
  // The files are read before any window opens, so that a result that
  // cannot be shown is told on the terminal, with or without a display; a
  // file named must exist, though the viewer shows an image whose
  // segmentation is still to be made.
  for (const std::string &file : files)
  {
    std::error_code error;
    if (!std::filesystem::exists(file, error))
    {
      std::cerr << kProgram << ": " << file << ": the file does not exist.\n";
      return 1;
    }
  }
  SegmentationResult result;
  const bool loaded = files.size() == 2 ? result.Load(files[0], files[1]) : result.Load(files[0]);
  if (!loaded)
  {
    std::cerr << kProgram << ": " << result.Problem() << "\n";
    return 1;
  }
  return ShowUntilClosed(std::move(result), argv);
}
