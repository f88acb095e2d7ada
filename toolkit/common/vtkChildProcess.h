// vtkChildProcess: starting another program with a clean process state, without a shell.
#ifndef vtkChildProcess_h
#define vtkChildProcess_h

// The child gets the argument vector as given (no shell, no substitution),
// the default action for every signal, an empty signal mask, and no open
// descriptor but 0, 1 and 2: nothing of the caller's signal state (Tcl
// ignores SIGPIPE) or of its files and connections leaks into it.

#include <string>
#include <sys/types.h>
#include <vector>

class vtkChildProcess
{
public:
  // Starts 'program' (a path, not looked up on PATH) with the words
  // 'arguments' after its own name, and does not wait for it. With
  // 'nullInput' the child reads its standard input from /dev/null, else it
  // shares the caller's. Returns 0 and sets '*pid', or returns the error
  // number of the failed start.
  static int Spawn(const std::string &program, const std::vector<std::string> &arguments,
                   pid_t *pid, bool nullInput = false);

  struct Options
  {
    bool NullInput = false; // standard input from /dev/null
    int Output = -1; // a descriptor that becomes the child's 1, or -1
    int Error = -1; // a descriptor that becomes the child's 2, or -1
    bool NewProcessGroup = false; // the child leads a process group of its own
  };

  // The same with the child's standard streams and process group as
  // 'options' says.
  static int Spawn(const std::string &program, const std::vector<std::string> &arguments,
                   pid_t *pid, const Options &options);
};

#endif
