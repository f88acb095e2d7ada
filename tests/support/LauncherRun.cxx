// LauncherRun: the fixture for runs of the real launcher panel.
#include "LauncherRun.h"

#include "QUILORGlobals.h"
#include "vtkKWEntry.h"
#include "vtkKWEntryWithLabel.h"
#include "vtkKWFileBrowserWidget.h"
#include "vtkKWFileListTable.h"
#include "vtkKWLabel.h"
#include "vtkKWPushButton.h"
#include "vtkKWPushButtonWithLabel.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tcl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

// The process environment, passed to posix_spawn so the child sees QUILOR_TEST_RECORD and every
// other variable set in this process.
extern char **environ;

// The shell appends the argument count and then each argument, every one followed by a NUL byte,
// to the record file: a call with the arguments "a b" and 2 records 2, a b and 2, each ended by
// NUL, which EngineCalls reads back.
const char LauncherRun::kRecordLine[] = "printf '%s\\0' \"$#\" \"$@\" >> \"$QUILOR_TEST_RECORD\"\n";

bool operator==(const Look &a, const Look &b)
{
  // Text, colour and font all have to match, so the right text in the wrong colour compares
  // unequal.
  return a.Text == b.Text && a.Color == b.Color && a.Font == b.Font;
}

std::ostream &operator<<(std::ostream &os, const Look &look)
{
  return os << '"' << look.Text << "\" " << look.Color << " " << look.Font;
}

