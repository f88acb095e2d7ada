// Start-up of the launcher beside a plain wish: the time from starting the
// process to its first top-level window being mapped on the X server (for
// the launcher, the About dialog), and the process's peak memory by then.
//
// Usage: quilor_startup_bench <QUILOR_GUI_main> <wish> [runs]
//
// Both programs are started the same way from the same empty folder, after
// one warm-up start of each, in alternation; this process watches the root
// window for MapNotify and kills the program as soon as its window is
// mapped. Prints the median and the best of the runs, side by side, the
// ratios of the launcher's figures to wish's, and the median of the ratios
// of each launcher run to the wish run right after it, which a machine
// busy with other work disturbs least.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace
{

using Clock = std::chrono::steady_clock;

struct Start
{
  bool Mapped = false;
  double Seconds = 0;
  double MaxRssMegabytes = 0;
  std::string Title;
};

// The window's WM_NAME, or "" when it has none.
std::string WindowTitle(Display *display, Window window)
{
  XTextProperty property;
  std::string title;
  if (XGetWMName(display, window, &property) && property.value)
  {
    title.assign(reinterpret_cast<const char *>(property.value), property.nitems);
    XFree(property.value);
  }
  return title;
}

// Throws away the events that are queued now, waiting a moment for the
// server's last ones (the unmapping of the previous program's windows).
void DrainEvents(Display *display)
{
  XSync(display, False);
  usleep(50000);
  while (XPending(display))
  {
    XEvent event;
    XNextEvent(display, &event);
  }
}

/*
 *----------------------------------------------------------------------
 *
 * TimeStart --
 *
 *	Starts argv[0] with argv, waits for the first top-level window that
 *	is mapped and is not an override-redirect one, then kills the
 *	program and collects it.
 *
 * Results:
 *	The time from just before the start to the MapNotify, the peak
 *	resident size of the program, and the window's title. Mapped is
 *	false when no window came within 60 seconds or the program ended
 *	first.
 *
 *----------------------------------------------------------------------
 */

Start TimeStart(Display *display, const std::vector<std::string> &words)
{
  Start start;
  std::vector<char *> argv;
  std::vector<std::string> copy = words;
  for (std::string &w : copy)
  {
    argv.push_back(&w[0]);
  }
  argv.push_back(nullptr);

  DrainEvents(display);
  const Clock::time_point t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
  {
    std::perror(argv[0]);
    return start;
  }

  const Clock::time_point deadline = t0 + std::chrono::seconds(60);
  int status = 0;
  bool ended = false;
  while (!start.Mapped && !ended && Clock::now() < deadline)
  {
    while (XPending(display))
    {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect && !start.Mapped)
      {
        start.Seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        start.Mapped = true;
        start.Title = WindowTitle(display, event.xmap.window);
      }
    }
    if (start.Mapped)
    {
      break;
    }
    pollfd fd = { ConnectionNumber(display), POLLIN, 0 };
    poll(&fd, 1, 5);
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }

  rusage usage = {};
  if (!ended)
  {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
  }
  else
  {
    start.Mapped = false;
  }
  start.MaxRssMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return start;
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Best(const std::vector<double> &values)
{
  return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char **argv)
{
  if (argc < 3)
  {
    std::fprintf(stderr, "usage: %s <QUILOR_GUI_main> <wish> [runs]\n", argv[0]);
    return 2;
  }
  const std::string launcher = std::filesystem::absolute(argv[1]).string();
  const std::string wish = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;

  Display *display = XOpenDisplay(nullptr);
  if (!display)
  {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  // Both start in the same empty folder, which the launcher's file browser
  // then lists.
  char root[] = "/tmp/quilor-startup-XXXXXX";
  if (!mkdtemp(root))
  {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = std::string(root) + "/start";
  const std::string script = std::string(root) + "/reference.tcl";
  std::filesystem::create_directory(folder);
  {
    std::ofstream out(script);
    out << "label .l -text {QUILOR start-up reference}\n"
           "button .b -text OK -command exit\n"
           "pack .l .b\n";
  }
  if (chdir(folder.c_str()) != 0)
  {
    std::perror(folder.c_str());
    return 1;
  }

  const std::vector<std::string> launcherCommand = { launcher };
  const std::vector<std::string> wishCommand = { wish, script };

  std::vector<double> launcherTimes, wishTimes, launcherMemory, wishMemory, pairRatios;
  std::string launcherTitle, wishTitle;
  bool failed = false;
  for (int i = -1; i < runs && !failed; ++i)
  {
    Start l = TimeStart(display, launcherCommand);
    Start w = TimeStart(display, wishCommand);
    if (!l.Mapped || !w.Mapped)
    {
      std::fprintf(stderr, "%s mapped no window\n", !l.Mapped ? launcher.c_str() : wish.c_str());
      failed = true;
      break;
    }
    if (i < 0)
    {
      continue; // the warm-up
    }
    launcherTimes.push_back(l.Seconds * 1e3);
    wishTimes.push_back(w.Seconds * 1e3);
    launcherMemory.push_back(l.MaxRssMegabytes);
    wishMemory.push_back(w.MaxRssMegabytes);
    pairRatios.push_back(l.Seconds / w.Seconds);
    launcherTitle = l.Title;
    wishTitle = w.Title;
  }
  if (chdir("/") != 0)
  {
    std::perror("/");
  }
  std::filesystem::remove_all(root);
  XCloseDisplay(display);
  if (failed)
  {
    return 1;
  }

  std::printf("Start-up: process start to its first window mapped, %d runs after a warm-up\n",
              runs);
  std::printf("  %-30s %12s %10s %14s\n", "", "median (ms)", "best (ms)", "max RSS (MB)");
  std::printf("  %-30s %12.1f %10.1f %14.1f   window \"%s\"\n", "QUILOR_GUI_main, About dialog",
              Median(launcherTimes), Best(launcherTimes), Median(launcherMemory),
              launcherTitle.c_str());
  std::printf("  %-30s %12.1f %10.1f %14.1f   window \"%s\"\n", "wish, a label and a button",
              Median(wishTimes), Best(wishTimes), Median(wishMemory), wishTitle.c_str());
  std::printf("  %-30s %11.2fx %9.2fx %13.2fx   aim: at most 1.3x\n", "ratio",
              Median(launcherTimes) / Median(wishTimes), Best(launcherTimes) / Best(wishTimes),
              Median(launcherMemory) / Median(wishMemory));
  std::printf("  %-30s %11.2fx\n", "median of the paired ratios", Median(pairRatios));
  return 0;
}
