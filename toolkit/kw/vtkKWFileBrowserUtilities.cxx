// vtkKWFileBrowserUtilities: what the file browser's widgets share.

#include "vtkKWFileBrowserUtilities.h"

#include "vtkKWApplication.h"
#include "vtkKWObject.h"
#include "vtkKWRepaintGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tcl.h>
#include <utility>

namespace
{

struct DirCloser
{
  void operator()(DIR *dir) const { closedir(dir); }
};

// The pixel patterns of the icons: one letter per pixel, '.' transparent.
struct IconPattern
{
  const char *Name;
  const char *Rows[16];
};

const IconPattern IconPatterns[] = {
  { "folder",
    { "................", "................", ".kkkkk..........", "kyyyyyk.........",
      "kyyyyyykkkkkkkk.", "kyyyyyyyyyyyyyk.", "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.",
      "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.",
      "kYYYYYYYYYYYYYk.", "kkkkkkkkkkkkkkk.", "................", "................" } },
  { "file",
    { "................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkgk....",
      "..kwwwwwwkggk...", "..kwwwwwwkkkkk..", "..kwwwwwwwwwwk..", "..kwggggggggwk..",
      "..kwwwwwwwwwwk..", "..kwggggggggwk..", "..kwwwwwwwwwwk..", "..kwggggggggwk..",
      "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................" } },
  { "back",
    { "................", "................", ".......b........", "......bb........",
      ".....bbb........", "....bbbb........", "...bbbbbbbbbbbb.", "..bbbbbbbbbbbbb.",
      "...bbbbbbbbbbbb.", "....bbbb........", ".....bbb........", "......bb........",
      ".......b........", "................", "................", "................" } },
  { "forward",
    { "................", "................", "........b.......", "........bb......",
      "........bbb.....", "........bbbb....", ".bbbbbbbbbbbb...", ".bbbbbbbbbbbbb..",
      ".bbbbbbbbbbbb...", "........bbbb....", "........bbb.....", "........bb......",
      "........b.......", "................", "................", "................" } },
  { "up",
    { "................", "................", ".......b........", "......bbb.......",
      ".....bbbbb......", "....bbbbbbb.....", "...bbbbbbbbb....", "......bbb.......",
      "......bbb.......", "......bbb.......", "......bbb.......", "......bbb.......",
      "......bbb.......", "......bbb.......", "......bbb.......", "................" } },
  { "newfolder",
    { "...........GG...", "...........GG...", ".kkkkk...GGGGGG.", "kyyyyyk..GGGGGG.",
      "kyyyyyykkkkGGkk.", "kyyyyyyyyyyGGyk.", "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.",
      "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.", "kYYYYYYYYYYYYYk.",
      "kYYYYYYYYYYYYYk.", "kkkkkkkkkkkkkkk.", "................", "................" } },
};

const char *IconColor(char c)
{
  switch (c)
  {
    case 'k':
      return "#4d4d4d";
    case 'y':
      return "#d9a520";
    case 'Y':
      return "#f2c94c";
    case 'w':
      return "#ffffff";
    case 'g':
      return "#a0a0a0";
    case 'b':
      return "#2f6fb5";
    case 'G':
      return "#2e9e44";
    default:
      return nullptr;
  }
}

// Returns the length of the well-formed UTF-8 sequence at s[0..n), 0 when
// the bytes there do not start one.
size_t Utf8SequenceLength(const unsigned char *s, size_t n)
{
  unsigned char c = s[0];
  if (c < 0x80)
  {
    return 1;
  }
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF)
  {
    len = 2;
  }
  else if (c >= 0xE0 && c <= 0xEF)
  {
    len = 3;
    lo = (c == 0xE0) ? 0xA0 : 0x80;
    hi = (c == 0xED) ? 0x9F : 0xBF;
  }
  else if (c >= 0xF0 && c <= 0xF4)
  {
    len = 4;
    lo = (c == 0xF0) ? 0x90 : 0x80;
    hi = (c == 0xF4) ? 0x8F : 0xBF;
  }
  else
  {
    return 0;
  }
  if (n < len || s[1] < lo || s[1] > hi)
  {
    return 0;
  }
  for (size_t i = 2; i < len; ++i)
  {
    if (s[i] < 0x80 || s[i] > 0xBF)
    {
      return 0;
    }
  }
  return len;
}

} // namespace

namespace
{

// Reads a folder of the disk: readdir for the names, fstatat relative to the
// open folder for each, so that no path longer than the name is formed. A
// link is described by its target; a link whose target is gone is an
// OtherFile.
class DiskDirectoryReader : public vtkKWFileBrowserUtilities::DirectoryReader
{
public:
  bool Open(const std::string &dir) override
  {
    this->Handle.reset(opendir(dir.c_str()));
    return this->Handle != nullptr;
  }

