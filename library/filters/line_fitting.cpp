// Line fitting of an edge image: the edge pixels are cleaned into simple
// 8-connected chains, each chain is traced and replaced by the polyline that
// recursive splitting fits to it, and the polylines are drawn at 255.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../core/draw_helpers.h"
#include "../core/helpers.h"
#include "../core/numeric.h"
#include "../dll.h"

namespace zel {
namespace {

// A chain point is kept as a polyline vertex while it lies farther than this
// many pixels from the chord of the piece it belongs to.
constexpr double kFitTolerance = 1.5;

struct Point {
  int x, y;
};

// The 8 neighbour offsets, clockwise from the east; bit k of a neighbour
// mask is neighbour k, so the 4-neighbours are the even bits.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Branches of a mask: the runs of set neighbours in clockwise order (the
// crossing number, its 0->1 transitions), so a 4-neighbour and the diagonal
// next to it are one branch while two 4-neighbours with an empty diagonal
// between them are two.
constexpr int branches_of(int m) {
  int n = 0;
  for (int k = 0; k < 8; ++k) n += !(m >> k & 1) && (m >> ((k + 1) & 7) & 1);
  return n;
}

// The 8-connectivity number: the background runs of the ring that touch a
// 4-neighbour. The pixel is simple (its removal leaves its neighbours one
// 8-connected piece and opens no hole) exactly when it is 1.
constexpr int connectivity_of(int m) {
  int n = 0;
  for (int k = 0; k < 8; k += 2) {
    const bool a = !(m >> k & 1), b = !(m >> (k + 1) & 1), c = !(m >> ((k + 2) & 7) & 1);
    n += a && !(b && c);
  }
  return n;
}

// A step corner: of its 4-neighbours exactly one horizontal and one vertical
// are set (the corner of an L, as at each step of a 4-connected staircase),
// and it is simple. A chain end or a pixel of an 8-connected line never is;
// a pixel with three 4-neighbours is left to the junction test.
constexpr bool corner_of(int m) {
  const int e = m & 1, s = m >> 2 & 1, w = m >> 4 & 1, n = m >> 6 & 1;
  return e + w == 1 && s + n == 1 && connectivity_of(m) == 1;
}

// What a pixel is, from its 3 x 3 neighbourhood given as three row triples
// (bit 0 the left pixel, bit 1 the middle, bit 2 the right) of the rows
// above, at and below it: index = above | at << 3 | below << 6.
enum : unsigned char { kCorner = 1, kJunction = 2, kEnd = 4, kIsolated = 8 };

// The neighbour mask (bit k for neighbour k) of window index i.
constexpr int mask_of_window(int i) {
  const int a = i & 7, p = i >> 3 & 7, b = i >> 6 & 7;
  return (p >> 2 & 1) | (b >> 2 & 1) << 1 | (b >> 1 & 1) << 2 | (b & 1) << 3 | (p & 1) << 4 | (a & 1) << 5 |
         (a >> 1 & 1) << 6 | (a >> 2 & 1) << 7;
}

// The kinds of the 512 windows, and the branches of the 256 masks.
struct WindowTable {
  unsigned char kind[512];
  unsigned char branches[256];
  constexpr WindowTable() : kind(), branches() {
    for (int m = 0; m < 256; ++m) branches[m] = static_cast<unsigned char>(branches_of(m));
    for (int i = 0; i < 512; ++i) {
      const int m = mask_of_window(i), n = __builtin_popcount(m);
      if (!(i >> 4 & 1)) continue;  // the pixel itself is off
      kind[i] = static_cast<unsigned char>((corner_of(m) ? kCorner : 0) | (branches_of(m) >= 3 ? kJunction : 0) |
                                           (n == 1 ? kEnd : 0) | (n == 0 ? kIsolated : 0));
    }
  }
};
constexpr WindowTable kTable;

// The edge pixels of one plane with a border of one empty pixel on every
// side, so that every pixel of the plane has 8 neighbours in the buffer:
// 0 is off, 1 on, 2 on and already traced.
class Chains {
 public:
  Chains(const double* plane, int w, int h)
      : w_(w), h_(h), stride_(static_cast<size_t>(w) + 2), on_(stride_ * (static_cast<size_t>(h) + 2), 0) {
    for (int k = 0; k < 8; ++k) off_[k] = kDy[k] * static_cast<std::ptrdiff_t>(stride_) + kDx[k];
    // An edge pixel is any value above 0 (NaN is not).
    for (int y = 0; y < h; ++y) {
      const double* src = plane + static_cast<size_t>(y) * w;
      unsigned char* row = &on_[at(0, y)];
      for (int x = 0; x < w; ++x) row[x] = src[x] > 0.0;
    }
  }

