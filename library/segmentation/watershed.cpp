// Watershed segmentation by flooding. Each plane (slice, channel) is smoothed
// twice by the 3x3 low-pass filter, each time rounded to whole grey levels;
// every regional minimum of the result (a connected plateau with no lower
// neighbour) is a basin, numbered 1, 2, ... in raster order of its first
// pixel; the basins then grow level by level from a queue of 256 FIFOs, one
// per grey level, each pixel once: linear in the number of pixels (Meyer's
// flooding). A pixel joins the basin that reaches it first; one that two
// basins reach at the same level is a watershed pixel and takes the largest
// label around it. Neighbourhoods are the eight surrounding pixels throughout.
//
// Memory: the work needs 8 bytes a pixel (label, level and a link for the
// list that holds a plateau being searched), which is the size of a double,
// so it is kept in the buffer of the bounds result until that result is
// written over it row by row. The smoothing runs on a band of three rows. The labels result may be the input image itself:
// each plane of the input is read before its labels are written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "../core/helpers.h"
#include "../dll.h"
#include "flood.h"

namespace {

// A pixel's label, or its state before it has one.
constexpr int32_t kUnset = 0;
constexpr int32_t kVisited = -3;  // on a plateau already found not to be a minimum
constexpr int32_t kMaxLabel = (1 << 23) - 1;  // basins beyond it share this label
// A pixel's `next` word during the flood: the level it was reached at, two
// flags, and the wave of that level (waves beyond kMaxWave, possible only on
// a winding plateau millions of pixels long, count as that one).
constexpr uint32_t kTaken = 1u << 8;  // taken out of the queue
constexpr uint32_t kTie = 1u << 9;    // reached by two basins in one wave
constexpr unsigned kWaveShift = 10;
constexpr size_t kMaxWave = (size_t{1} << 22) - 1;

// The work word of one pixel: label and level, and the next pixel of the
// plateau being searched that holds this one. may_alias:
// the words live in a buffer of doubles.
template <class Index>
struct __attribute__((may_alias)) Cell {
  int32_t label : 24;
  uint32_t level : 8;
  Index next;
};
static_assert(sizeof(Cell<uint32_t>) == sizeof(double), "the work word fits a double");

// Rounds to the nearest level (half up); levels outside 0..255 are clamped
// to the nearest end and NaN counts as 0.
inline uint32_t level_of(double v) {
  const double r = std::floor(v + 0.5);
  return static_cast<uint32_t>(r >= 0.0 ? (r <= 255.0 ? r : 255.0) : 0.0);
}

// The 3x3 mean of three rows at x (the low-pass filter's sum, in its order).
inline double mean9(const double* a, const double* b, const double* c, size_t x) {
  return (a[x - 1] + a[x] + a[x + 1] + b[x - 1] + b[x] + b[x + 1] + c[x - 1] + c[x] + c[x + 1]) / 9.0;
}

// One w x h plane flooded in its work words.
template <class Index>
class Plane {
 public:
  using C = Cell<Index>;
  static constexpr Index kNil = std::numeric_limits<Index>::max();

  Plane(C* cells, size_t w, size_t h) : c_(cells), w_(w), h_(h), row_(w) {
    const ptrdiff_t s = static_cast<ptrdiff_t>(w);
    const ptrdiff_t off[8] = {-s - 1, -s, -s + 1, -1, 1, s - 1, s, s + 1};
    std::copy(off, off + 8, off_);
  }

  // Levels of the twice smoothed, twice rounded plane src; the frame of
  // each smoothing is 0, as the low-pass filter leaves it.
  void set_levels(const double* src) {
    const size_t w = w_, h = h_;
    for (size_t i = 0; i < w * h; ++i) c_[i].label = kUnset, c_[i].level = 0;
    if (w < 3 || h < 3) return;
    // Ring of three rows of the first smoothing, rounded.
    std::vector<double> ring(3 * w, 0.0);
    auto first = [&](size_t y) {
      double* r = ring.data() + (y % 3) * w;
      if (y == 0 || y + 1 == h) return std::fill(r, r + w, 0.0);
      const double *a = src + (y - 1) * w, *b = a + w, *c = b + w;
      r[0] = r[w - 1] = 0.0;
      for (size_t x = 1; x + 1 < w; ++x) r[x] = std::floor(mean9(a, b, c, x) + 0.5);
    };
    first(0);
    first(1);
    for (size_t y = 1; y + 1 < h; ++y) {
      first(y + 1);
      const double *a = ring.data() + ((y - 1) % 3) * w, *b = ring.data() + (y % 3) * w,
                   *c = ring.data() + ((y + 1) % 3) * w;
      C* row = c_ + y * w;
      for (size_t x = 1; x + 1 < w; ++x) row[x].level = level_of(mean9(a, b, c, x));
    }
  }

