#ifndef TclSetUp_h
#define TclSetUp_h

// The interpreter of a program's start-up, set up so that a failure is
// reported in a line instead of Tcl's abort.

struct Tcl_Interp;

// The line that ends the report of a set-up that failed.
extern const char InitializeTclFailed[];

// Returns the main interpreter with Tcl, Tk and the toolkit's classes
// loaded, Tcl's notifier running and Tk's default font loadable, or null
// when any of it cannot be set up. Each of these may otherwise fail only
// later, in the first dialog, through a panic of Tcl's; a panic meanwhile
// writes Tcl's reason and InitializeTclFailed to the standard error stream
// and ends the process with exit code 1. Afterwards Tcl's own panic
// procedure is back. Of argv only entry 0 is used.
Tcl_Interp *SetUpTcl(char *argv[]);

#endif
