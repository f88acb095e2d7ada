#include "MajorityVoting.h"

#include <vector>

namespace quilor
{

Volume<LabelTable::Index> MajorityVoting::FuseRegion(const AtlasLibrary &library,
                                                     const Volume<float> &,
                                                     const ParallelLoop::Progress &progress) const
{
  const VoxelBox &region = library.Region();
  const int width = region.Extent(0);
  const int height = region.Extent(1);
  const int pad = library.Pad();
  const std::size_t atlases = library.AtlasCount();
  Volume<LabelTable::Index> result(GridSize{ width, height, region.Extent(2) });

  const unsigned workers = ParallelLoop::ThreadCount(Threads());
  std::vector<std::vector<unsigned>> votes(workers,
                                           std::vector<unsigned>(library.Labels().Count(), 0));
  std::vector<std::vector<const LabelTable::Index *>> rows(
    workers, std::vector<const LabelTable::Index *>(atlases));

  const std::size_t rowCount = static_cast<std::size_t>(height) * region.Extent(2);
  ParallelLoop::Run(
    rowCount, workers,
    [&](std::size_t item, unsigned worker) {
      const int y = static_cast<int>(item % height);
      const int z = static_cast<int>(item / height);
      std::vector<unsigned> &count = votes[worker];
      std::vector<const LabelTable::Index *> &row = rows[worker];
      for (std::size_t a = 0; a < atlases; ++a)
      {
        row[a] = &library.LabelIndices(a)(pad, y + pad, z + pad);
      }
      LabelTable::Index *out = &result(0, y, z);
      for (int x = 0; x < width; ++x)
      {
        const LabelTable::Index first = row[0][x];
        std::size_t a = 1;
        while (a < atlases && row[a][x] == first)
        {
          ++a;
        }
        if (a == atlases)
        {
          out[x] = first;
          continue;
        }
        for (a = 0; a < atlases; ++a)
        {
          ++count[row[a][x]];
        }
        LabelTable::Index best = first;
        unsigned most = 0;
        for (a = 0; a < atlases; ++a)
        {
          const LabelTable::Index label = row[a][x];
          if (count[label] > most || (count[label] == most && label < best))
          {
            best = label;
            most = count[label];
          }
        }
        for (a = 0; a < atlases; ++a)
        {
          count[row[a][x]] = 0;
        }
        out[x] = best;
      }
    },
    progress);
  return result;
}

} // namespace quilor