  // Numbers the regional minima, each of its pixels taking the basin's label.
  void label_minima() {
    int32_t basins = 0;
    for (size_t s = 0; s < w_ * h_; ++s) {
      if (c_[s].label != kUnset) continue;
      const uint32_t v = c_[s].level;
      bool minimum = true;
      // The plateau of s, searched breadth first as a list through next.
      c_[s].label = kVisited, c_[s].next = kNil;
      size_t tail = s;
      for (size_t p = s; p != kNil; p = c_[p].next)
        around(p, [&](size_t q) {
          if (c_[q].level < v) minimum = false;
          else if (c_[q].level == v && c_[q].label == kUnset)
            c_[q].label = kVisited, c_[q].next = kNil, c_[tail].next = static_cast<Index>(q), tail = q;
        });
      if (!minimum) continue;
      basins = std::min(basins + 1, kMaxLabel);
      for (size_t p = s; p != kNil; p = c_[p].next) c_[p].label = basins;
    }
    for (size_t i = 0; i < w_ * h_; ++i) c_[i].label = c_[i].label == kVisited ? kUnset : c_[i].label;
  }

  // Floods from the basins, lowest level first and wave by wave within a
  // level; every minimum enters at its own level. A pixel taken out reaches
  // its neighbours: one not reached yet joins its basin and waits at its own
  // level, or at the level being flooded if that is higher. A pixel that two
  // basins reach in the same wave of the same level, and from which the
  // flood carries on to no pixel, is a watershed pixel: it takes the largest
  // label of its neighbours. Every other label stays as first given, so the
  // flood carries each basin's own label and a basin never takes another's
  // slope. While flooding, `next` holds when the pixel was reached (level
  // and wave) and the flags.
  void flood() {
    zel::LevelQueue<Index> queue;
    for (size_t p = 0; p < w_ * h_; ++p) {
      if (c_[p].label <= 0) continue;
      bool edge = false;  // the pixels inside a minimum have nothing to reach
      around(p, [&](size_t q) { edge |= c_[q].label == kUnset; });
      c_[p].next = c_[p].level | (edge ? 0 : kTaken);
      if (edge) queue.push(static_cast<Index>(p), c_[p].level);
    }
    Index p;
    while (queue.pop(p)) {
      // The rows of a pixel a few places on in the queue, fetched ahead.
      if (const Index* next = queue.ahead()) {
        const C* n = c_ + *next;
        __builtin_prefetch(n - w_), __builtin_prefetch(n, 1), __builtin_prefetch(n + w_);
      }
      const uint32_t level = queue.level();
      const uint32_t when = level | static_cast<uint32_t>(std::min<size_t>(queue.wave(), kMaxWave)) << kWaveShift;
      C& c = c_[p];
      if (c.next & kTie) {
        int32_t largest = c.label;
        bool carries = false;
        around(p, [&](size_t q) { carries |= c_[q].label == kUnset, largest = std::max<int32_t>(largest, c_[q].label); });
        if (!carries) c.label = largest;
      }
      c.next |= kTaken;
      const int32_t label = c.label;
      around(p, [&](size_t q) {
        C& n = c_[q];
        if (n.label == kUnset) {
          n.label = label, n.next = when;
          queue.push(static_cast<Index>(q), std::max<uint32_t>(n.level, level));
        } else if (n.label != label && n.next == when) {  // reached in this wave, not taken out
          n.next |= kTie;
        }
      });
    }
  }

