#ifndef DemoLabelTable_h
#define DemoLabelTable_h

// The label table of the demo study, beside its images: the names of the
// aal atlas's labels and their colours, as the result viewer reads them.
//
//   labels.tbl        one "<value> <name>" line per label
//   label_colors.tbl  one "<value> <red> <green> <blue>" line (0..255) per
//                     label that has a colour of its own

#include <string>

namespace quilor
{

class DemoLabelTable
{
public:
  static constexpr const char kNamesFile[] = "labels.tbl";
  static constexpr const char kColorsFile[] = "label_colors.tbl";

  // Returns the sources of the demo's table: aal.nii.txt ("<value> <name>
  // <code>" lines) and aal.nii.lut (256 reds, 256 greens, 256 blues) of the
  // mricron-data templates.
  static std::string DefaultNamesSource();
  static std::string DefaultColorsSource();

  // Writes the two files into directory from namesSource and colorsSource.
  // A colour of pure black in the source means none of its own. Throws
  // EngineError naming the file when a source cannot be read or holds no
  // label, or when a file cannot be written.
  static void Write(const std::string &directory, const std::string &namesSource,
                    const std::string &colorsSource);
};

} // namespace quilor

#endif