namespace
{

// Opens the folder 'path' one component at a time, so that no single call
// sees more than one name; makes the missing ones when 'make' is set.
// Returns the descriptor, or -1.
int OpenFolder(const std::string &path, bool make)
{
  // The walk starts at the root whatever the path, and each step closes the parent once the child
  // is opened, so at most two descriptors are held at a time.
  int fd = open("/", O_RDONLY | O_DIRECTORY);
  std::size_t begin = 0;
  while (fd >= 0 && begin < path.size())
  {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos)
    {
      end = path.size();
    }
    const std::string name = path.substr(begin, end - begin);
    begin = end + 1;
    // Leading, doubled and trailing slashes give empty components, which are skipped: /tmp/a
    // yields an empty name, then tmp, then a.
    if (name.empty())
    {
      continue;
    }
    // An existing folder is fine when making; any other mkdirat failure ends the walk with -1.
    if (make && mkdirat(fd, name.c_str(), 0755) != 0 && errno != EEXIST)
    {
      close(fd);
      return -1;
    }
    // A failed openat gives -1, which ends the loop and is returned.
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  return fd;
}

std::string ReadAll(int fd)
{
  std::string content;
  char buffer[65536];
  ssize_t got;
  // Reads until end of file; a read error also ends the loop, keeping what was read so far.
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
  {
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

void SnapshotAt(int dirfd, const std::string &prefix, std::map<std::string, std::string> &files)
{
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
  // passed and dirfd stays open for the fstatat and openat calls below.
  DIR *dir = fdopendir(dup(dirfd));
  if (!dir)
  {
    return;
  }
  while (dirent *entry = readdir(dir))
  {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
    {
      continue;
    }
    struct stat status;
    // Symbolic links are described rather than followed, and an entry that vanished meanwhile is
    // skipped.
    if (fstatat(dirfd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    {
      continue;
    }
    const std::string key = prefix + name;
    // Permission bits are kept in decimal: mode 0755 is written as 493.
    const std::string mode = std::to_string(status.st_mode & 07777);
    if (S_ISDIR(status.st_mode))
    {
      files[key] = "folder " + mode;
      // O_NOFOLLOW keeps the descent off links; a folder that cannot be opened is still listed,
      // without its contents.
      const int sub = openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (sub >= 0)
      {
        SnapshotAt(sub, key + "/", files);
        close(sub);
      }
    }
    else if (S_ISREG(status.st_mode))
    {
      const int fd = openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW);
      // A regular file that cannot be opened gets ? as its content.
      files[key] = "file " + mode + " " + (fd >= 0 ? ReadAll(fd) : "?");
      if (fd >= 0)
      {
        close(fd);
      }
    }
    else
    {
      // Here the whole mode, type bits included, tells the other kinds apart.
      files[key] = "other " + std::to_string(status.st_mode);
    }
  }
  closedir(dir);
}

// Starts 'argv' and serves Tk's events until it has ended. Returns its
// exit status, or -1.
int RunServingEvents(std::vector<std::string> words)
{
  // words is taken by value, so the writable pointers into its strings stay valid for the whole
  // spawn.
  std::vector<char *> argv;
  for (std::string &w : words)
  {
    argv.push_back(&w[0]);
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
  {
    return -1;
  }
  int status = 0;
  // Polls up to 60000 times with 1 ms pauses, about a minute, handling Tk events in between so
  // that a child talking back to this application through send gets an answer; an exit by signal
  // gives -1.
  for (int i = 0; i < 60000; ++i)
  {
    if (waitpid(pid, &status, WNOHANG) == pid)
    {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    while (Tcl_DoOneEvent(TCL_DONT_WAIT))
    {}
    usleep(1000);
  }
  // On time-out the child is killed and reaped before -1 is returned.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

} // namespace

std::map<std::string, std::string> Snapshot(const std::string &dir)
{
  std::map<std::string, std::string> files;
  // A folder that is missing or cannot be opened gives an empty map.
  const int fd = OpenFolder(dir, false);
  if (fd >= 0)
  {
    SnapshotAt(fd, "", files);
    close(fd);
  }
  return files;
}

bool MakeFolders(const std::string &path)
{
  const int fd = OpenFolder(path, true);
  if (fd < 0)
  {
    return false;
  }
  close(fd);
  return true;
}

bool WriteFileIn(const std::string &dir, const std::string &name, const std::string &content)
{
  const int dirfd = OpenFolder(dir, false);
  if (dirfd < 0)
  {
    return false;
  }
  // Only the last name is resolved against the folder's descriptor, so the full path never reaches
  // one call.
  const int fd = openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  close(dirfd);
  if (fd < 0)
  {
    return false;
  }
  // A short write counts as failure, and so does an error from close.
  const bool written = write(fd, content.data(), content.size()) ==
                       static_cast<ssize_t>(content.size());
  return close(fd) == 0 && written;
}

void RemoveTree(const std::string &path)
{
  // rm walks the tree relative to each folder, so no path is too long.
  int status = 0;
  // The -- keeps a path that starts with a dash from being read as an option; rm's exit status is
  // not looked at.
  std::vector<std::string> words = { "/bin/rm", "-rf", "--", path };
  std::vector<char *> argv;
  for (std::string &w : words)
  {
    argv.push_back(&w[0]);
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
  {
    waitpid(pid, &status, 0);
  }
}

void LauncherRun::SetUp()
{
  // mkdtemp replaces the Xs in place, so root then holds the name of the folder it made.
  char root[] = "/tmp/quilor-hardenXXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  this->Root = root;
  // Others may look in: some checks run as an unprivileged user.
  chmod(root, 0755);
  this->Install = this->Root + "/install";
  this->Record = this->Root + "/record";
  this->Work = this->Root + "/work";
  // The folders are made before chdir into Work, and the installation folder global and
  // QUILOR_TEST_RECORD are set before the default engine is written and the panel starts, so
  // everything the panel spawns inherits them.
  ASSERT_TRUE(MakeFolders(this->Install));
  ASSERT_TRUE(MakeFolders(this->Work));
  ASSERT_EQ(chdir(this->Work.c_str()), 0);
  std::snprintf(g_cInstallationDirectory, sizeof g_cInstallationDirectory, "%s",
                this->Install.c_str());
  setenv("QUILOR_TEST_RECORD", this->Record.c_str(), 1);
  // The default engine only records its arguments and exits with 0.
  this->WriteEngine("exit 0\n");

  // Tk background errors are appended to ::hardening_errors instead of being shown; installed
  // before the panel exists, the handler also catches errors raised while it is built.
  Eval("set ::hardening_errors {}\n"
       "interp bgerror {} {apply {{message options} {lappend ::hardening_errors $message}}}");

  this->Gui = ShowPanel(PanelEnvironment::App, PanelEnvironment::Win, this->Work);
  ASSERT_NE(this->Gui, nullptr);
}

void LauncherRun::TearDown()
{
  // Pending events are handled first so that errors they raise are collected too, and there must
  // be none.
  PanelEnvironment::App->ProcessPendingEvents();
  EXPECT_EQ(this->TakeBackgroundErrors(), std::vector<std::string>{});
  if (this->Gui)
  {
    this->Gui->Delete();
  }
  // Leaves the work folder before the whole tree below Root is removed.
  EXPECT_EQ(chdir("/"), 0);
  RemoveTree(this->Root);
}

void LauncherRun::WriteEngine(const std::string &body)
{
  const std::string engine = this->Install + "/QUILOR_command.exe";
  // The record line comes before the body, so every call is recorded even when the body exits at
  // once; the file is replaced on each call.
  std::ofstream(engine, std::ios::binary) << "#!/bin/sh\n" << kRecordLine << body;
  chmod(engine.c_str(), 0755);
}

std::string LauncherRun::MakeStudy(const std::string &dir, const std::vector<std::string> &ids,
                                   int atlases, const std::string &listName)
{
  // On failure the message gives the length of the path.
  EXPECT_TRUE(MakeFolders(dir)) << dir.size() << " characters";
  std::string list;
  for (std::size_t i = 0; i < ids.size(); ++i)
  {
    const std::string &id = ids[i];
    list += id + "\n";
    EXPECT_TRUE(WriteFileIn(dir, id + "_cbq_000.hdr", "hdr " + id));
    EXPECT_TRUE(WriteFileIn(dir, id + "_cbq_000.img", "img " + id));
    // Only the first atlases IDs get a segmentation pair: with IDs a, b and c and one atlas only a
    // has one, while the list holds a, b and c, each on its own line.
    if (static_cast<int>(i) < atlases)
    {
      EXPECT_TRUE(WriteFileIn(dir, id + "_seg_000.hdr", "seg hdr " + id));
      EXPECT_TRUE(WriteFileIn(dir, id + "_seg_000.img", "seg img " + id));
    }
  }
  EXPECT_TRUE(WriteFileIn(dir, listName, list));
  return dir + "/" + listName;
}

bool LauncherRun::Select(const std::string &path)
{
  // The browser opens the parent folder and must then select path by its full name.
  const std::string dir = std::filesystem::path(path).parent_path().string();
  vtkKWFileBrowserWidget *browser = this->Gui->FileBrowser();
  vtkKWFileListTable *table = browser->GetFileListTable();
  if (!browser->OpenDirectory(dir.c_str()) || !table->SelectFileName(path.c_str()))
  {
    return false;
  }
  PanelEnvironment::App->ProcessPendingEvents();
  const char *selected = table->GetNthSelectedFileName(0);
  // Passes only when exactly one file is selected and its name equals path byte for byte.
  return table->GetNumberOfSelectedFileNames() == 1 && selected && path == selected;
}

std::string LauncherRun::PressRun(const std::string &count)
{
  this->Gui->AtlasCountEntry()->GetWidget()->SetValue(count.c_str());
  std::ostringstream captured;
  // Only the std::cerr buffer is swapped, not descriptor 2, so output written by other means is
  // not captured; the buffer is restored before the status check.
  std::streambuf *saved = std::cerr.rdbuf(captured.rdbuf());
  // status starts as TCL_ERROR, so the check passes only when Eval reports TCL_OK.
  int status = TCL_ERROR;
  // invoke runs the button's command as a click would, before Eval returns.
  Eval(std::string(this->Gui->StartButton()->GetWidget()->GetWidgetName()) + " invoke", &status);
  std::cerr.rdbuf(saved);
  EXPECT_EQ(status, TCL_OK);
  return captured.str();
}

std::string LauncherRun::Press(const std::string &path, const std::string &count)
{
  EXPECT_TRUE(this->Select(path)) << "the browser does not give back " << path.size()
                                  << " characters: " << path;
  return this->PressRun(count);
}

Look LauncherRun::Status()
{
  // Reads the label's text, foreground and font through cget, in the same form that Look::Alert
  // and Look::Plain give.
  const std::string label = this->Gui->StatusLabel()->GetWidgetName();
  return { Eval(label + " cget -text"), Eval(label + " cget -foreground"),
           Eval(label + " cget -font") };
}

std::vector<std::vector<std::string>> LauncherRun::EngineCalls()
{
  std::vector<std::vector<std::string>> calls;
  // A missing record file gives no calls.
  std::ifstream in(this->Record, std::ios::binary);
  std::string word;
  while (std::getline(in, word, '\0'))
  {
    // Each record starts with its argument count; a record cut short gives a call with fewer
    // arguments.
    const int n = std::atoi(word.c_str());
    std::vector<std::string> arguments;
    for (int i = 0; i < n && std::getline(in, word, '\0'); ++i)
    {
      arguments.push_back(word);
    }
    calls.push_back(arguments);
  }
  return calls;
}

std::string LauncherRun::CommandText(const std::string &path, const std::string &count) const
{
  // Only the engine path is quoted; path and count follow as they are, and the line ends in a tab
  // and a line feed.
  return "\"" + this->Install + "/QUILOR_command.exe\" " + path + " " + count + "\t\n";
}

bool LauncherRun::EventLoopTurns()
{
  // The timer fires after 10 ms; up to 5000 rounds of event handling with 1 ms pauses, about five
  // seconds, are allowed for it.
  Eval("set ::hardening_turned 0; after 10 {set ::hardening_turned 1}");
  for (int i = 0; i < 5000; ++i)
  {
    while (Tcl_DoOneEvent(TCL_DONT_WAIT))
    {}
    if (Eval("set ::hardening_turned") == "1")
    {
      return true;
    }
    usleep(1000);
  }
  return false;
}

bool LauncherRun::AnswersSend()
{
  const std::string script = this->Root + "/answer.tcl";
  // The helper withdraws its own window and exits with the result of catch, 0 when the send to
  // this application's Tk name succeeded.
  std::ofstream(script) << "wm withdraw .\n"
                           "exit [catch {send -- {"
                        << Eval("tk appname") << "} {set ::hardening_sent 1}}]\n";
  Eval("set ::hardening_sent 0");
  // The events served while the helper runs are what let this application answer the send; success
  // needs both exit status 0 and the variable set.
  return RunServingEvents({ QUILOR_TEST_KWSH, script }) == 0 && Eval("set ::hardening_sent") == "1";
}

std::vector<std::string> LauncherRun::TakeBackgroundErrors()
{
  std::vector<std::string> errors;
  // Each error is read by index, then the list is emptied so the next call returns only newer
  // ones.
  const std::string count = Eval("llength $::hardening_errors");
  for (int i = 0; i < std::atoi(count.c_str()); ++i)
  {
    errors.push_back(Eval("lindex $::hardening_errors " + std::to_string(i)));
  }
  Eval("set ::hardening_errors {}");
  return errors;
}

std::string LauncherRun::AskLauncherCommand(const std::string &answerFile) const
{
  const std::string script = this->Root + "/ask.tcl";
  // The helper appends asked, or the error text when send fails, as one line to the file named by
  // its first argument, so several asks accumulate there.
  std::ofstream(script) << "wm withdraw .\n"
                           "set answer asked\n"
                           "if {[catch {send -- {"
                        << Eval("tk appname")
                        << "} {set ::hardening_asked 1}} error]} {set answer $error}\n"
                           "set f [open [lindex $argv 0] a]\n"
                           "puts $f $answer\n"
                           "close $f\n"
                           "exit\n";
  // The returned command single-quotes the interpreter, the script and the answer file, ready to
  // be used as engine body text.
  return "'" QUILOR_TEST_KWSH "' '" + script + "' '" + answerFile + "'\n";
}