  // Writes the labels (clamped to 255) to lo and the bounds (255 where a
  // neighbour has a smaller label) to bo, row by row; bo may be the work
  // words' own buffer, as the labels of the row above are kept aside before
  // their words are written over.
  void write(double* lo, double* bo) {
    const size_t w = w_;
    std::vector<int32_t> rows(3 * w);
    int32_t *above = rows.data(), *mid = above + w, *below = mid + w;
    auto labels_of = [&](size_t y, int32_t* to) {
      for (size_t x = 0; x < w; ++x) to[x] = c_[y * w + x].label;
    };
    labels_of(0, mid);
    for (size_t y = 0; y < h_; ++y) {
      const bool up = y > 0, down = y + 1 < h_;
      if (down) labels_of(y + 1, below);
      double* l = lo + y * w;
      double* b = bo + y * w;
      for (size_t x = 0; x < w; ++x) {
        const int32_t v = mid[x];
        const size_t x0 = x > 0 ? x - 1 : x, x1 = x + 1 < w ? x + 1 : x;
        bool edge = false;
        for (size_t i = x0; i <= x1; ++i)
          edge |= (up && above[i] < v) | (i != x && mid[i] < v) | (down && below[i] < v);
        l[x] = std::min(v, 255);
        const double e = edge ? 255.0 : 0.0;
        std::memcpy(b + x, &e, sizeof e);
      }
      std::swap(above, mid);
      std::swap(mid, below);
    }
  }

 private:
  // Calls f(q) for the neighbours q of p inside the plane, in raster order.
  template <class F>
  void around(size_t p, F f) const {
    const size_t y = row_of(p), x = p - y * w_;
    if (x - 1 < w_ - 2 && y - 1 < h_ - 2) {  // unsigned: false on the frame
      for (ptrdiff_t o : off_) f(p + o);
      return;
    }
    for (size_t dy = 0; dy < 3; ++dy)  // x + dx - 1 and y + dy - 1 wrap below 0
      for (size_t dx = 0; dx < 3; ++dx)
        if ((dx != 1 || dy != 1) && x + dx - 1 < w_ && y + dy - 1 < h_) f(p + dy * w_ + dx - w_ - 1);
  }
  // Row of p: pixel indices of 32 bits by multiplication, wider ones by division.
  size_t row_of(size_t p) const { return sizeof(Index) > 4 ? p / w_ : row_(p); }

  C* c_;
  size_t w_, h_;
  zel::RowOf row_;
  ptrdiff_t off_[8];
};

template <class Index>
void watershed_plane(const double* src, double* lo, double* bo, Cell<Index>* cells, size_t w, size_t h) {
  Plane<Index> P(cells, w, h);
  P.set_levels(src);
  P.label_minima();
  P.flood();
  P.write(lo, bo);
}

}  // namespace

// Labels above 255 are written as 255; the boundaries are found on the labels
// themselves, so two regions whose labels both clamp to 255 are still parted.
ZEL_API void WatershedFun(const CImg<double>& given, CImg<double>& labels, CImg<double>& bounds) {
  if (&bounds == &labels) {  // one image for both results: it ends holding the bounds
    CImg<double> l;
    WatershedFun(given, l, bounds);
    return;
  }
  CImg<double> keep;
  const CImg<double>& in = zel::input_aside(given, bounds, keep);  // the work words would overwrite the input
  zel::assign_checked(bounds, in.width(), in.height(), in.depth(), in.spectrum());
  if (&labels != &in) zel::assign_checked(labels, in.width(), in.height(), in.depth(), in.spectrum());
  if (in.is_empty()) return;
  const size_t w = static_cast<size_t>(in.width()), h = static_cast<size_t>(in.height());
  // Indices below w h, the list end (the largest Index) above them.
  zel::with_index_type(w * h, [&](auto index) {
    using Index = decltype(index);
    // 32-bit work words live in the bounds' own doubles; wider ones in a buffer of their own.
    constexpr bool in_bounds = std::is_same_v<Index, uint32_t>;
    std::vector<Cell<Index>> own(in_bounds ? 0 : w * h);
    for (int c = 0; c < in.spectrum(); ++c)
      for (int z = 0; z < in.depth(); ++z) {
        double* bo = zel::plane_at(bounds, z, c);
        Cell<Index>* cells = in_bounds ? reinterpret_cast<Cell<Index>*>(bo) : own.data();
        watershed_plane(zel::plane_at(in, z, c), zel::plane_at(labels, z, c), bo, cells, w, h);
      }
  });
}
