// The engine runner without a display: stand-in engines (shell scripts)
// that print progress, garbage and floods, that are stopped, that ignore
// SIGTERM, and a runner whose own process is ended by a signal mid-run.

#include "EngineRunner.h"
#include "OutputToFiles.h"
#include "ScratchDirectory.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using quilor::EngineOutputParser;
using quilor::EngineRunner;

// True while 'pid' runs; a zombie that waits to be reaped has ended.
bool Alive(pid_t pid)
{
  // Signal 0 sends nothing and only tests whether the process exists and may be signalled. A zero
  // or negative pid would name a process group or every process, so such a pid counts as not
  // running.
  if (pid <= 0 || kill(pid, 0) != 0)
  {
    return false;
  }
  // The state letter follows the last ')' in /proc/<pid>/stat, because the command name in
  // parentheses may hold a ')' itself. For "812 (sleep) Z ...", the compare matches ") Z" and the
  // process counts as ended. A text with no ')' leaves it counted as running, since kill already
  // found it.
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close, 3, ") Z") != 0;
}

class Runner : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->Dir = this->Scratch.Folder();
    this->Engine = this->Dir + "/engine.sh";
  }

  void WriteEngine(const std::string &body)
  {
    // The stream is a temporary that is closed at the end of this statement, so the script is
    // whole on disk before chmod and before any run.
    std::ofstream(this->Engine) << "#!/bin/sh\n" << body;
    chmod(this->Engine.c_str(), 0755);
  }

  // Runs the engine with its output going to files; returns the outcome.
  EngineRunner::Outcome RunToFiles(EngineRunner &runner)
  {
    OutputToFiles redirect(this->Dir + "/out", this->Dir + "/err");
    // The two arguments are passed to every script here, and none of the scripts reads them. The
    // tests read the engine's two streams back from out and err.
    return runner.Execute(this->Engine, { "ids.txt", "2" });
  }

  quilor::ScratchDirectory Scratch;
  std::string Dir, Engine;
};

TEST_F(Runner, ProgressReachesTheCallbackAndEveryBytePassesOn)
{
  const std::string lines =
    "<filter-start><filter-name>Registration</filter-name><filter-comment>Registering atlas 1 "
    "of 2 to target 03</filter-comment></filter-start>\n"
    "<filter-progress>0.2500</filter-progress>\n";
  std::ofstream(this->Dir + "/lines", std::ios::binary) << lines;
  // The pause splits the output, so the callback must see 0.25 before the rest arrives. The NUL
  // and 0xFF bytes check that binary garbage passes on unchanged and is not read as progress. exit
  // 3 gives a failing status.
  this->WriteEngine("cat '" + this->Dir +
                    "/lines'\nsleep 0.2\n"
                    "printf 'not progress\\n\\000\\377 bin\\n'\n"
                    "printf '<filter-progress>0.7500</filter-progress>\\n'\n"
                    "echo 'engine: a problem' >&2\nexit 3\n");
  std::vector<double> seen;
  std::string message;
  EngineRunner runner;
  runner.SetProgressCallback([&](const EngineOutputParser &parser) {
    seen.push_back(parser.GetProgress().Fraction);
    message = parser.GetMessage();
  });
  EngineRunner::Outcome outcome = this->RunToFiles(runner);
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.ExitStatus, 3);
  EXPECT_FALSE(outcome.Succeeded());
  // ASSERT rather than EXPECT, so front() and back() below are never called on an empty vector.
  ASSERT_FALSE(seen.empty());
  EXPECT_DOUBLE_EQ(seen.front(), 0.25) << "the first piece came before the pause";
  EXPECT_DOUBLE_EQ(seen.back(), 0.75);
  EXPECT_EQ(message, "Registering atlas 1 of 2 to target 03");
  // The length is given explicitly because the literal holds a NUL, where a plain C-string
  // constructor would stop. Here 13 + 1 + 1 + 5 = 20 bytes.
  const std::string output = lines + std::string("not progress\n\0\377 bin\n", 20) +
                             "<filter-progress>0.7500</filter-progress>\n";
  EXPECT_EQ(ReadText(this->Dir + "/out"), output);
  EXPECT_EQ(outcome.OutputTail, output);
  EXPECT_EQ(ReadText(this->Dir + "/err"), "engine: a problem\n");
  EXPECT_EQ(outcome.ErrorTail, "engine: a problem\n");
}