  bool Next(vtkKWFileBrowserUtilities::Entry &e) override
  {
    const int fd = dirfd(this->Handle.get());
    while (struct dirent *d = readdir(this->Handle.get()))
    {
      if (!std::strcmp(d->d_name, ".") || !std::strcmp(d->d_name, ".."))
      {
        continue;
      }
      struct stat st;
      if (fstatat(fd, d->d_name, &st, 0) != 0 &&
          fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      {
        continue;
      }
      e.Name = d->d_name;
      e.Kind = S_ISDIR(st.st_mode)   ? vtkKWFileBrowserUtilities::Directory
               : S_ISREG(st.st_mode) ? vtkKWFileBrowserUtilities::RegularFile
                                     : vtkKWFileBrowserUtilities::OtherFile;
      e.Size = static_cast<long long>(st.st_size);
      e.Modified = st.st_mtime;
      return true;
    }
    return false;
  }

private:
  std::unique_ptr<DIR, DirCloser> Handle{ nullptr };
};

vtkKWFileBrowserUtilities::DirectoryReaderFactory ReaderFactory = nullptr;
unsigned long DirectoryReads = 0;

// The shared listing, and what identified its folder when it was read.
struct SharedListing
{
  std::string Dir;
  dev_t Device = 0;
  ino_t Inode = 0;
  struct timespec Changed = {};
  bool Valid = false;
  bool ClearPending = false;
  vtkKWFileBrowserUtilities::Listing Value;
};

SharedListing &Shared()
{
  static SharedListing shared;
  return shared;
}

void ClearWhenIdle(ClientData)
{
  Shared().ClearPending = false;
  vtkKWFileBrowserUtilities::ForgetListings();
}

} // namespace

/*
 *----------------------------------------------------------------------
 *
 * ReadDirectory --
 *
 *	Lists a folder through the current directory reader, repainting
 *	the windows every so often while the read goes on (input stays
 *	queued).
 *
 * Results:
 *	False, with the errno in 'error', when the folder cannot be opened,
 *	else true.
 *
 * Side effects:
 *	Replaces the contents of 'entries'; counts the read.
 *
 *----------------------------------------------------------------------
 */

bool vtkKWFileBrowserUtilities::ReadDirectory(const std::string &dir, std::vector<Entry> &entries,
                                              int *error)
{
  entries.clear();
  ++DirectoryReads;
  std::unique_ptr<DirectoryReader> reader(ReaderFactory ? ReaderFactory()
                                                        : new DiskDirectoryReader);
  vtkKWRepaintGuard repaint;
  errno = 0;
  if (!reader->Open(dir))
  {
    if (error)
    {
      *error = errno ? errno : EIO;
    }
    return false;
  }
  Entry e;
  while (reader->Next(e))
  {
    entries.push_back(std::move(e));
    e = Entry();
    repaint.ServiceWhenDue();
  }
  if (error)
  {
    *error = 0;
  }
  return true;
}

/*
 *----------------------------------------------------------------------
 *
 * GetListing --
 *
 *	Serves the shared listing when it is of 'dir' and the folder is
 *	still the one it was read from, with the same change time; reads
 *	the folder otherwise. The listing is forgotten when the event loop
 *	next goes idle.
 *
 *----------------------------------------------------------------------
 */

const vtkKWFileBrowserUtilities::Listing &
vtkKWFileBrowserUtilities::GetListing(const std::string &dir)
{
  SharedListing &shared = Shared();
  struct stat st;
  const bool known = stat(dir.c_str(), &st) == 0;
  if (shared.Valid && known && shared.Dir == dir && shared.Device == st.st_dev &&
      shared.Inode == st.st_ino && shared.Changed.tv_sec == st.st_mtim.tv_sec &&
      shared.Changed.tv_nsec == st.st_mtim.tv_nsec)
  {
    return shared.Value;
  }
  // Read aside: the repaints during the read may run scripts that ask for
  // a listing themselves.
  shared.Valid = false;
  Listing fresh;
  fresh.Read = ReadDirectory(dir, fresh.Entries, &fresh.Error);
  shared.Value = std::move(fresh);
  shared.Dir = dir;
  shared.Valid = known;
  if (known)
  {
    shared.Device = st.st_dev;
    shared.Inode = st.st_ino;
    shared.Changed = st.st_mtim;
  }
  if (!shared.ClearPending)
  {
    shared.ClearPending = true;
    Tcl_DoWhenIdle(ClearWhenIdle, nullptr);
  }
  return shared.Value;
}

void vtkKWFileBrowserUtilities::ForgetListings()
{
  Shared().Valid = false;
}

void vtkKWFileBrowserUtilities::SetDirectoryReaderFactory(DirectoryReaderFactory factory)
{
  ReaderFactory = factory;
  ForgetListings();
}

unsigned long vtkKWFileBrowserUtilities::GetNumberOfDirectoryReads()
{
  return DirectoryReads;
}

/*
 *----------------------------------------------------------------------
 *
 * ResolveDirectory --
 *
 *	Resolves 'path' with realpath and checks that it names a folder.
 *
 * Results:
 *	True with the resolved path in 'resolved'; false, 'resolved'
 *	unchanged, for an empty, missing, over-long or non-folder path.
 *
 *----------------------------------------------------------------------
 */

bool vtkKWFileBrowserUtilities::ResolveDirectory(const std::string &path, std::string &resolved)
{
  if (path.empty() || path.find('\0') != std::string::npos)
  {
    return false;
  }
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real)
  {
    return false;
  }
  struct stat st;
  if (stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode))
  {
    return false;
  }
  resolved = real.get();
  return true;
}

