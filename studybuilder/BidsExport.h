// A study's segmentations handed back as BIDS derivatives: each target's
// segmentation as <subject>_dseg.nii.gz, with the labels' names in
// dseg.tsv beside them.
#ifndef BidsExport_h
#define BidsExport_h

#include <ostream>
#include <string>
#include <vector>

namespace quilor
{

class BidsExport
{
public:
  static constexpr const char kLabelsFile[] = "dseg.tsv";
  static constexpr const char kDescriptionFile[] = "dataset_description.json";

  // Writes into outFolder, made when missing, the segmentation of every
  // ID of the study's ID list that the engine segmented, named by its
  // subject from subjects.tsv (else by its ID), then dseg.tsv from the
  // study's label tables (without them, a row per label value found, named
  // "label <value>"), and dataset_description.json when outFolder has
  // none. A line per file goes to messages. Returns the paths of the
  // segmentations written. Throws EngineError naming the file, before
  // writing anything, when a file to write exists already, the study has
  // no segmentation of the engine's, or a table cannot be read; and when a
  // file cannot be written.
  static std::vector<std::string> Write(const std::string &studyFolder,
                                        const std::string &outFolder, std::ostream &messages);
};

} // namespace quilor

#endif
