#ifndef StudyProgress_h
#define StudyProgress_h

// Follows a run over the whole study from what the engine prints: which
// target of how many it works on, how far the study has come, the time
// taken and an estimate of the time left, and, per target, the similarity
// of each atlas, the segmentation written or why none was. For a run on a
// SLURM cluster: the job, and how many of its tasks wait, run, are done and
// failed. Lines it does not know are left alone.
//
// Progress lines tell it the step: "Registration" aligns the atlases to
// "image <ID>", any other step after the atlases are read segments "image
// <ID>"; "SlurmArrayJob" is the whole study on the cluster. Messages (the
// engine's standard error, after its program name and ": ") tell it:
//   image <ID>: similarity per atlas: <list>.
//   wrote <path of <ID>_seg_000.hdr>
//   <path>: no atlas could be aligned to image <ID>; ...
//   <path of <ID>_seg_000.hdr>: ... is not replaced ...
//   target <ID> failed (...); log <path>[: reason]
//   submitted [as] SLURM job <N> (or jobs <N>, <M> and <K>) with <T> tasks; ...
//   SLURM job <N> of an earlier run, with <T> tasks, is followed ...
//   <W> of <T> tasks wait in the queue: ...
// A cluster task counts as done when its segmentation is written, as
// failed when the engine names it; the tasks neither done, failed nor
// waiting run.

#include "EngineOutputParser.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace quilor
{

class StudyProgress
{
public:
  using Clock = std::chrono::steady_clock;

  // What the run found about one target.
  struct Target
  {
    std::string ID;
    std::string Similarity; // the similarity per atlas, as the engine says it
    std::string Written; // the segmentation's header, once written
    std::string Failure; // why it has no segmentation, as the engine says it
    std::string Log; // the log of its cluster task, when it failed there
  };

  // Starts following a run on 'targets' (their IDs in list order) of the
  // study in 'dataDirectory' (ending in '/') at 'now'.
  void Start(const std::vector<std::string> &targets, const std::string &dataDirectory,
             Clock::time_point now);

  // Takes the progress as the engine's output parser holds it now.
  void TakeProgress(const EngineOutputParser::Progress &progress, Clock::time_point now);

  // Takes one line of the engine's standard error. Returns true when it
  // changed what is known about the run. A target written without a
  // similarity line (a cluster task says it in its own log) gets the one
  // of its alignment record in the study's quality-control folder.
  bool TakeMessage(const std::string &line);

  // How far the study has come, 0 to 1.
  double GetFraction() const { return this->Fraction; }

  // The message area's text at 'now': the target, the step, the time taken
  // and, once it can be told, the time left; for a cluster run the tasks.
  std::string GetMessage(Clock::time_point now) const;

  // The estimate of the seconds left at 'now', or a negative number while
  // there is none: from the pace since the first target was begun.
  double EstimateSecondsLeft(Clock::time_point now) const;

  // True when the engine submitted the study as a cluster job and left it
  // running on its own; GetJob names it ("job 12"), "" before a job.
  bool IsDetached() const { return this->Detached; }
  const std::string &GetJob() const { return this->Job; }

  // The targets the run has said something about, in list order.
  std::vector<const Target *> GetNotedTargets() const;
  std::size_t GetNumberOfTargets() const { return this->Targets.size(); }
  std::size_t GetNumberOfWritten() const { return this->Written; }
  std::size_t GetNumberOfFailed() const { return this->Failed; }

  // What the log shows of the run so far: per target its similarity line,
  // the segmentation written or the failure with the task's log; the tasks
  // of a cluster job. "" when nothing is known yet.
  std::string Format() const;

  // "1:05", "12:00", "2:03:04" for 'seconds' (rounded down).
  static std::string FormatDuration(double seconds);

  // What the run said of the target 'id', or null when it said nothing.
  const Target *Find(const std::string &id) const;

private:
  Target &Note(const std::string &id);
  // The index of 'id' among the targets, or the number of targets.
  std::size_t IndexOf(const std::string &id) const;
  void SetFraction(double fraction, Clock::time_point now);

  std::vector<std::string> Targets;
  std::string DataDirectory;
  std::map<std::string, std::size_t> Index; // target ID to its place
  std::map<std::string, Target> Notes;
  std::size_t Written = 0;
  std::size_t Failed = 0;

  Clock::time_point Started{};
  double Fraction = 0;
  // The pace is measured from the first moment a target was begun.
  bool Begun = false;
  Clock::time_point BegunAt{};
  double BegunFraction = 0;

  std::size_t Current = 0; // index of the target worked on
  bool HasCurrent = false;
  bool Registering = false; // the current target is aligned first
  Clock::time_point AligningSince{}, SegmentingSince{}; // the current target's steps
  // The share of a target's time that its alignment takes; the alignment
  // takes most of it.
  static constexpr double kAlignmentShare = 0.9;
  double AlignmentShare = kAlignmentShare;
  std::string Step; // what the engine says it does now
  bool StepOfCurrent = false; // the step works on the current target

  std::string DescribeTasks() const;

  // The cluster job: "job 12" or "jobs 12 and 13"; its tasks and how many
  // wait, -1 while untold.
  std::string Job;
  long Tasks = -1, Waiting = -1;
  bool Cluster = false;
  bool Detached = false;
};

} // namespace quilor

#endif
