// Start-up's interpreter: Tcl and Tk set up, with a panic procedure of its
// own meanwhile.

#include "TclSetUp.h"

#include "vtkKWApplication.h"
#include "vtkTclUtil.h"

#include <tcl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <new>
#include <unistd.h>

const char InitializeTclFailed[] = "Error: InitializeTcl failed";

namespace
{

// Tcl's panic procedure while start-up sets Tcl and Tk up: instead of the
// abort that Tcl's own ends in, writes Tcl's reason and the set-up failure
// line to the standard error stream and ends the process with exit code 1.
// Formats into a buffer of its own, since the reason is often that memory
// ran out.
void SetUpPanic(const char *format, ...)
{
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(text, 512, format ? format : "", arguments);
  va_end(arguments);
  length = std::clamp(length, 0, 511);
  length += std::snprintf(text + length, sizeof text - length, "\n%s\n", InitializeTclFailed);
  ssize_t written = write(STDERR_FILENO, text, static_cast<std::size_t>(length));
  (void)written;
  _exit(1);
}

} // namespace

Tcl_Interp *SetUpTcl(char *argv[])
{
  Tcl_SetPanicProc(SetUpPanic);
  Tcl_Interp *interp = nullptr;
  try
  {
    interp = vtkKWApplication::InitializeTcl(1, argv, &std::cerr);
  }
  catch (const std::bad_alloc &)
  {
    std::cerr << "InitializeTcl error: out of memory" << std::endl;
  }
  if (interp)
  {
    // The notifier's thread starts with the first wait for events.
    Tcl_Time now = { 0, 0 };
    Tcl_WaitForEvent(&now);
    if (Tcl_EvalEx(interp, "font metrics TkDefaultFont", -1, TCL_EVAL_GLOBAL) != TCL_OK)
    {
      vtkTclReportError(interp, "InitializeTcl error: the default font cannot be loaded");
      Tcl_DeleteInterp(interp);
      interp = nullptr;
    }
    else
    {
      Tcl_ResetResult(interp);
    }
  }
  Tcl_SetPanicProc(nullptr);
  return interp;
}