  // Step corners first, in one raster pass that removes each one at once: a
  // pixel is judged on its neighbours as the pass has left them, so of the
  // two corner pixels of a step only the first one met goes and the chain
  // stays 8-connected. Each pixel is judged once, and the result depends on
  // the image alone.
  // Then the junctions, the pixels where three or more branches meet, all
  // judged on the image without corners and removed together. Arms that met
  // at a 4-connected junction still touch diagonally once its centre is
  // gone, so the neighbours of each removed junction are judged again, and
  // those that have become junctions go too (in the order of the first
  // ones, depth first): each pixel goes at most once.
  // Last the points left without any neighbour.
  void clean() {
    std::vector<unsigned char> ring(3 * stride_);  // row triples
    unsigned char *above = ring.data(), *at_row = above + stride_, *below = at_row + stride_;
    // Corners: the row above as the pass left it, this row as it goes.
    triples(0, below);
    for (int y = 0; y < h_; ++y) {
      triples(y - 1, above);
      std::swap(at_row, below);
      triples(y + 1, below);
      unsigned char* p = &on_[at(0, y)];
      // Both answers, with the left neighbour and without, are looked up
      // before the pixel on the left is judged, so that only a selection
      // waits for it (edge maps can be dense and random).
      unsigned char left_gone = 0;
      int last = -1;
      each_on(p, [&](int x) {
        const unsigned window = above[x] | at_row[x] << 3 | below[x] << 6;
        const unsigned char with = kTable.kind[window] & kCorner, without = kTable.kind[window & ~8u] & kCorner;
        left_gone = left_gone && last == x - 1 ? without : with;
        p[x] &= static_cast<unsigned char>(!left_gone);
        last = x;
      });
    }
    std::vector<size_t> junctions, pending;
    each_pixel(kJunction, [&](int x, int y) { junctions.push_back(at(x, y)); });
    for (size_t i : junctions) on_[i] = 0;
    for (size_t i : junctions)
      for (pending.assign(1, i); !pending.empty();) {
        const size_t j = pending.back();
        pending.pop_back();
        for (int k = 0; k < 8; ++k) {
          const size_t n = j + off_[k];
          if (on_[n] && kTable.branches[mask(&on_[n])] >= 3) on_[n] = 0, pending.push_back(n);
        }
      }
    each_pixel(kIsolated, [&](int x, int y) { on_[at(x, y)] = 0; });
  }

