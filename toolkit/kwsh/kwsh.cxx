// kwsh: the toolkit shell. Like wish, it evaluates a script file (or what
// the standard input holds) in a main interpreter that has Tk and the
// toolkit's script classes loaded, then runs the event loop until the last
// Tk window is gone or the script calls exit.
//
// Usage: kwsh ?script? ?arg ...?

#include "vtkKWApplication.h"
#include "vtkTclUtil.h"

#include <iostream>
#include <iterator>
#include <string>
#include <tk.h>
#include <vector>

namespace
{
// Reports the error of an evaluation that ended with status, with its
// trace, when status is not TCL_OK. Returns status.
int Evaluate(Tcl_Interp *interp, int status)
{
  if (status != TCL_OK)
  {
    vtkTclReportError(interp, "");
  }
  return status;
}
} // namespace

// Runs the script file named first on the command line (or the standard
// input) and then the event loop. Returns 0 when the script ran without
// error, else 1; a script that calls exit ends with its status.
int main(int argc, char *argv[])
{
  // The interpreter sees the script as argv0 and the words after it as argv.
  std::vector<char *> words;
  words.push_back(argc > 1 ? argv[1] : argv[0]);
  for (int i = 2; i < argc; ++i)
  {
    words.push_back(argv[i]);
  }
  words.push_back(nullptr);

  Tcl_FindExecutable(argv[0]);
  Tcl_Interp *interp =
    vtkKWApplication::InitializeTcl(static_cast<int>(words.size()) - 1, words.data(), &std::cerr);
  if (!interp)
  {
    std::cerr << "Error: InitializeTcl failed" << std::endl;
    return 1;
  }
  // InitializeTcl took the script's name as the executable's; restore it.
  Tcl_FindExecutable(argv[0]);

  int status;
  if (argc > 1)
  {
    status = Evaluate(interp, Tcl_EvalFile(interp, argv[1]));
  }
  else
  {
    std::string script((std::istreambuf_iterator<char>(std::cin)),
                       std::istreambuf_iterator<char>());
    status = Evaluate(interp, Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL));
  }

  if (status == TCL_OK)
  {
    Tk_MainLoop();
  }
  Tcl_DeleteInterp(interp);
  return status == TCL_OK ? 0 : 1;
}
