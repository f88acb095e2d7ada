// A study made from the images that a user has: atlas images with their
// label images, and target images, each a NIfTI-1 file, an Analyze or
// NIfTI-1 file pair or a DICOM series folder (see SourceImage). The builder
// gives every image a two-character ID, atlases first, and writes into the
// study folder each image as the NIfTI-1 pair <ID>_cbq_000.hdr/.img, each
// atlas's labels as <ID>_seg_000.hdr/.img, the ID list ids.txt, the table
// of subjects subjects.tsv and, when a label table is given, labels.tbl and
// label_colors.tbl.
//
// The sources are only read. A new study is written into a hidden folder
// beside the study folder and renamed into place when it is whole, so that
// a failure leaves nothing behind; a study folder that exists already is
// refused. Images added to a study are written into a hidden folder inside
// it and moved into place at the end, the ID list last.
#ifndef StudyBuilder_h
#define StudyBuilder_h

#include "SubjectTable.h"

#include <ostream>
#include <string>
#include <vector>

namespace quilor
{

class StudyBuilder
{
public:
  static constexpr const char kIDListFile[] = "ids.txt";

  struct Atlas
  {
    std::string Image;
    std::string Labels;
  };

  struct Request
  {
    std::string Folder;
    std::vector<Atlas> Atlases;
    std::vector<std::string> Targets;
    // A label table (see LabelTableFile), or "".
    std::string LabelTable;
    // Add the images to the study in Folder, which must exist.
    bool Add = false;
  };

  struct Result
  {
    std::string IDListPath;
    // The atlas count to run the engine with: the study's atlases.
    int AtlasCount = 0;
    // The rows of the images written, in the order of the ID list.
    std::vector<SubjectTable::Row> Written;
  };

  // Builds the study of request, writing a line per image to messages as
  // it is written. Throws EngineError, a sentence naming the file and what
  // is wrong, when the request cannot be carried out; nothing is changed in
  // the study folder then.
  static Result Build(const Request &request, std::ostream &messages);

  // Returns the IDs that the builder gives, in its order: 01 to 99, then a
  // capital letter followed by a digit or a capital letter, then a digit
  // followed by a capital letter.
  static std::vector<std::string> IDSequence();
};

} // namespace quilor

#endif