  // Every chain once: the open ones from one of their two ends, then the
  // closed loops that remain, each with its first point repeated at its end.
  template <class F>
  void trace(F emit) {
    std::vector<Point> chain;
    // The chain through (x, y) if it is on and not traced yet, followed from
    // there. Tracing marks pixels 2 and leaves which are on as they were, so
    // the chain ends can be judged as the pass goes.
    auto from = [&](int x, int y, bool open) {
      if (on_[at(x, y)] != 1) return;
      chain.clear();
      Point p{x, y};
      for (size_t i = at(x, y);;) {
        chain.push_back(p);
        on_[i] = 2;
        const int next = untraced(&on_[i]);  // the first one clockwise from the east
        if (next == 0) break;
        const int k = __builtin_ctz(static_cast<unsigned>(next));
        i += off_[k], p = {p.x + kDx[k], p.y + kDy[k]};
      }
      const bool closed = !open && std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1;
      if (closed) chain.push_back(chain.front());
      emit(chain, closed);
    };
    each_pixel(kEnd, [&](int x, int y) { from(x, y, true); });
    for (int y = 0; y < h_; ++y) {  // what is left untraced lies on loops
      const unsigned char *row = &on_[at(0, y)], *end = row + w_;
      for (const unsigned char* q = row; (q = static_cast<const unsigned char*>(std::memchr(q, 1, end - q)));)
        from(static_cast<int>(q++ - row), y, false);
    }
  }

 private:
  size_t at(int x, int y) const { return (static_cast<size_t>(y) + 1) * stride_ + static_cast<size_t>(x) + 1; }
  // The neighbour mask of p, bit k for neighbour k (kDx, kDy).
  int mask(const unsigned char* p) const {
    const unsigned char *a = p - stride_, *b = p + stride_;
    return (p[1] != 0) | (b[1] != 0) << 1 | (b[0] != 0) << 2 | (b[-1] != 0) << 3 | (p[-1] != 0) << 4 |
           (a[-1] != 0) << 5 | (a[0] != 0) << 6 | (a[1] != 0) << 7;
  }
  // The same for the neighbours that are on and not traced yet.
  int untraced(const unsigned char* p) const {
    const unsigned char *a = p - stride_, *b = p + stride_;
    return (p[1] == 1) | (b[1] == 1) << 1 | (b[0] == 1) << 2 | (b[-1] == 1) << 3 | (p[-1] == 1) << 4 |
           (a[-1] == 1) << 5 | (a[0] == 1) << 6 | (a[1] == 1) << 7;
  }
  // The triples of row y (bit 0 left, 1 middle, 2 right; on is any value
  // but 0) for x = 0 .. w - 1 into t[0 ..]; zeros for a row outside.
  void triples(int y, unsigned char* t) const {
    if (y < 0 || y >= h_) return std::fill(t, t + stride_, 0);
    const unsigned char* r = &on_[at(0, y)];
    for (int x = 0; x < w_; ++x)
      t[x] = static_cast<unsigned char>((r[x - 1] != 0) | (r[x] != 0) << 1 | (r[x + 1] != 0) << 2);
    t[w_] = t[w_ + 1] = 0;
  }
  // Calls f(x) in order for every x of a row with many pixels on, and for
  // the x of the pixels on (others may come too) in a row with few, passing
  // over zero bytes eight at a time: most of a sparse edge map is empty, and
  // in a dense one a branch on each pixel would mostly be mispredicted.
  template <class F>
  void each_on(const unsigned char* row, F f) const {
    int on = 0;
    for (int x = 0; x < w_; ++x) on += row[x] != 0;
    if (on > w_ / 16) {
      for (int x = 0; x < w_; ++x) f(x);
      return;
    }
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte of a word is its lowest");
    int x = 0;
    for (uint64_t word; x + 8 <= w_; x += 8) {
      std::memcpy(&word, row + x, sizeof word);
      for (; word; word &= word - 1) f(x + (__builtin_ctzll(word) >> 3));
    }
    for (; x < w_; ++x)
      if (row[x]) f(x);
  }
  // Calls f(x, y) in raster order for each pixel whose window is of the
  // kind, judging all of them on the plane as it stands before the first call
  // of its row (f may change rows above and the pixels it is called for).
  template <class F>
  void each_pixel(unsigned char kind, F f) {
    std::vector<unsigned char> ring(3 * stride_);
    unsigned char *above = ring.data(), *at_row = above + stride_, *below = at_row + stride_;
    triples(-1, above);
    triples(0, at_row);
    for (int y = 0; y < h_; ++y) {
      triples(y + 1, below);
      const unsigned char* row = &on_[at(0, y)];
      each_on(row, [&](int x) {
        if (kTable.kind[above[x] | at_row[x] << 3 | below[x] << 6] & kind) f(x, y);
      });
      std::swap(above, at_row);
      std::swap(at_row, below);
    }
  }

