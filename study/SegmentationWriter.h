#ifndef SegmentationWriter_h
#define SegmentationWriter_h

// Writes a label volume as an Analyze file pair with the geometry of the
// image that it segments, and marks it as the engine's own: the header's
// description field holds kMarker and the checksum of the image file. A pair
// under the final names that is not so marked (an atlas's labels, say) is
// never replaced.
//
// The pair is first written under a hidden temporary name in the same
// directory, synced, read back and compared. Then the earlier pair is set
// aside under hidden names, the header first; the new image file is put in
// place, then the new header, each step synced with the directory; and last
// the earlier pair is removed. So a header under the final name belongs to a
// complete image file at every moment, whatever ends the process (a
// signal, SIGKILL, a power loss), and a step that fails puts the earlier pair
// back.

#include "AnalyzeImage.h"
#include "Volume.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quilor
{

class SegmentationWriter
{
public:
  // The text that opens the header description of every pair that Write
  // makes; " crc32 " and the image file's CRC-32 in 8 hex digits follow.
  static constexpr const char kMarker[] = "QUILOR segmentation";

  // The steps of putting a written pair in place, in order; Done comes
  // after the new header is in place, before the earlier pair is removed.
  enum class Step
  {
    OldHeaderAside,
    OldImageAside,
    NewImageInPlace,
    NewHeaderInPlace,
    Done
  };
  // For tests: called before each step that is taken; a nonzero errno
  // returned makes that step fail with it.
  using StepHook = int (*)(Step step);
  static void SetStepHook(StepHook hook);

  // Returns the voxel type that Write uses for these labels: DT_UINT8 when
  // they all lie in 0..255, else DT_INT16 when they fit it, else DT_INT32.
  static int ChooseDataType(const Volume<std::int32_t> &labels);

  // Writes labels, which must have the size of geometry, to the pair of
  // headerPath (ending in ".hdr") and its ".img" file, after
  // CheckReplaceable. The header is geometry's header in every field that
  // places the grid (dims, voxel sizes with qfac, units, qform and sform
  // with their codes, the Analyze orient byte and originator), its file kind
  // and its byte order; only the voxel type, the scaling and the description
  // are the segmentation's own. Throws EngineError naming the file when it
  // cannot be written, saying whether the earlier pair is left as it was;
  // the temporary files are removed then.
  static void Write(const AnalyzeImage &geometry, const Volume<std::int32_t> &labels,
                    const std::string &headerPath);

  // Returns when Write may replace what stands under headerPath and its
  // image file: nothing, an image file without header, a file that is no
  // Analyze or NIfTI-1 header, or a pair that Write made whose image file is
  // unchanged since. Throws EngineError naming the header otherwise: a pair
  // made by anyone else (an atlas's labels, or one edited by hand), or
  // something that is not a regular file. Reads the image file in full.
  static void CheckReplaceable(const std::string &headerPath);

  // Returns true when the header at headerPath carries the mark that Write
  // gives its pairs (kMarker and a checksum), without checking the
  // checksum: a quick test of whose file it is, for listing results.
  static bool HasMarker(const std::string &headerPath);

  // Makes an interrupt, hang-up or termination signal remove the temporary
  // files of a write in progress before the process ends as the signal says;
  // a signal that comes while a pair is being put in place waits until it
  // is, or until the earlier pair is back.
  static void RemoveTemporaryFilesOnSignal();

  // Makes those signals remove the file at path as well (none when path is
  // empty), such as the lock file that the process holds.
  static void AlsoRemoveOnSignal(const std::string &path);

  // Returns the hidden temporary name prefix (without ".hdr") used while
  // writing headerPath.
  static std::string TemporaryPrefix(const std::string &headerPath);

  // Removes from directory (ending in a separator) the hidden files that
  // writes of other processes left behind, temporary pairs and earlier pairs
  // set aside, and returns their paths. Only call it while no other
  // process can be writing there.
  static std::vector<std::string> RemoveLeftovers(const std::string &directory);
};

} // namespace quilor

#endif
