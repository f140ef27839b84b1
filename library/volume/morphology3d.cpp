// Grey morphology of a volume (the 3x3x3 block or the voxel and its six face
// neighbours; voxels beyond the volume take no part), the compositions built
// on it, the projections along the slice axis, the linear stretch, the
// window and the 3x3x3 median. Channels are volumes of their own.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "../core/helpers.h"
#include "../core/numeric.h"
#include "../core/parallel.h"
#include "../core/vector.h"
#include "../dll.h"
#include "block3.h"

namespace zel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The extreme of each voxel and its six face neighbours inside the volume:
// the row itself, then the four rows around it, then the shifts along x.
template <class Combine>
void cross6(const CImg<double>& given, CImg<double>& out, Combine combine) {
  CImg<double> keep;
  const CImg<double>& in = input_aside(given, out, keep);
  assign_checked(out, in.width(), in.height(), in.depth(), in.spectrum());
  const size_t w = static_cast<size_t>(in.width()), h = static_cast<size_t>(in.height());
  const size_t d = static_cast<size_t>(in.depth());
  // Rows of every slice and channel, split over the threads.
  parallel_for(h * d * static_cast<size_t>(in.spectrum()), 7 * in.size(), [&](size_t i) {
    const size_t y = i % h;
    const int z = static_cast<int>(i / h % d), c = static_cast<int>(i / h / d);
    const double* m = plane_at(in, z, c) + y * w;
    double* __restrict o = plane_at(out, z, c) + y * w;
    const double* around[4] = {y > 0 ? m - w : nullptr, y + 1 < h ? m + w : nullptr,
                               z > 0 ? plane_at(in, z - 1, c) + y * w : nullptr,
                               z + 1 < in.depth() ? plane_at(in, z + 1, c) + y * w : nullptr};
    std::copy(m, m + w, o);
    for (const double* r : around)
      if (r)
        for (size_t x = 0; x < w; ++x) o[x] = combine(o[x], r[x]);
    for (size_t x = 1; x < w; ++x) o[x] = combine(o[x], m[x - 1]);
    for (size_t x = 0; x + 1 < w; ++x) o[x] = combine(o[x], m[x + 1]);
  });
}

// The extreme of the 3x3x3 block of each voxel, the block cut by the volume:
// for a maximum or minimum, repeating the edge voxel beyond it is the same
// as leaving the outside out.
template <class Combine>
void block27(const CImg<double>& given, CImg<double>& out, Combine combine) {
  CImg<double> keep;
  const CImg<double>& in = input_aside(given, out, keep);
  assign_checked(out, in.width(), in.height(), in.depth(), in.spectrum());
  const size_t w = static_cast<size_t>(in.width());
  block3::reduce(in, Border::RepeatEdge, Border::RepeatEdge, combine, [&](int c, int z, size_t y, const double* red) {
    stream_copy(plane_at(out, z, c) + y * w, red, w);
  });
  stream_fence();
}

// The smallest and largest value of an image, NaN passed over; {0, 0} when
// it holds no number.
std::pair<double, double> value_range(const CImg<double>& img) {
  double lo = kInf, hi = -kInf;
  for (const double v : img) lo = smin_num(lo, v), hi = smax_num(hi, v);
  if (!(lo <= hi)) return {0.0, 0.0};
  return {lo, hi};
}

// Stretches img in place from its own smallest..largest to 0..top; a constant
// image (nothing to stretch) becomes 0 everywhere.
void stretch(CImg<double>& img, double top, bool round) {
  const auto [lo, hi] = value_range(img);
  const double scale = hi > lo ? top / (hi - lo) : 0.0;
  for (double& v : img) {
    const double s = hi > lo ? (v - lo) * scale : 0.0;
    v = round ? std::floor(s + 0.5) : s;
  }
}

// The projection of each column of voxels along the slice axis: fold(acc,
// v) over the slices from first, then finish(acc, depth).
template <class Fold, class Finish>
void project(const CImg<double>& in, CImg<double>& out, double first, Fold fold, Finish finish) {
  CImg<double> proj;
  assign_checked(proj, in.width(), in.height(), in.depth() > 0 ? 1 : 0, in.spectrum());
  const size_t n = static_cast<size_t>(in.width()) * in.height();
  for (int c = 0; c < proj.spectrum() && !proj.is_empty(); ++c) {
    double* p = plane_at(proj, 0, c);
    std::fill(p, p + n, first);
    for (int z = 0; z < in.depth(); ++z) {
      const double* s = plane_at(in, z, c);
      for (size_t i = 0; i < n; ++i) p[i] = fold(p[i], s[i]);
    }
    for (size_t i = 0; i < n; ++i) p[i] = finish(p[i], in.depth());
  }
  // Rescaled from the projection's own smallest..largest to 0..255, not
  // rounded; a constant projection is 0 everywhere.
  stretch(proj, 255.0, false);
  out.swap(proj);
}