// The engine's messages come line by line, in order, each before the
// progress that followed it, and still pass on whole.
TEST_F(Runner, MessageLinesReachTheirCallbackBeforeTheProgressAfterThem)
{
  // The first stderr line is cut after "wro" and finished only after the pause, so the message
  // callback must join the pieces and pass on whole lines. The last stderr text has no line feed;
  // it is expected in err but never as a message.
  this->WriteEngine("printf 'QUILOR_command: image 03: similarity per atlas: 01 0.9.\\nwro' >&2\n"
                    "sleep 0.2\nprintf 'te /s/03_seg_000.hdr\\n' >&2\n"
                    "printf '<filter-progress>0.5</filter-progress>\\n'\n"
                    "printf 'no line feed at the end' >&2\n");
  std::vector<std::string> events;
  EngineRunner runner;
  // Both callbacks push to one vector, so the order of messages against progress is checked too.
  runner.SetMessageCallback([&](const std::string &line) { events.push_back(line); });
  runner.SetProgressCallback([&](const EngineOutputParser &parser) {
    // std::to_string(0.5) gives "0.500000", and the first three characters are "0.5".
    events.push_back("progress " + std::to_string(parser.GetProgress().Fraction).substr(0, 3));
  });
  EngineRunner::Outcome outcome = this->RunToFiles(runner);
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_EQ(events, (std::vector<std::string>{
                      "QUILOR_command: image 03: similarity per atlas: 01 0.9.",
                      "wrote /s/03_seg_000.hdr", "progress 0.5" }));
  EXPECT_EQ(ReadText(this->Dir + "/err"),
            "QUILOR_command: image 03: similarity per atlas: 01 0.9.\nwrote /s/03_seg_000.hdr\n"
            "no line feed at the end");
}

TEST_F(Runner, FloodsWithoutLineEndsPassOnWhileTheTailStaysBounded)
{
  // 24 << 20 is 25165824 bytes, 24 MiB.
  const long long size = 24 << 20;
  // tr removes every line feed, so stdout is one huge line until the printf, and progress must
  // still be found after it. stderr then gets 24 MiB of NUL bytes, also without a line feed.
  this->WriteEngine("head -c " + std::to_string(size) +
                    " /dev/urandom | tr -d '\\n'\n"
                    "printf '\\n<filter-progress>0.5</filter-progress>\\n'\n"
                    "head -c " +
                    std::to_string(size) + " /dev/zero >&2\nexit 0\n");
  EngineRunner runner;
  double last = -1;
  runner.SetProgressCallback(
    [&](const EngineOutputParser &parser) { last = parser.GetProgress().Fraction; });
  // ru_maxrss is this process's peak resident size in kilobytes on Linux. Growth under 16 MiB is
  // less than either 24 MiB stream, so neither stream can have been held whole.
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  EngineRunner::Outcome outcome = this->RunToFiles(runner);
  getrusage(RUSAGE_SELF, &after);
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_DOUBLE_EQ(last, 0.5);
  // About one random byte in 256 is a line feed, so half the size is a loose lower bound.
  EXPECT_GT(FileSize(this->Dir + "/out"), size / 2) << "random bytes less the line feeds";
  EXPECT_EQ(FileSize(this->Dir + "/err"), size);
  EXPECT_EQ(outcome.ErrorTail.size(), EngineRunner::kTailSize);
  // Every byte of the error stream is either in the tail or counted as dropped: 25165824 minus
  // kTailSize.
  EXPECT_EQ(outcome.ErrorBytesDropped, static_cast<std::uint64_t>(size) - EngineRunner::kTailSize);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes more at the peak";
}

TEST_F(Runner, StopEndsTheEngineAndItsProcessGroup)
{
  // The script writes its own pid ($$) and its background sleep's pid ($!). Its TERM trap records
  // the clean-up and exits with 143, which is 128 + 15.
  const std::string pids = this->Dir + "/pids";
  // The engine and a child of it; the engine cleans up on SIGTERM.
  this->WriteEngine("sleep 60 &\necho $$ $! > '" + pids +
                    "'\n"
                    "trap 'echo cleaned > \"" +
                    this->Dir +
                    "/cleaned\"; exit 143' TERM\n"
                    "printf '<filter-progress>0.1</filter-progress>\\n'\n"
                    "while :; do sleep 0.05; done\n");
  EngineRunner runner;
  // Stop is called from inside the callback, on the thread that is still in Execute.
  runner.SetProgressCallback([&](const EngineOutputParser &) { runner.Stop(); });
  EngineRunner::Outcome outcome = this->RunToFiles(runner);
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_FALSE(outcome.Killed);
  EXPECT_FALSE(outcome.Succeeded());
  // 143 comes from the trap's exit, so SIGTERM alone ended the engine and no SIGKILL was needed.
  EXPECT_EQ(outcome.ExitStatus, 143);
  EXPECT_EQ(ReadText(this->Dir + "/cleaned"), "cleaned\n");
  std::istringstream ids(ReadText(pids));
  pid_t engine = 0, child = 0;
  ids >> engine >> child;
  // The child is given 100 ms to die before it is checked.
  usleep(100000);
  // The sleep 60 got no signal of its own, so it ending here shows the signal reached the whole
  // group.
  EXPECT_FALSE(Alive(child)) << "the engine's child got SIGTERM too";
  EXPECT_FALSE(runner.IsRunning());
}

