#ifndef LauncherRun_h
#define LauncherRun_h

// A fixture for runs of the real launcher panel against a stand-in
// installation folder: the engine is a shell script that records the
// arguments it got, byte for byte; the file is chosen in the panel's file
// browser and the start button pressed through Tk. Background errors of Tk
// are collected instead of being shown.

#include "TestPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

// The status line as the user sees it.
struct Look
{
  std::string Text;
  std::string Color;
  std::string Font;

  static Look Alert(const std::string &text) { return { text, "#ff0000", "system 12 bold" }; }
  static Look Plain(const std::string &text) { return { text, "#000000", "system 12 normal" }; }
};

bool operator==(const Look &a, const Look &b);
std::ostream &operator<<(std::ostream &os, const Look &look);

// Every file and folder below 'dir', by its path relative to it, with its
// kind, permission bits and content; works below paths of any length.
std::map<std::string, std::string> Snapshot(const std::string &dir);

// Makes 'path' and the folders above it, like mkdir -p, also where 'path'
// is longer than the system takes in one call. Returns true on success.
bool MakeFolders(const std::string &path);

// Writes 'content' to the file 'name' in the folder 'dir', whatever the
// length of the whole path. Returns true on success.
bool WriteFileIn(const std::string &dir, const std::string &name, const std::string &content);

// Removes 'path' with everything below it, whatever the length of the paths.
void RemoveTree(const std::string &path);

class LauncherRun : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the engine a shell script: the line that records its arguments
  // (kRecordLine), then 'body'.
  void WriteEngine(const std::string &body);

  // Makes a study in 'dir' (made as needed) with 'ids' listed in
  // 'listName', the image pair of each ID and the segmentation pair of the
  // first 'atlases'. Returns the ID list path.
  std::string MakeStudy(const std::string &dir, const std::vector<std::string> &ids, int atlases,
                        const std::string &listName = "ids.txt");

  // Opens the folder of 'path' in the file browser and selects 'path'.
  // Returns true when the browser lists it and gives it back unchanged.
  bool Select(const std::string &path);

  // Types 'count' into the entry and presses the start button, with
  // whatever the browser has selected. Returns what the workflow wrote to
  // the standard error stream meanwhile.
  std::string PressRun(const std::string &count = "1");

  // Select, then PressRun; a failed selection fails the test.
  std::string Press(const std::string &path, const std::string &count = "1");

  Look Status();

  // The argument lists that the engine received, one per start.
  std::vector<std::vector<std::string>> EngineCalls();

  // What the workflow writes to the standard error stream before it starts
  // the engine.
  std::string CommandText(const std::string &path, const std::string &count = "1") const;

  // True when a timer script set now runs once events are handled.
  bool EventLoopTurns();

  // True when another Tk client's send to this application is answered.
  bool AnswersSend();

  // Tk's background errors since the last call.
  std::vector<std::string> TakeBackgroundErrors();

  // A shell command for the engine's body that asks this application,
  // through Tk's send, to set ::hardening_asked, and appends the answer
  // ("asked" or the error) to the file 'answerFile'.
  std::string AskLauncherCommand(const std::string &answerFile) const;

  static const char kRecordLine[];

  TestPanel *Gui = nullptr;
  std::string Root; // everything of the test is below this folder
  std::string Install; // the stand-in installation folder
  std::string Record; // where the engine records its arguments
  std::string Work; // the current folder during the test
};

#endif
