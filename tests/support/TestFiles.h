#ifndef TestFiles_h
#define TestFiles_h

// Small file helpers of the test programs: whole-file reads, sizes and lines.

#include <string>
#include <vector>

// Returns the bytes of the file at 'path', or an empty text when it cannot be read.
std::string ReadText(const std::string &path);

// Returns the size in bytes of the file at 'path', or -1 when it is absent.
long long FileSize(const std::string &path);

// Returns the lines of 'text', without their line feeds.
std::vector<std::string> Lines(const std::string &text);

#endif
