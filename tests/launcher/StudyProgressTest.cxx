// Following a run over the whole study: the study's share and the target
// from the engine's progress lines, the time left from the pace, and the
// targets' similarity, segmentations and failures from its messages, in
// the engine's own words.

#include "EngineOutputParser.h"
#include "StudyProgress.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using quilor::EngineOutputParser;
using quilor::StudyProgress;
using Clock = StudyProgress::Clock;

Clock::time_point At(double seconds)
{
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
    std::chrono::duration<double>(seconds)));
}

EngineOutputParser::Progress Step(const std::string &name, const std::string &comment,
                                  double fraction)
{
  EngineOutputParser::Progress p;
  p.Name = name;
  p.Comment = comment;
  p.Fraction = fraction;
  return p;
}

// Four targets, 11 to 14, each aligned then segmented as the engine says it.
// The alignment counts as nine tenths of a target until the first target
// has shown what it takes: here three quarters (3 s of 4).
TEST(StudyProgress, TheGaugeCoversTheStudyAndNeverRestartsPerTarget)
{
  StudyProgress study;
  study.Start({ "11", "12", "13", "14" }, "", At(0));
  auto ended = [](EngineOutputParser::Progress p) {
    p.Ended = true;
    return p;
  };
  const struct
  {
    EngineOutputParser::Progress Step;
    double Seconds;
    double Fraction;
    const char *Message;
  } cases[] = {
    { Step("ReadAtlases", "Reading 10 atlases", 0.5), 0, 0.0, "Reading 10 atlases" },
    { Step("Registration", "Aligning 10 atlases to image 11", 0.0), 1, 0.0,
      "target 1 of 4: Aligning 10 atlases to image 11" },
    { Step("Registration", "Aligning 10 atlases to image 11", 0.5), 2, 0.1125,
      "target 1 of 4: Aligning 10 atlases to image 11" },
    { Step("JointLabelFusion", "Segmenting image 11", 0.0), 4, 0.225,
      "target 1 of 4: Segmenting image 11" },
    { ended(Step("JointLabelFusion", "Segmenting image 11", 1.0)), 5, 0.25,
      "target 1 of 4: Segmenting image 11" },
    // Target 12 was refused: the engine goes on with 13.
    { Step("Registration", "Aligning 10 atlases to image 13", 0.0), 5, 0.5,
      "target 3 of 4: Aligning 10 atlases to image 13" },
    { Step("Registration", "Aligning 10 atlases to image 13", 0.5), 6, 0.59375,
      "target 3 of 4: Aligning 10 atlases to image 13" },
    // A step of no target of the run moves nothing.
    { Step("Registration", "Aligning 10 atlases to image 99", 0.1), 6, 0.59375,
      "Aligning 10 atlases to image 99" },
    { Step("JointLabelFusion", "Segmenting image 14", 1.0), 9, 1.0,
      "target 4 of 4: Segmenting image 14" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Step.Comment + " " + std::to_string(c.Step.Fraction));
    study.TakeProgress(c.Step, At(c.Seconds));
    EXPECT_DOUBLE_EQ(study.GetFraction(), c.Fraction);
    const std::string message = study.GetMessage(At(c.Seconds));
    EXPECT_EQ(message.substr(0, message.find(';')), c.Message);
  }
}

TEST(StudyProgress, WithoutRegistrationEachSegmentationIsAWholeTarget)
{
  StudyProgress study;
  study.Start({ "03", "04" }, "", At(0));
  study.TakeProgress(Step("MajorityVoting", "Segmenting image 04", 0.5), At(1));
  EXPECT_DOUBLE_EQ(study.GetFraction(), 0.75);
  // A step that names no target moves a one-target study only.
  StudyProgress one;
  one.Start({ "03" }, "", At(0));
  one.TakeProgress(Step("Registration", "Registering atlas 3 of 10", 0.4), At(1));
  EXPECT_DOUBLE_EQ(one.GetFraction(), 0.4);
}