// The median (the 14th smallest) of 27 values given as three sorted columns
// of nine: a three-way merge stopped at the 14th value, ties taken from the
// first column, then the second.
inline double median_of_columns(const double* a, const double* b, const double* e) {
  int i = 0, j = 0, k = 0;
  double v = 0.0;
  for (int n = 0; n < 14; ++n) {
    const bool ta = i < 9 && (j >= 9 || !(b[j] < a[i])) && (k >= 9 || !(e[k] < a[i]));
    const bool tb = !ta && j < 9 && (k >= 9 || !(e[k] < b[j]));
    if (ta) v = a[i++];
    else if (tb) v = b[j++];
    else v = e[k++];
  }
  return v;
}

// Sorts nine values by insertion (stable; safe with NaN: never reads out of
// range).
inline void sort9(double* v) {
  for (int i = 1; i < 9; ++i) {
    const double t = v[i];
    int j = i;
    for (; j > 0 && t < v[j - 1]; --j) v[j] = v[j - 1];
    v[j] = t;
  }
}

// One exchange of a min/max network: v[lo] takes the smaller of v[lo] and
// v[hi], v[hi] the larger; keep says which of the two is read later (1 the
// smaller, 2 the larger, 3 both), so a half-used exchange computes one side.
struct Exchange {
  unsigned char lo, hi, keep;
};

// Sorts nine values (odd-even merge sort); rank r ends on wire kSort9Rank[r].
constexpr Exchange kSort9[] = {
    {0, 1, 3}, {2, 3, 3}, {0, 2, 3}, {1, 3, 3}, {1, 2, 3}, {4, 5, 3}, {7, 8, 3}, {6, 7, 3}, {8, 7, 3},
    {4, 6, 3}, {7, 6, 3}, {5, 8, 3}, {5, 7, 3}, {8, 6, 3}, {0, 4, 3}, {6, 4, 3}, {2, 7, 3}, {2, 6, 3},
    {7, 4, 3}, {1, 5, 3}, {3, 8, 3}, {3, 5, 3}, {1, 2, 3}, {3, 6, 3}, {5, 7, 3}, {8, 4, 3}};
constexpr unsigned char kSort9Rank[9] = {0, 1, 2, 3, 6, 5, 7, 8, 4};

// The 14th smallest of three sorted lists of nine on wires 0-8, 9-17 and
// 18-26, left on wire kMedianWire: the odd-even merge of the first two lists,
// then of that with the third, with every exchange that does not lead to
// rank 14 taken out (84 minima and maxima where the whole merges take 170).
constexpr Exchange kMedianOfThreeNines[] = {
    {0, 9, 3},   {8, 17, 3},  {8, 9, 3},   {4, 13, 3},  {4, 8, 3},   {13, 9, 3},  {2, 11, 3},  {6, 15, 3},
    {6, 11, 3},  {2, 4, 3},   {6, 8, 3},   {11, 13, 3}, {15, 9, 3},  {1, 10, 3},  {5, 14, 3},  {5, 10, 3},
    {3, 12, 3},  {7, 16, 3},  {7, 12, 3},  {3, 5, 3},   {7, 10, 3},  {12, 14, 3}, {1, 2, 3},   {3, 4, 3},
    {5, 6, 3},   {7, 8, 3},   {10, 11, 3}, {12, 13, 3}, {14, 15, 3}, {16, 9, 2},  {0, 18, 2},  {9, 18, 1},
    {8, 26, 1},  {8, 9, 2},   {4, 22, 2},  {13, 22, 1}, {13, 9, 2},  {2, 20, 2},  {11, 20, 2}, {6, 24, 2},
    {15, 24, 1}, {15, 20, 1}, {15, 9, 1},  {1, 19, 2},  {17, 19, 1}, {10, 17, 2}, {5, 23, 2},  {14, 23, 1},
    {14, 17, 1}, {3, 21, 2},  {12, 21, 1}, {7, 25, 1},  {7, 12, 2},  {12, 14, 2}, {14, 15, 1}};
constexpr int kMedianWire = 14;

// The 3x3x3 medians of one row into o: rows[k] is the row at slice offset
// k / 3 - 1 and row offset k % 3 - 1, or null beyond the volume (zeros).
// cols (9 (w + 2) values) holds the sorted column of each x at 9 (x + 1),
// zeros at x = -1 and x = w.
void median_row_plain(const double* const* rows, size_t w, std::vector<double>& cols, double* o) {
  for (size_t x = 0; x < w; ++x) {
    double* col = &cols[(x + 1) * 9];
    for (int k = 0; k < 9; ++k) col[k] = rows[k] ? rows[k][x] : 0.0;
    sort9(col);
  }
  for (size_t x = 0; x < w; ++x) o[x] = median_of_columns(&cols[x * 9], &cols[(x + 1) * 9], &cols[(x + 2) * 9]);
}

