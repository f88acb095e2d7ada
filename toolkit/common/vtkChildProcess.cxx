// vtkChildProcess: posix_spawn with default signals, an empty mask and only 0-2 inherited.
#include "vtkChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

/*
 * Spawn --
 *   Builds the argument vector, asks posix_spawn for default dispositions
 *   of every signal that can be caught, an empty mask and the closing of
 *   every descriptor from 3 on, and starts the program. Returns 0 or the
 *   error number.
 */
int vtkChildProcess::Spawn(const std::string &program, const std::vector<std::string> &arguments,
                           pid_t *pid, bool nullInput)
{
  Options options;
  options.NullInput = nullInput;
  return Spawn(program, arguments, pid, options);
}

/*
 * Spawn --
 *   As above; also puts 'options.Output' and 'options.Error' on the
 *   child's descriptors 1 and 2 and makes it a process group leader, as
 *   asked.
 */
int vtkChildProcess::Spawn(const std::string &program, const std::vector<std::string> &arguments,
                           pid_t *pid, const Options &options)
{
  std::vector<std::string> words = { program };
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  for (std::string &w : words)
  {
    argv.push_back(&w[0]);
  }
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigfillset(&defaults);
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t mask;
  sigemptyset(&mask);
  posix_spawnattr_setsigmask(&attributes, &mask);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.NewProcessGroup)
  {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.NullInput)
  {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (options.Output >= 0)
  {
    posix_spawn_file_actions_adddup2(&actions, options.Output, STDOUT_FILENO);
  }
  if (options.Error >= 0)
  {
    posix_spawn_file_actions_adddup2(&actions, options.Error, STDERR_FILENO);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  pid_t child = 0;
  int error = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error == 0 && pid)
  {
    *pid = child;
  }
  return error;
}