// The pace is measured from the first target on, not from the start: the
// atlases are read once.
TEST(StudyProgress, TheTimeLeftFollowsThePaceSinceTheFirstTarget)
{
  StudyProgress study;
  std::vector<std::string> targets;
  for (int i = 0; i < 20; ++i)
  {
    targets.push_back(std::to_string(10 + i));
  }
  study.Start(targets, "", At(0));
  study.TakeProgress(Step("ReadAtlases", "Reading 10 atlases", 1), At(30));
  EXPECT_LT(study.EstimateSecondsLeft(At(30)), 0) << "no estimate before any target";
  study.TakeProgress(Step("MajorityVoting", "Segmenting image 10", 0), At(40));
  EXPECT_LT(study.EstimateSecondsLeft(At(40)), 0) << "nor before the study has moved";
  // Two targets of twenty in 60 s: eighteen more take 540 s.
  study.TakeProgress(Step("MajorityVoting", "Segmenting image 11", 1), At(100));
  EXPECT_DOUBLE_EQ(study.EstimateSecondsLeft(At(100)), 540);
  EXPECT_EQ(study.GetMessage(At(100)),
            "target 2 of 20: Segmenting image 11; 1:40 elapsed, about 9:00 left");
  EXPECT_EQ(StudyProgress::FormatDuration(3723.9), "1:02:03");
  EXPECT_EQ(StudyProgress::FormatDuration(59.9), "0:59");
}

TEST(StudyProgress, MessagesNameEachTargetsSimilaritySegmentationAndFailure)
{
  StudyProgress study;
  study.Start({ "11", "12", "13" }, "", At(0));
  const std::vector<std::string> lines = {
    "QUILOR_command: segmenting 3 images in /s/ with 10 atlases by joint label fusion.",
    "QUILOR_command: /s/12_seg_000.hdr: this segmentation was not written by the engine, or "
    "was changed since; it looks like an atlas's labels and is not replaced (is the atlas count "
    "too low?)",
    "QUILOR_command: image 11: similarity per atlas: 01 0.912, 02 none (not aligned: too "
    "little overlap).",
    "QUILOR_command: wrote /s/11_seg_000.hdr",
    "QUILOR_command: image 13: similarity per atlas: 01 0.101.",
    "QUILOR_command: /s/13_cbq_000.hdr: no atlas could be aligned to image 13; its "
    "segmentation is not written.",
  };
  std::vector<bool> known;
  for (const std::string &line : lines)
  {
    known.push_back(study.TakeMessage(line));
  }
  EXPECT_EQ(known, (std::vector<bool>{ false, true, true, true, true, true }));
  EXPECT_EQ(study.GetNumberOfWritten(), 1u);
  EXPECT_EQ(study.GetNumberOfFailed(), 2u);
  EXPECT_EQ(study.Format(),
            "Targets: 1 of 3 written, 2 failed\n"
            "  11: written, /s/11_seg_000.hdr\n"
            "      similarity per atlas: 01 0.912, 02 none (not aligned: too little overlap)\n"
            "  12: FAILED: /s/12_seg_000.hdr: this segmentation was not written by the engine, "
            "or was changed since; it looks like an atlas's labels and is not replaced (is the "
            "atlas count too low?)\n"
            "  13: FAILED: /s/13_cbq_000.hdr: no atlas could be aligned to image 13; its "
            "segmentation is not written.\n"
            "      similarity per atlas: 01 0.101\n");
}