#if defined(__x86_64__)

// One exchange of a network over four voxels, the unused side left out.
template <unsigned char Lo, unsigned char Hi, unsigned char Keep>
ZEL_TARGET_AVX2 inline void exchange(Quad* v) {
  const Quad a = v[Lo], b = v[Hi];
  if (Keep & 1) v[Lo] = _mm256_min_pd(a, b);
  if (Keep & 2) v[Hi] = _mm256_max_pd(a, b);
}

// Runs a network over vectors of four voxels, written out exchange by
// exchange at compile time.
template <const auto& Net, size_t... I>
ZEL_TARGET_AVX2 inline void run_network(Quad* v, std::index_sequence<I...>) {
  (exchange<Net[I].lo, Net[I].hi, Net[I].keep>(v), ...);
}
template <const auto& Net>
ZEL_TARGET_AVX2 inline void run_network(Quad* v) {
  run_network<Net>(v, std::make_index_sequence<sizeof(Net) / sizeof(Net[0])>());
}

// Scratch of one thread for median_row_avx2: ranks[r * stride + 1 + x] is
// the r-th smallest of the nine voxels of column x (x = -1 and x >= w:
// zeros, the voxels beyond the row); odd[1 + x] marks a column holding NaN
// or -0, which a min/max network does not order as the insertion sort does.
struct MedianRanks {
  size_t w, stride;
  std::vector<double> ranks, zeros;
  std::vector<unsigned char> odd;
  explicit MedianRanks(size_t width)
      : w(width), stride(width + 5), ranks(9 * stride, 0.0), zeros(width, 0.0), odd(stride, 0) {}
};

// median_row_plain four voxels at a time, to the same bits: each column of
// nine sorted once by a network, then the three columns of a voxel merged
// by another. A voxel whose columns hold NaN or -0 is redone by the
// insertion sort and the merge: on those the networks may pick another NaN
// or the other zero. Without them, equal values have equal bits, so any
// correct selection gives the same result.
ZEL_TARGET_AVX2 void median_row_avx2(const double* const* rows, MedianRanks& s, double* o) {
  using QuadAt = const UnalignedQuad*;
  const size_t w = s.w, stride = s.stride, whole = w & ~size_t{3};
  const double* in[9];
  for (int k = 0; k < 9; ++k) in[k] = rows[k] ? rows[k] : s.zeros.data();
  double* ranks = s.ranks.data() + 1;
  unsigned char* odd = s.odd.data() + 1;
  const __m256i negative_zero = _mm256_set1_epi64x(std::numeric_limits<long long>::min());
  int any_odd = 0;
  for (size_t x = 0; x < whole; x += 4) {
    Quad v[9];
    __m256d bad = _mm256_setzero_pd();
    for (int k = 0; k < 9; ++k) {
      v[k] = *QuadAt(in[k] + x);
      const __m256d zero = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(v[k]), negative_zero));
      bad = _mm256_or_pd(bad, _mm256_or_pd(_mm256_cmp_pd(v[k], v[k], _CMP_UNORD_Q), zero));
    }
    run_network<kSort9>(v);
    for (int r = 0; r < 9; ++r) *reinterpret_cast<UnalignedQuad*>(ranks + r * stride + x) = v[kSort9Rank[r]];
    const int marks = _mm256_movemask_pd(bad);
    for (int i = 0; i < 4; ++i) odd[x + i] = (marks >> i) & 1;
    any_odd |= marks;
  }
  // The last columns, and every column marked odd, by insertion.
  for (size_t x = any_odd ? 0 : whole; x < w; ++x) {
    if (x < whole && !odd[x]) continue;
    double col[9];
    bool bad = false;
    for (int k = 0; k < 9; ++k) {
      col[k] = in[k][x];
      bad |= col[k] != col[k] || (col[k] == 0.0 && std::signbit(col[k]));
    }
    odd[x] = bad;
    any_odd |= bad;
    sort9(col);
    for (int r = 0; r < 9; ++r) ranks[r * stride + x] = col[r];
  }
  for (size_t x = 0; x < w; x += 4) {
    Quad v[27];
    for (int r = 0; r < 9; ++r) {
      const double* rank = ranks + r * stride + x;
      v[r] = *QuadAt(rank - 1), v[9 + r] = *QuadAt(rank), v[18 + r] = *QuadAt(rank + 1);
    }
    run_network<kMedianOfThreeNines>(v);
    if (x + 4 <= w) *reinterpret_cast<UnalignedQuad*>(o + x) = v[kMedianWire];
    else
      for (size_t i = 0; x + i < w; ++i) o[x + i] = v[kMedianWire][i];
  }
  if (!any_odd) return;
  for (size_t x = 0; x < w; ++x)
    if (odd[x - 1] | odd[x] | odd[x + 1]) {
      double a[9], b[9], e[9];
      for (int r = 0; r < 9; ++r) {
        const double* rank = ranks + r * stride + x;
        a[r] = rank[-1], b[r] = rank[0], e[r] = rank[1];
      }
      o[x] = median_of_columns(a, b, e);
    }
}

