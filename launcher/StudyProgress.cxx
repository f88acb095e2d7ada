// StudyProgress: a run followed over the whole study from the engine's output.

#include "StudyProgress.h"

#include "QualityPage.h"
#include "StudyLayout.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace quilor
{

namespace
{

const char kProgramPrefix[] = "QUILOR_command: ";

bool StartsWith(const std::string &text, const char *start)
{
  return text.compare(0, std::strlen(start), start) == 0;
}

// The image ID that a segmentation's header path names, or "".
std::string IDOfSegmentation(const std::string &path)
{
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t suffix = std::strlen(kSegmentationSuffix);
  if (name.size() != 2 + suffix || name.compare(2, suffix, kSegmentationSuffix) != 0)
  {
    return "";
  }
  return name.substr(0, 2);
}

// The word after the last "image " of 'text', without a trailing '.', ';'
// or ','; "" when there is none.
std::string IDAfterImage(const std::string &text)
{
  const std::size_t at = text.rfind("image ");
  if (at == std::string::npos)
  {
    return "";
  }
  const std::size_t begin = at + 6;
  const std::size_t end = text.find_first_of(" .;,", begin);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

} // namespace

void StudyProgress::Start(const std::vector<std::string> &targets,
                          const std::string &dataDirectory, Clock::time_point now)
{
  *this = StudyProgress();
  this->Targets = targets;
  this->DataDirectory = dataDirectory;
  for (std::size_t i = 0; i < targets.size(); ++i)
  {
    this->Index.emplace(targets[i], i);
  }
  this->Started = now;
}

std::size_t StudyProgress::IndexOf(const std::string &id) const
{
  const auto found = this->Index.find(id);
  return found == this->Index.end() ? this->Targets.size() : found->second;
}

StudyProgress::Target &StudyProgress::Note(const std::string &id)
{
  Target &target = this->Notes[id];
  target.ID = id;
  return target;
}

const StudyProgress::Target *StudyProgress::Find(const std::string &id) const
{
  const auto found = this->Notes.find(id);
  return found == this->Notes.end() ? nullptr : &found->second;
}

void StudyProgress::SetFraction(double fraction, Clock::time_point now)
{
  if (!this->Begun)
  {
    this->Begun = true;
    this->BegunAt = now;
    this->BegunFraction = this->Fraction;
  }
  if (fraction > this->Fraction)
  {
    this->Fraction = fraction > 1 ? 1 : fraction;
  }
}

/*
 * TakeProgress --
 *   Moves the study's fraction on from the step the engine reports: the
 *   targets before the current one count as done, and its alignment and
 *   segmentation each as half of it (its segmentation alone as all of it
 *   without alignment). A step that names no target of the run moves the
 *   fraction only when the study has one target.
 */
void StudyProgress::TakeProgress(const EngineOutputParser::Progress &progress,
                                 Clock::time_point now)
{
  this->Step = progress.Comment.empty() ? progress.Name : progress.Comment;
  if (progress.Name == "ReadAtlases")
  {
    return;
  }
  if (progress.Name == "SlurmArrayJob")
  {
    this->Cluster = true;
    this->SetFraction(progress.Fraction, now);
    return;
  }
  const std::size_t count = this->Targets.size();
  const std::size_t index = this->IndexOf(IDAfterImage(progress.Comment));
  if (index == count)
  {
    if (count == 1)
    {
      this->SetFraction(progress.Fraction, now);
    }
    return;
  }
  if (!this->HasCurrent || index != this->Current)
  {
    this->HasCurrent = true;
    this->Current = index;
    this->Registering = false;
    this->SetFraction(static_cast<double>(index) / count, now);
  }
  double within = progress.Fraction;
  if (progress.Name == "Registration")
  {
    this->Registering = true;
    within = 0.5 * progress.Fraction;
  }
  else if (this->Registering)
  {
    within = 0.5 + 0.5 * progress.Fraction;
  }
  this->SetFraction((index + within) / count, now);
}

/*
 * TakeMessage --
 *   Notes what one line of the engine's messages says about a target or
 *   the cluster job (see the header for the lines it knows).
 */
bool StudyProgress::TakeMessage(const std::string &line)
{
  const std::string text =
    StartsWith(line, kProgramPrefix) ? line.substr(std::strlen(kProgramPrefix)) : line;
  const char similarity[] = ": similarity per atlas: ";
  const std::size_t similar = text.find(similarity);
  if (StartsWith(text, "image ") && similar != std::string::npos)
  {
    std::string list = text.substr(similar + std::strlen(similarity));
    if (!list.empty() && list.back() == '.')
    {
      list.pop_back();
    }
    this->Note(text.substr(6, similar - 6)).Similarity = list;
    return true;
  }
  if (StartsWith(text, "wrote "))
  {
    const std::string path = text.substr(6);
    const std::string id = IDOfSegmentation(path);
    if (id.empty())
    {
      return false;
    }
    Target &target = this->Note(id);
    if (target.Written.empty())
    {
      ++this->Written;
    }
    if (!target.Failure.empty())
    {
      --this->Failed;
      target.Failure.clear();
      target.Log.clear();
    }
    target.Written = path;
    if (target.Similarity.empty() && !this->DataDirectory.empty())
    {
      target.Similarity = QualityPage::ReadAlignment(this->DataDirectory, id).Similarity;
    }
    return true;
  }
  std::string id, log;
  const char unaligned[] = ": no atlas could be aligned to image ";
  const std::size_t task = text.find("; log ");
  if (text.find(unaligned) != std::string::npos)
  {
    id = IDAfterImage(text);
  }
  else if (text.find(" is not replaced") != std::string::npos)
  {
    id = IDOfSegmentation(text.substr(0, text.find(": ")));
  }
  else if (StartsWith(text, "target ") && text.find(" failed") != std::string::npos)
  {
    id = text.substr(7, text.find(' ', 7) - 7);
    if (task != std::string::npos)
    {
      log = text.substr(task + 6, text.find(": ", task + 6) - (task + 6));
    }
  }
  if (!id.empty())
  {
    Target &target = this->Note(id);
    if (target.Failure.empty() && target.Written.empty())
    {
      ++this->Failed;
    }
    if (target.Written.empty())
    {
      target.Failure = text;
      target.Log = log;
    }
    return true;
  }
  char job[64];
  long tasks = 0, waiting = 0, running = 0, done = 0, failed = 0;
  if (std::sscanf(text.c_str(), "submitted SLURM job %63s with %ld task", job, &tasks) == 2)
  {
    this->Cluster = true;
    this->Job = job;
    this->Tasks = tasks;
    return true;
  }
  if (std::sscanf(text.c_str(), "SLURM job %63[^:]: %ld waiting, %ld running, %ld done, %ld failed",
                  job, &waiting, &running, &done, &failed) == 5)
  {
    this->Cluster = true;
    this->Job = job;
    this->Waiting = waiting;
    this->Running = running;
    this->Done = done;
    this->TasksFailed = failed;
    return true;
  }
  return false;
}

double StudyProgress::EstimateSecondsLeft(Clock::time_point now) const
{
  const double seconds = std::chrono::duration<double>(now - this->BegunAt).count();
  const double moved = this->Fraction - this->BegunFraction;
  if (!this->Begun || moved <= 0 || seconds < 1)
  {
    return -1;
  }
  return seconds * (1 - this->Fraction) / moved;
}

std::string StudyProgress::FormatDuration(double seconds)
{
  const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
  char text[32];
  if (total >= 3600)
  {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  }
  else
  {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

std::string StudyProgress::GetMessage(Clock::time_point now) const
{
  std::ostringstream text;
  if (this->Cluster && !this->Job.empty())
  {
    text << "SLURM job " << this->Job << ": ";
    if (this->Waiting >= 0)
    {
      text << this->Waiting << " waiting, " << this->Running << " running, " << this->Done
           << " done, " << this->TasksFailed << " failed";
    }
    else
    {
      text << this->Written << " done, " << this->Failed << " failed";
    }
    if (this->Tasks >= 0)
    {
      text << " of " << this->Tasks << " tasks";
    }
  }
  else if (this->HasCurrent)
  {
    text << "target " << this->Current + 1 << " of " << this->Targets.size() << ": " << this->Step;
  }
  else
  {
    text << this->Step;
  }
  if (text.tellp() > 0)
  {
    text << "; ";
  }
  text << FormatDuration(std::chrono::duration<double>(now - this->Started).count())
       << " elapsed";
  const double left = this->EstimateSecondsLeft(now);
  if (left >= 0)
  {
    text << ", about " << FormatDuration(left + 0.5) << " left";
  }
  return text.str();
}

std::vector<const StudyProgress::Target *> StudyProgress::GetNotedTargets() const
{
  std::vector<const Target *> noted;
  for (const std::string &id : this->Targets)
  {
    if (const Target *target = this->Find(id))
    {
      noted.push_back(target);
    }
  }
  for (const auto &entry : this->Notes)
  {
    if (this->IndexOf(entry.first) == this->Targets.size())
    {
      noted.push_back(&entry.second);
    }
  }
  return noted;
}

std::string StudyProgress::Format() const
{
  std::ostringstream text;
  if (this->Cluster && !this->Job.empty())
  {
    text << "SLURM job " << this->Job;
    if (this->Tasks >= 0)
    {
      text << ", " << this->Tasks << " tasks";
    }
    if (this->Waiting >= 0)
    {
      text << ": " << this->Waiting << " waiting, " << this->Running << " running, " << this->Done
           << " done, " << this->TasksFailed << " failed";
    }
    text << "\n";
  }
  const std::vector<const Target *> noted = this->GetNotedTargets();
  if (noted.empty())
  {
    return text.str();
  }
  text << "Targets: " << this->Written << " of " << this->Targets.size() << " written, "
       << this->Failed << " failed\n";
  for (const Target *target : noted)
  {
    text << "  " << target->ID << ": ";
    if (!target->Written.empty())
    {
      text << "written, " << target->Written;
    }
    else if (!target->Failure.empty())
    {
      text << "FAILED: " << target->Failure;
    }
    else
    {
      text << "aligned";
    }
    text << "\n";
    if (!target->Log.empty())
    {
      text << "      log: " << target->Log << "\n";
    }
    if (!target->Similarity.empty())
    {
      text << "      similarity per atlas: " << target->Similarity << "\n";
    }
  }
  return text.str();
}

} // namespace quilor
