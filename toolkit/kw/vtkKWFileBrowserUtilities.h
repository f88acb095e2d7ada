// vtkKWFileBrowserUtilities: what the file browser's widgets share.
#ifndef vtkKWFileBrowserUtilities_h
#define vtkKWFileBrowserUtilities_h

// What the file browser's widgets share: reading a folder, path texts kept
// as the exact bytes the system gave, the text shown for such bytes in Tk,
// and the browser's icons.
//
// Paths are byte strings: a name may hold any byte but '/' and NUL, and need
// not be valid UTF-8. They are never formatted into scripts; Tk only ever
// sees their display text, made by ToDisplayText.

#include <ctime>
#include <string>
#include <vector>

class vtkKWApplication;
class vtkKWObject;

class vtkKWFileBrowserUtilities
{
public:
  enum EntryKind
  {
    Directory,
    RegularFile,
    OtherFile // device, socket, pipe, dangling link
  };

  // One name of a folder, as stat (following links) describes it.
  struct Entry
  {
    std::string Name;
    EntryKind Kind = OtherFile;
    long long Size = 0;
    std::time_t Modified = 0;
  };

  // Fills 'entries' with the names of folder 'dir' ("." and ".." left out),
  // in the order the system gives them. Returns false, with 'entries'
  // empty, when the folder cannot be opened (its errno in 'error' when
  // given); a name that vanishes while it is read is left out. The windows
  // are repainted while a long read goes on; input waits.
  static bool ReadDirectory(const std::string &dir, std::vector<Entry> &entries,
                            int *error = nullptr);

  // One reading of a folder: its entries, or the errno of the failed open.
  struct Listing
  {
    bool Read = false;
    int Error = 0;
    std::vector<Entry> Entries;
  };

  // Returns the listing of folder 'dir' (an absolute path), read with
  // ReadDirectory on first use and shared by every later call for the same
  // folder until the event loop next goes idle, ForgetListings is called or
  // the folder changes: the folder tree and the file list of one opening
  // read the folder once. The reference is good until the next call.
  static const Listing &GetListing(const std::string &dir);

  // Makes the next GetListing read its folder again.
  static void ForgetListings();

  // The reader of ReadDirectory: opens 'dir' (false with errno set when it
  // cannot) and then hands out its names with their stat descriptions, one
  // per Next, until Next returns false. The default one reads the disk.
  class DirectoryReader
  {
  public:
    virtual ~DirectoryReader() = default;
    virtual bool Open(const std::string &dir) = 0;
    virtual bool Next(Entry &entry) = 0;
  };

  // Makes ReadDirectory use readers from 'factory' (null: the disk's own).
  // For tests that stand in slow or refusing file systems.
  using DirectoryReaderFactory = DirectoryReader *(*)();
  static void SetDirectoryReaderFactory(DirectoryReaderFactory factory);

  // The number of folder reads ReadDirectory has made in this process.
  static unsigned long GetNumberOfDirectoryReads();

  // Returns the absolute real path of the folder 'path' (relative to the
  // working directory when not absolute) in 'resolved'. Returns false when
  // 'path' is not an existing folder or cannot be resolved.
  static bool ResolveDirectory(const std::string &path, std::string &resolved);

  // "dir/name", or "/name" in the root.
  static std::string JoinPath(const std::string &dir, const std::string &name);

  // The folder that holds 'path' ("/" for a name in the root and for the
  // root itself).
  static std::string GetParentPath(const std::string &path);

  // The last name of 'path'; "/" for the root.
  static std::string GetBaseName(const std::string &path);

  // Returns the text that shows 'bytes' in Tk, in the interpreter's UTF-8:
  // valid UTF-8 as it is, every byte of an invalid sequence and every
  // control character as U+FFFD.
  static std::string ToDisplayText(const std::string &bytes);

  // Orders names for display: ASCII case folded first, then the bytes.
  static bool NameLess(const std::string &a, const std::string &b);

  // "12 B", "3.4 KB", "5.6 MB", "7.8 GB".
  static std::string FormatSize(long long size);

  // The local time "YYYY-MM-DD HH:MM".
  static std::string FormatTime(std::time_t t);

  // Convert between a path's bytes and its script text the way Tcl's own
  // file commands do, through the system encoding: under a UTF-8 system a
  // script gets a valid UTF-8 name back unchanged. Null gives "".
  static std::string FromScriptText(const char *text);
  static std::string ToScriptText(const char *bytes);

  // Returns the words as one Tcl list text, each word quoted as needed.
  static std::string MakeList(const std::vector<std::string> &words);

  // Splits the Tcl list text 'list' into 'words'; false when it is no list.
  static bool SplitList(const std::string &list, std::vector<std::string> &words);

  // Makes the scroll bars 'ys' and 'xs' of the treeview 'tree' and grids the
  // three in 'frame' from row 'row' on: 'ys' on the tree's right, 'xs' below
  // it and hidden until the auto-scroll command shows it; the tree's cell
  // takes the frame's spare room. Failures are reported for 'owner'.
  static void GridTreeWithScrollBars(vtkKWObject *owner, const std::string &frame,
                                     const std::string &tree, const std::string &ys,
                                     const std::string &xs, int row);

  // Returns the name of a command "<name> scrollbar first last" for a
  // widget's -xscrollcommand/-yscrollcommand: it sets the gridded scroll
  // bar and hides it while everything is in view. Defined on first use.
  static std::string GetAutoScrollCommand(vtkKWApplication *app);

  // Returns the name of one of the browser's 16x16 icons ("folder", "file",
  // "back", "forward", "up", "newfolder"), making the Tk image on first
  // use in the application's interpreter; "" for another name.
  static std::string GetIcon(vtkKWApplication *app, const char *which);
};

#endif