const bool kMedianAvx2 = cpu_has_avx2();

#endif

}  // namespace
}  // namespace zel

using namespace zel;

ZEL_API void Dilation3DFun(const CImg<double>& in, CImg<double>& out, int conn) {
  if (conn == 26) block27(in, out, smax_num);
  else cross6(in, out, smax_num);
}

ZEL_API void Erosion3DFun(const CImg<double>& in, CImg<double>& out, int conn) {
  if (conn == 26) block27(in, out, smin_num);
  else cross6(in, out, smin_num);
}

ZEL_API void Close3DFun(const CImg<double>& in, CImg<double>& out, int conn) {
  CImg<double> work;
  Dilation3DFun(in, work, conn);
  Erosion3DFun(work, out, conn);
}

ZEL_API void Open3DFun(const CImg<double>& in, CImg<double>& out, int conn) { OpenFun(in, out, conn == 8 ? 8 : 4); }

ZEL_API void BeucherGrad3DFun(const CImg<double>& in, CImg<double>& out, int conn) {
  CImg<double> eroded;
  Erosion3DFun(in, eroded, conn);
  Dilation3DFun(in, out, conn);
  const size_t n = out.size();
  double* __restrict o = out.data();
  const double* __restrict e = eroded.data();
  for (size_t i = 0; i < n; ++i) o[i] -= e[i];
}

ZEL_API void AIPFun(const CImg<double>& in, CImg<double>& out) {
  project(in, out, 0.0, [](double a, double v) { return a + v; }, [](double a, int d) { return a / d; });
}

ZEL_API void MIPFun(const CImg<double>& in, CImg<double>& out) {
  project(in, out, -kInf, smax_num, [](double a, int) { return a; });
}

ZEL_API void Enhancer3DFun(const CImg<double>& in, CImg<double>& out, int range) {
  CImg<double> work(in);
  stretch(work, range, true);
  out.swap(work);
}

ZEL_API void Window3DFun(const CImg<double>& in, CImg<double>& out, int top) {
  if (&out != &in) out.assign(in);
  const double t = top;
  for (double& v : out) v = v > t ? 255.0 : v;
}

ZEL_API void Median3DFun(const CImg<double>& in, CImg<double>& out) {
  if (fill_aside(in, out, [&](CImg<double>& o) { Median3DFun(in, o); })) return;
  assign_checked(out, in.width(), in.height(), in.depth(), in.spectrum());
  if (in.is_empty()) return;
  const size_t w = static_cast<size_t>(in.width());
  const int h = in.height(), d = in.depth();
  // The rows of every slice and channel are split over the threads, each
  // thread with its own scratch; voxels beyond the volume count as zeros.
  // Four voxels at a time where the processor has AVX2, one otherwise.
  const size_t lines = static_cast<size_t>(h) * static_cast<size_t>(d) * static_cast<size_t>(in.spectrum());
  // Calls row(rows, o) for the rows i0 .. i1 - 1: rows[k] is the row at
  // slice offset k / 3 - 1 and row offset k % 3 - 1, or null beyond the
  // volume; o is where the medians go.
  const auto each_row = [&](size_t i0, size_t i1, auto row) {
    for (size_t i = i0; i < i1; ++i) {
      const int y = static_cast<int>(i % static_cast<size_t>(h));
      const int z = static_cast<int>(i / static_cast<size_t>(h) % static_cast<size_t>(d));
      const int c = static_cast<int>(i / static_cast<size_t>(h) / static_cast<size_t>(d));
      const double* rows[9];
      for (int k = 0; k < 9; ++k) {
        const int zz = z + k / 3 - 1, yy = y + k % 3 - 1;
        rows[k] = zz < 0 || zz >= d || yy < 0 || yy >= h ? nullptr : plane_at(in, zz, c) + yy * w;
      }
      row(rows, plane_at(out, z, c) + y * w);
    }
  };
  parallel_ranges(lines, 60 * in.size(), [&](size_t i0, size_t i1) {
#if defined(__x86_64__)
    if (kMedianAvx2) {
      MedianRanks scratch(w);
      each_row(i0, i1, [&](const double* const* rows, double* o) { median_row_avx2(rows, scratch, o); });
      return;
    }
#endif
    std::vector<double> cols((w + 2) * 9, 0.0);
    each_row(i0, i1, [&](const double* const* rows, double* o) { median_row_plain(rows, w, cols, o); });
  });
}
