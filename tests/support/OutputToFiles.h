#ifndef OutputToFiles_h
#define OutputToFiles_h

// Points the standard output and error descriptors of this process at two
// files for the object's lifetime, and back afterwards. The C streams are
// flushed at both ends, so that nothing written before or during lands on
// the wrong side.

#include <string>

class OutputToFiles
{
public:
  OutputToFiles(const std::string &out, const std::string &err);
  ~OutputToFiles();
  OutputToFiles(const OutputToFiles &) = delete;
  OutputToFiles &operator=(const OutputToFiles &) = delete;

private:
  int SavedOut = -1;
  int SavedErr = -1;
};

#endif