TEST_F(Runner, StopEscalatesToSigkillForAnEngineThatIgnoresSigterm)
{
  // An empty trap makes the shell ignore SIGTERM, so only SIGKILL can end it.
  this->WriteEngine("trap '' TERM\nprintf '<filter-progress>0.1</filter-progress>\\n'\n"
                    "while :; do sleep 0.05; done\n");
  EngineRunner runner;
  runner.SetProgressCallback([&](const EngineOutputParser &) { runner.Stop(); });
  EngineRunner::Outcome outcome = this->RunToFiles(runner);
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_TRUE(outcome.Killed);
  EXPECT_FALSE(outcome.Exited);
  EXPECT_EQ(outcome.Signal, SIGKILL);
  EXPECT_GE(outcome.Seconds, 2.5) << "SIGTERM had its grace time first";
}

// The runner in a child process of this test, ended by 'signal' while the
// engine runs. Returns how the child ended; 'cleaned' tells whether the
// engine ran its clean-up, 'engine' its process ID.
int EndRunnerBySignal(const std::string &dir, const std::string &engineBody, int signal,
                      bool &cleaned, pid_t &engine)
{
  const std::string script = dir + "/engine.sh";
  // The pid line comes before the body, so the pid file can appear before the body's trap is set.
  std::ofstream(script) << "#!/bin/sh\necho $$ > '" << dir << "/pid'\n" << engineBody;
  chmod(script.c_str(), 0755);
  // Leftovers from an earlier call in the same folder would make the checks below pass falsely.
  std::remove((dir + "/pid").c_str());
  std::remove((dir + "/cleaned").c_str());
  // The runner runs in a forked child, so the signal ends that process and not the test.
  const pid_t child = fork();
  if (child == 0)
  {
    EngineRunner::Run(script, {});
    // _exit skips the exit handlers and test teardown that belong to the parent.
    _exit(0);
  }
  // Waits up to 500 × 10 ms = 5 s for the engine to write its pid.
  for (int i = 0; i < 500 && FileSize(dir + "/pid") <= 0; ++i)
  {
    usleep(10000);
  }
  // The extra pause lets the engine reach its trap line after writing the pid.
  usleep(100000);
  engine = std::atoi(ReadText(dir + "/pid").c_str());
  // Only the runner process is signalled, never the engine.
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  // This is read after the runner has died, so the engine's clean-up must already have run by
  // then.
  cleaned = FileSize(dir + "/cleaned") > 0;
  return status;
}

TEST_F(Runner, GuiEndedBySignalStopsTheEngineFirst)
{
  for (int signal : { SIGTERM, SIGINT, SIGHUP })
  {
    SCOPED_TRACE(signal);
    bool cleaned = false;
    pid_t engine = 0;
    const int status = EndRunnerBySignal(this->Dir,
                                         "trap 'echo cleaned > \"" + this->Dir +
                                           "/cleaned\"; exit 143' TERM\n"
                                           "while :; do sleep 0.05; done\n",
                                         signal, cleaned, engine);
    // The runner must end by the very signal it got, not by a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(cleaned) << "the engine's clean-up on SIGTERM ran";
    EXPECT_GT(engine, 0);
    EXPECT_FALSE(Alive(engine)) << "no orphaned engine";
  }
  bool cleaned = false;
  pid_t engine = 0;
  // No clean-up is checked here, because an ignored SIGTERM runs no trap.
  const int status = EndRunnerBySignal(this->Dir, "trap '' TERM\nwhile :; do sleep 0.05; done\n",
                                       SIGTERM, cleaned, engine);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(Alive(engine)) << "an engine that ignores SIGTERM is killed";
}

} // namespace
