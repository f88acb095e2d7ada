// Standard output and error pointed at files for a scope.

#include "OutputToFiles.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

OutputToFiles::OutputToFiles(const std::string &out, const std::string &err)
{
  // Flushing first sends output buffered before the scope to the original destinations; the dup
  // copies keep those destinations for the destructor.
  std::fflush(stdout);
  std::fflush(stderr);
  this->SavedOut = dup(1);
  this->SavedErr = dup(2);
  const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(o, 1);
  dup2(e, 2);
  // Descriptors 1 and 2 now refer to the files, so the extra ones can go.
  close(o);
  close(e);
}

OutputToFiles::~OutputToFiles()
{
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(this->SavedOut, 1);
  dup2(this->SavedErr, 2);
  close(this->SavedOut);
  close(this->SavedErr);
}