  int w_, h_;
  size_t stride_;
  std::ptrdiff_t off_[8];
  std::vector<unsigned char> on_;
};

// Appends to vertices the polyline vertices of chain[a..b] after chain[a]:
// the piece is split at its point farthest from the chord while that point
// lies beyond the tolerance. Distances are compared as the whole numbers
// |chord x (p - chain[a])|, the distance times the chord's length (the
// squared distance from chain[a] where the chord has none).
void split(const std::vector<Point>& chain, size_t a, size_t b, std::vector<size_t>& vertices) {
  const Point pa = chain[a], pb = chain[b];
  const int64_t dx = pb.x - pa.x, dy = pb.y - pa.y, len2 = dx * dx + dy * dy;
  size_t far = a;
  int64_t worst = 0;
  for (size_t i = a + 1; i < b; ++i) {
    const int64_t ux = chain[i].x - pa.x, uy = chain[i].y - pa.y;
    const int64_t d = len2 ? std::llabs(dx * uy - dy * ux) : ux * ux + uy * uy;
    if (d > worst) worst = d, far = i;
  }
  const double limit = len2 ? kFitTolerance * std::sqrt(static_cast<double>(len2)) : kFitTolerance * kFitTolerance;
  if (static_cast<double>(worst) > limit) {
    split(chain, a, far, vertices);
    split(chain, far, b, vertices);
  } else {
    vertices.push_back(b);
  }
}

void draw_segment(double* plane, int w, Point a, Point b) {
  const long long dx = b.x - a.x, dy = b.y - a.y;
  const long long len = std::max(std::llabs(dx), std::llabs(dy));
  if (len == 0) {
    plane[static_cast<size_t>(a.y) * w + a.x] = kWhite;
    return;
  }
  const bool along_x = std::llabs(dx) >= std::llabs(dy);
  const long long step = (along_x ? dx : dy) < 0 ? -1 : 1;
  MinorSteps minor(along_x ? a.y : a.x, along_x ? dy : dx, len);
  for (long long i = 0, major = along_x ? a.x : a.y; i <= len; ++i, major += step) {
    const long long m = minor.next(), x = along_x ? major : m, y = along_x ? m : major;
    plane[static_cast<size_t>(y) * w + x] = kWhite;
  }
}

}  // namespace
}  // namespace zel

using namespace zel;

// Every plane on its own. A closed loop is first split at its point farthest
// from where its trace starts, so that both halves have a chord.
ZEL_API void LineFittingFun(const CImg<double>& in, CImg<double>& out) {
  assign_checked(out, in.width(), in.height(), in.depth(), in.spectrum());
  out.fill(0.0);
  const int w = in.width(), h = in.height();
  std::vector<size_t> vertices;
  for_each_plane_pair(in, out, [&](const double* src, double* dst) {
    Chains chains(src, w, h);
    chains.clean();
    chains.trace([&](const std::vector<Point>& chain, bool closed) {
      const size_t last = chain.size() - 1;
      vertices.assign(1, 0);
      size_t far = 0;
      if (closed) {
        int64_t best = -1;  // squared distance from the start
        for (size_t i = 1; i < last; ++i) {
          const int64_t ux = chain[i].x - chain[0].x, uy = chain[i].y - chain[0].y;
          if (ux * ux + uy * uy > best) best = ux * ux + uy * uy, far = i;
        }
        split(chain, 0, far, vertices);
      }
      split(chain, far, last, vertices);
      for (size_t k = 0; k + 1 < vertices.size(); ++k)
        draw_segment(dst, w, chain[vertices[k]], chain[vertices[k + 1]]);
    });
  });
}