// A cluster run: the submitting engine names the job and its tasks, how
// many wait in the queue, each task's segmentation as it appears and each
// failed task with its log; a task's similarity is read from its alignment
// record when the engine passed on none.
TEST(StudyProgress, AClusterRunCountsItsTasksAndNamesTheLogsOfFailedOnes)
{
  const quilor::ScratchDirectory scratch;
  const std::string study = scratch.Path().substr(0, scratch.Path().size() - 1);
  std::filesystem::create_directory(study + "/qc");
  std::ofstream(study + "/qc/11.txt") << "atlases\t2\t2\nsimilarity\t01 0.800, 02 0.700\n";
  StudyProgress progress;
  progress.Start({ "11", "12", "13", "14" }, study + "/", At(0));
  EXPECT_TRUE(progress.TakeMessage("QUILOR_command: submitted SLURM job 4711 with 4 tasks; its "
                                   "script, logs and task status are in /s/.quilor-jobs/4711"));
  progress.TakeProgress(Step("SlurmArrayJob", "Segmenting 4 images as SLURM job 4711", 0.2),
                        At(10));
  EXPECT_EQ(progress.GetMessage(At(10)),
            "SLURM job 4711: 0 done, 0 failed of 4 tasks; 0:10 elapsed");
  EXPECT_TRUE(progress.TakeMessage(
    "QUILOR_command: 3 of 4 tasks wait in the queue: Resources (2), Priority (1)"));
  progress.TakeMessage("QUILOR_command: wrote " + study + "/11_seg_000.hdr");
  EXPECT_TRUE(progress.TakeMessage("QUILOR_command: image 12: similarity per atlas: 01 0.500."));
  progress.TakeMessage("QUILOR_command: wrote " + study + "/12_seg_000.hdr");
  progress.TakeProgress(Step("SlurmArrayJob", "Segmenting 4 images as SLURM job 4711", 0.5),
                        At(20));
  EXPECT_DOUBLE_EQ(progress.GetFraction(), 0.5);
  // Three wait as last told, but two of four have ended: two wait at most.
  EXPECT_EQ(progress.GetMessage(At(20)), "SLURM job 4711: 2 waiting, 0 running, 2 done, 0 failed "
                                         "of 4 tasks; 0:20 elapsed, about 0:10 left");
  progress.TakeMessage("QUILOR_command: target 13 failed (exit status 1); log "
                       "/s/.quilor-jobs/4711/task-2.log: QUILOR_command: out of memory");
  progress.TakeMessage("QUILOR_command: 0 of 4 tasks wait in the queue: none");
  EXPECT_EQ(progress.Format(),
            "SLURM job 4711: 0 waiting, 1 running, 2 done, 1 failed of 4 tasks\n"
            "Targets: 2 of 4 written, 1 failed\n"
            "  11: written, " + study + "/11_seg_000.hdr\n"
            "      similarity per atlas: 01 0.800, 02 0.700\n"
            "  12: written, " + study + "/12_seg_000.hdr\n"
            "      similarity per atlas: 01 0.500\n"
            "  13: FAILED: target 13 failed (exit status 1); log "
            "/s/.quilor-jobs/4711/task-2.log: QUILOR_command: out of memory\n"
            "      log: /s/.quilor-jobs/4711/task-2.log\n");
}

// The job lines as the engine words them for several arrays, a detached
// submission and a job of an earlier run that is followed.
TEST(StudyProgress, EveryWordingOfTheJobNamesItAndItsTasks)
{
  const struct
  {
    const char *Line;
    const char *Message;
  } cases[] = {
    { "submitted SLURM jobs 12, 13 and 14 with 1500 tasks; its script, logs and task status are "
      "in /s/j",
      "SLURM jobs 12, 13 and 14: 0 done, 0 failed of 1500 tasks; 0:00 elapsed" },
    { "submitted as SLURM job 12 with 1 task; run the engine again on this study to follow it, "
      "or cancel it with scancel 12. Its script, logs and task status are in /s/j",
      "SLURM job 12: 0 done, 0 failed of 1 task; 0:00 elapsed" },
    { "SLURM job 12 of an earlier run, with 20 tasks, is followed instead of submitting again; "
      "its script, logs and task status are in /s/j",
      "SLURM job 12: 0 done, 0 failed of 20 tasks; 0:00 elapsed" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Line);
    StudyProgress progress;
    progress.Start({ "11" }, "", At(0));
    EXPECT_TRUE(progress.TakeMessage(std::string("QUILOR_command: ") + c.Line));
    progress.TakeProgress(Step("SlurmArrayJob", "Segmenting", 0), At(0));
    EXPECT_EQ(progress.GetMessage(At(0)), c.Message);
    EXPECT_EQ(progress.IsDetached(), std::string(c.Line).find("submitted as") == 0);
  }
}

TEST(EngineOutputParser, KeepsTheOtherLinesWhenAskedCuttingOverlongOnes)
{
  EngineOutputParser parser;
  parser.KeepOtherLines();
  const std::string overlong(EngineOutputParser::kMaxLineLength + 100, 'x');
  const std::string text = "first\n<filter-progress>0.5</filter-progress>\n" + overlong +
                           "\nlast without its line feed";
  for (std::size_t i = 0; i < text.size(); i += 1000)
  {
    parser.Feed(text.data() + i, std::min<std::size_t>(1000, text.size() - i));
  }
  EXPECT_DOUBLE_EQ(parser.GetProgress().Fraction, 0.5);
  EXPECT_EQ(parser.TakeOtherLines(),
            (std::vector<std::string>{
              "first", std::string(EngineOutputParser::kMaxLineLength, 'x') }));
  EXPECT_TRUE(parser.TakeOtherLines().empty());
}

} // namespace
