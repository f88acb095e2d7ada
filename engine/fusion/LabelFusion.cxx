#include "LabelFusion.h"

namespace quilor
{

Volume<std::int32_t> LabelFusion::Segment(const AtlasLibrary &library, const Volume<float> &target,
                                          const ParallelLoop::Progress &progress) const
{
  if (library.Region().Empty() || library.AtlasCount() == 0)
  {
    return library.Expand(Volume<LabelTable::Index>());
  }
  return library.Expand(FuseRegion(library, library.PrepareTarget(target), progress));
}

} // namespace quilor
