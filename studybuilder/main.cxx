// quilor-study <study folder> --atlas <image> <labels> ... --target <image> ...
//              [--labels <table>] [--add]
// quilor-study --export-bids <study folder> <output folder>
// quilor-study --help | -h | --version
//
// Builds a study from the images a user has, or exports its segmentations
// as BIDS derivatives; see StudyBuilder and BidsExport. Exit status 0 on
// success, 1 when the study cannot be built or exported, 2 for a command
// line that is not understood.

#include "BidsExport.h"
#include "EngineError.h"
#include "QUILORVersion.h"
#include "StudyBuilder.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{

// Status 2 marks a command line that is not understood, apart from 1 for a study that cannot be
// built or exported.
constexpr int kUsageError = 2;

// Writes the command lines and options to out.
void WriteUsage(std::ostream &out)
{
  out << "Usage: quilor-study <new study folder> --atlas <image> <labels> [--atlas ...]\n"
         "                    --target <image> [<image> ...] [--labels <table>] [--add]\n"
         "       quilor-study --export-bids <study folder> <output folder>\n"
         "       quilor-study --help | -h | --version\n"
         "Builds a study folder from images as .nii, .nii.gz, Analyze .hdr/.img pairs or\n"
         "DICOM series folders: the images get two-character IDs, atlases first, and are\n"
         "written with the ID list ids.txt and the table of subjects subjects.tsv.\n"
         "  --atlas <image> <labels>  an atlas image and its label image\n"
         "  --target <image> ...      images to segment\n"
         "  --labels <table>          label names and colours: a FreeSurfer colour table,\n"
         "                            an ITK-SNAP label file or a BIDS dseg.tsv\n"
         "  --add                     add the images to the study that the folder holds\n"
         "  --export-bids             write each segmentation as <subject>_dseg.nii.gz\n"
         "                            with dseg.tsv into the output folder\n"
         "  -h, --help                print this help and exit\n"
         "  --version                 print the version and exit\n"
         "See quilor-study(1).\n";
}

// Writes problem and the usage to the standard error stream; returns the
// usage error status.
int Refuse(const std::string &problem)
{
  // The problem and the full usage go to the standard error stream, so nothing is added to
  // standard output.
  std::cerr << "quilor-study: " << problem << "\n";
  WriteUsage(std::cerr);
  return kUsageError;
}

} // namespace

int main(int argc, char **argv)
{
  // argv[0], the program name, is skipped.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // --help, -h and --version are taken only as the sole word; alongside other words, "--help"
  // reaches the loop and is refused as an unknown option.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
  {
    WriteUsage(std::cout);
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version")
  {
    std::cout << "quilor-study " QUILOR_VERSION_STRING "\n";
    return 0;
  }
  try
  {
    // --export-bids is taken only as the first word, and then it needs exactly two more words.
    if (!arguments.empty() && arguments[0] == "--export-bids")
    {
      if (arguments.size() != 3)
      {
        return Refuse("--export-bids takes a study folder and an output folder");
      }
      quilor::BidsExport::Write(arguments[1], arguments[2], std::cout);
      return 0;
    }
    quilor::StudyBuilder::Request request;
    std::size_t folders = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
      const std::string &word = arguments[i];
      // A lone "-" is not an option, so it is taken as a folder or image name.
      auto isOption = [](const std::string &text) { return text.size() > 1 && text[0] == '-'; };
      if (word == "--atlas")
      {
        // Both words after --atlas must exist and must not look like options: "--atlas a.nii
        // --target" is refused.
        if (i + 2 >= arguments.size() || isOption(arguments[i + 1]) || isOption(arguments[i + 2]))
        {
          return Refuse("--atlas takes an image and its label image");
        }
        request.Atlases.push_back({ arguments[i + 1], arguments[i + 2] });
        i += 2;
      }
      else if (word == "--target")
      {
        const std::size_t first = request.Targets.size();
        // --target takes every word up to the next option; a further --target appends more images.
        while (i + 1 < arguments.size() && !isOption(arguments[i + 1]))
        {
          request.Targets.push_back(arguments[++i]);
        }
        if (request.Targets.size() == first)
        {
          return Refuse("--target takes one image or more");
        }
      }
      else if (word == "--labels")
      {
        // A second --labels is refused, because LabelTable is already set.
        if (i + 1 >= arguments.size() || isOption(arguments[i + 1]) ||
            !request.LabelTable.empty())
        {
          return Refuse("--labels takes one label table, once");
        }
        request.LabelTable = arguments[++i];
      }
      else if (word == "--add")
      {
        request.Add = true;
      }
      else if (isOption(word))
      {
        return Refuse("unknown option " + word);
      }
      else
      {
        // Every word that is not an option counts as a folder, so two stray words end in "expected
        // one study folder, got 2".
        request.Folder = word;
        ++folders;
      }
    }
    if (folders != 1)
    {
      return Refuse("expected one study folder, got " + std::to_string(folders));
    }
    // Build writes its line for each image to standard output as it goes.
    const quilor::StudyBuilder::Result result = quilor::StudyBuilder::Build(request, std::cout);
    std::cout << "The study's ID list is " << result.IDListPath << "; its atlas count is "
              << result.AtlasCount << ".\n";
    // The study is built anyway; the blank only adds a warning.
    if (result.IDListPath.find(' ') != std::string::npos)
    {
      std::cerr << "quilor-study: the path holds a blank, which the GUI does not accept; the "
                   "engine can still be run on it.\n";
    }
    return 0;
  }
  catch (const quilor::EngineError &error)
  {
    std::cerr << "quilor-study: " << error.what() << "\n";
    return 1;
  }
  catch (const std::exception &error)
  {
    // Any other std::exception also ends with status 1, with its message.
    std::cerr << "quilor-study: " << error.what() << "\n";
    return 1;
  }
}
