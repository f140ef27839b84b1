// The 3x3 largest and smallest neighbour filters (grey dilation and
// erosion with a 3x3 square).
//
// Both are separable: the extreme of a 3x3 window is the extreme of the
// three row extremes above, at and below the pixel. Each row's extremes of
// three are computed once, then combined column-wise, so every pixel costs
// four comparisons in loops that the compiler vectorises, instead of eight
// comparisons and nine loads in a generic window loop.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "../core/helpers.h"
#include "../core/border.h"
#include "../core/numeric.h"
#include "../core/parallel.h"
#include "../core/window.h"
#include "../dll.h"

namespace {

using zel::PickMax;
using zel::PickMin;

// Sizes out like in and fills every plane with the 3x3 extreme of each
// pixel under the border rule ZeroPadded or LeaveZero, the same result as
// zel::filter3x3 with a nine-sample extreme. The engine's prepared rows are
// the row extremes of three, so each input row's are computed once.
template <class Pick>
void extreme3x3(const CImg<double>& in, CImg<double>& out, zel::Border border, Pick pick) {
  zel::require_border(border, {zel::Border::ZeroPadded, zel::Border::LeaveZero}, "the 3x3 extreme filter");
  const size_t w = static_cast<size_t>(in.width()), h = static_cast<size_t>(in.height());
  const bool padded = border == zel::Border::ZeroPadded;
  // Row extremes of three; with zero padding the two end pixels also meet an outside 0.
  auto row_extremes = [&](const double* r, double* e) {
    if (w == 1) {
      e[0] = pick(r[0], 0.0);
      return;
    }
    for (size_t x = 1; x + 1 < w; ++x) e[x] = pick(pick(r[x - 1], r[x]), r[x + 1]);
    e[0] = padded ? pick(pick(r[0], r[1]), 0.0) : 0.0;
    e[w - 1] = padded ? pick(pick(r[w - 2], r[w - 1]), 0.0) : 0.0;
  };
  // The column extremes of three row extremes; the first and last rows of a
  // padded plane meet the outside 0 last.
  zel::window3x3(in, out, border, 0, 4, row_extremes, [&](const double* m, ptrdiff_t s, double* o, size_t y) {
    const double *a = m - s, *d = m + s;
    if (padded && h == 1)
      for (size_t x = 0; x < w; ++x) o[x] = pick(m[x], 0.0);
    else if (padded && y == 0)
      for (size_t x = 0; x < w; ++x) o[x] = pick(pick(m[x], d[x]), 0.0);
    else if (padded && y + 1 == h)
      for (size_t x = 0; x < w; ++x) o[x] = pick(pick(a[x], m[x]), 0.0);
    else
      for (size_t x = 0; x < w; ++x) o[x] = pick(pick(a[x], m[x]), d[x]);
  });
}

}  // namespace

// Outside pixels count as 0, so every pixel, border included, is computed.
ZEL_API void LargestIntensityNeighbourFun(const CImg<double>& in, CImg<double>& out) {
  extreme3x3(in, out, zel::Border::ZeroPadded, PickMax());
}

// Interior pixels only; the one-pixel border of every plane is 0.
ZEL_API void SmallestIntensityNeighbourFun(const CImg<double>& in, CImg<double>& out) {
  extreme3x3(in, out, zel::Border::LeaveZero, PickMin());
}