std::string vtkKWFileBrowserUtilities::JoinPath(const std::string &dir, const std::string &name)
{
  if (dir.empty() || dir.back() == '/')
  {
    return dir + name;
  }
  return dir + "/" + name;
}

std::string vtkKWFileBrowserUtilities::GetParentPath(const std::string &path)
{
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "/" : parent;
}

std::string vtkKWFileBrowserUtilities::GetBaseName(const std::string &path)
{
  if (path == "/")
  {
    return path;
  }
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/*
 *----------------------------------------------------------------------
 *
 * ToDisplayText --
 *
 *	Makes the text that Tk shows for a name: well-formed UTF-8 is kept,
 *	anything else and the C0/C1 control characters become U+FFFD, and
 *	the result is brought into Tcl's internal form through its utf-8
 *	encoding (which also takes care of characters beyond the BMP).
 *
 * Results:
 *	The display text.
 *
 *----------------------------------------------------------------------
 */

std::string vtkKWFileBrowserUtilities::ToDisplayText(const std::string &bytes)
{
  static const char replacement[] = "\xEF\xBF\xBD";
  std::string clean;
  clean.reserve(bytes.size());
  const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
  size_t n = bytes.size();
  for (size_t i = 0; i < n;)
  {
    size_t len = Utf8SequenceLength(s + i, n - i);
    bool control = len == 1 ? (s[i] < 0x20 || s[i] == 0x7F)
                            : (len == 2 && s[i] == 0xC2 && s[i + 1] < 0xA0);
    if (len == 0 || control)
    {
      clean += replacement;
      i += 1;
      continue;
    }
    clean.append(bytes, i, len);
    i += len;
  }

  Tcl_Encoding utf8 = Tcl_GetEncoding(nullptr, "utf-8");
  Tcl_DString ds;
  Tcl_ExternalToUtfDString(utf8, clean.data(), static_cast<int>(clean.size()), &ds);
  std::string text(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
  Tcl_DStringFree(&ds);
  Tcl_FreeEncoding(utf8);
  return text;
}

bool vtkKWFileBrowserUtilities::NameLess(const std::string &a, const std::string &b)
{
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
  {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z')
    {
      ca = static_cast<unsigned char>(ca - 'A' + 'a');
    }
    if (cb >= 'A' && cb <= 'Z')
    {
      cb = static_cast<unsigned char>(cb - 'A' + 'a');
    }
    if (ca != cb)
    {
      return ca < cb;
    }
  }
  if (a.size() != b.size())
  {
    return a.size() < b.size();
  }
  return a < b;
}

std::string vtkKWFileBrowserUtilities::FormatSize(long long size)
{
  if (size < 1024)
  {
    return std::to_string(size) + " B";
  }
  static const char *units[] = { "KB", "MB", "GB", "TB" };
  double value = static_cast<double>(size) / 1024.0;
  int unit = 0;
  while (value >= 1024.0 && unit < 3)
  {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f %s", value, units[unit]);
  return text;
}

std::string vtkKWFileBrowserUtilities::FormatTime(std::time_t t)
{
  struct tm local;
  char text[32];
  if (!localtime_r(&t, &local) || !std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local))
  {
    return "";
  }
  return text;
}

std::string vtkKWFileBrowserUtilities::FromScriptText(const char *text)
{
  if (!text)
  {
    return "";
  }
  Tcl_DString ds;
  Tcl_UtfToExternalDString(nullptr, text, -1, &ds);
  std::string bytes(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
  Tcl_DStringFree(&ds);
  return bytes;
}

std::string vtkKWFileBrowserUtilities::ToScriptText(const char *bytes)
{
  if (!bytes)
  {
    return "";
  }
  Tcl_DString ds;
  Tcl_ExternalToUtfDString(nullptr, bytes, -1, &ds);
  std::string text(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
  Tcl_DStringFree(&ds);
  return text;
}

std::string vtkKWFileBrowserUtilities::MakeList(const std::vector<std::string> &words)
{
  std::vector<const char *> argv;
  for (const std::string &w : words)
  {
    argv.push_back(w.c_str());
  }
  char *merged = Tcl_Merge(static_cast<int>(argv.size()), argv.data());
  std::string list(merged);
  Tcl_Free(merged);
  return list;
}

bool vtkKWFileBrowserUtilities::SplitList(const std::string &list, std::vector<std::string> &words)
{
  words.clear();
  int count = 0;
  const char **argv = nullptr;
  if (Tcl_SplitList(nullptr, list.c_str(), &count, &argv) != TCL_OK)
  {
    return false;
  }
  words.assign(argv, argv + count);
  Tcl_Free(reinterpret_cast<char *>(argv));
  return true;
}

void vtkKWFileBrowserUtilities::GridTreeWithScrollBars(vtkKWObject *owner, const std::string &frame,
                                                       const std::string &tree,
                                                       const std::string &ys, const std::string &xs,
                                                       int row)
{
  const std::string treeRow = std::to_string(row);
  owner->EvaluateOrReport(
    { "ttk::scrollbar", ys, "-orient", "vertical", "-command", MakeList({ tree, "yview" }) });
  owner->EvaluateOrReport(
    { "ttk::scrollbar", xs, "-orient", "horizontal", "-command", MakeList({ tree, "xview" }) });
  owner->EvaluateOrReport({ "grid", tree, "-row", treeRow, "-column", "0", "-sticky", "nsew" });
  owner->EvaluateOrReport({ "grid", ys, "-row", treeRow, "-column", "1", "-sticky", "ns" });
  owner->EvaluateOrReport(
    { "grid", xs, "-row", std::to_string(row + 1), "-column", "0", "-sticky", "ew" });
  owner->EvaluateOrReport({ "grid", "remove", xs });
  owner->EvaluateOrReport({ "grid", "rowconfigure", frame, treeRow, "-weight", "1" });
  owner->EvaluateOrReport({ "grid", "columnconfigure", frame, "0", "-weight", "1" });
}

std::string vtkKWFileBrowserUtilities::GetAutoScrollCommand(vtkKWApplication *app)
{
  static const char name[] = "::vtkKWFileBrowserAutoScroll";
  static const char body[] = "if {$first <= 0.0 && $last >= 1.0} {\n"
                             "    grid remove $scrollbar\n"
                             "} else {\n"
                             "    grid $scrollbar\n"
                             "}\n"
                             "$scrollbar set $first $last\n";
  if (!app || !vtkKWApplication::GetMainInterp())
  {
    return "";
  }
  if (app->EvaluateWords({ "info", "procs", name }) == TCL_OK &&
      !*Tcl_GetStringResult(vtkKWApplication::GetMainInterp()))
  {
    app->EvaluateOrReport({ "proc", name, "scrollbar first last", body });
  }
  Tcl_ResetResult(vtkKWApplication::GetMainInterp());
  return name;
}

/*
 *----------------------------------------------------------------------
 *
 * GetIcon --
 *
 *	Looks up one of the browser's icons, painting the photo image
 *	from its pattern, run by run, when the interpreter has none yet.
 *
 * Results:
 *	The image name, or "" for an unknown icon or without an
 *	application.
 *
 * Side effects:
 *	May create a Tk photo image named "vtkKWFileBrowserIcon_<which>".
 *
 *----------------------------------------------------------------------
 */

std::string vtkKWFileBrowserUtilities::GetIcon(vtkKWApplication *app, const char *which)
{
  if (!app || !which || !vtkKWApplication::GetMainInterp())
  {
    return "";
  }
  for (const IconPattern &icon : IconPatterns)
  {
    if (std::strcmp(icon.Name, which))
    {
      continue;
    }
    std::string name = std::string("vtkKWFileBrowserIcon_") + icon.Name;
    int known = app->EvaluateWords({ "image", "type", name }) == TCL_OK;
    Tcl_ResetResult(vtkKWApplication::GetMainInterp());
    if (known)
    {
      return name;
    }
    if (app->EvaluateWords({ "image", "create", "photo", name, "-width", "16", "-height", "16" }) !=
        TCL_OK)
    {
      return "";
    }
    for (int y = 0; y < 16; ++y)
    {
      const char *row = icon.Rows[y];
      for (int x = 0; x < 16;)
      {
        int end = x + 1;
        while (end < 16 && row[end] == row[x])
        {
          ++end;
        }
        if (const char *color = IconColor(row[x]))
        {
          app->EvaluateOrReport({ name, "put", color, "-to", std::to_string(x), std::to_string(y),
                                  std::to_string(end), std::to_string(y + 1) });
        }
        x = end;
      }
    }
    Tcl_ResetResult(vtkKWApplication::GetMainInterp());
    return name;
  }
  return "";
}
