// The 3x3 window engine that the neighbourhood operations share: the loops
// over planes and rows, the border rules and the writing of a result over
// its own input are written once here, so that an operation is the few lines
// that combine one window.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "border.h"
#include "helpers.h"
#include "parallel.h"

namespace zel {

// The prepared rows of window3x3 are the input rows themselves.
struct InputRows {};

// Sizes out like in and fills every plane row by row. For every computed row
// y the operation's rows y - 1, y and y + 1 are at mid - stride, mid and mid
// + stride, and emit(mid, stride, o, y) writes the w results of row y to o.
//
// A row is "prepared" before emit sees it: with InputRows it is the input
// row (read in place where possible), otherwise prep(row, slot) writes the
// prepared form of an input row (w values) to slot. `margin` columns on
// either side of a prepared row are filled by the padding rule (ZeroPadded,
// RepeatEdge), for an operation that reads beyond the ends of a row.
//
// Border rules: LeaveZero and CopyInput compute rows 1 .. h - 2 and emit need
// only write o[1] .. o[w - 2], the engine writes the frame; ZeroPadded and
// RepeatEdge compute every row and emit writes all of o, the rows beyond the
// plane being a zero row or the edge row (prepared like any other).
//
// out may be in: the result then replaces the input band by band, each band
// of rows on a thread of its own keeping its prepared rows in a few slots and
// the two input rows beyond its ends (which its neighbours overwrite) copied
// before the bands start, so no copy of the plane is made. `work` is the cost
// of one pixel in sample operations (for the thread split); emit is called
// concurrently for distinct rows.
template <class Prep, class Emit>
void window3x3(const CImg<double>& in, CImg<double>& out, Border border, size_t margin, size_t work, Prep prep,
               Emit emit) {
  constexpr bool input_rows = std::is_same<Prep, InputRows>::value;
  const bool in_place = &in == &out;
  out.assign(in.width(), in.height(), in.depth(), in.spectrum());
  if (in.is_empty()) return;
  const size_t w = static_cast<size_t>(in.width()), h = static_cast<size_t>(in.height());
  const bool frame = leaves_frame(border);
  const size_t first = frame ? 1 : 0, last = frame ? h - 1 : h;  // computed rows [first, last)
  // Rows read straight from the input: never in place, and only where no
  // padding is read (frame rules, or interior rows without a margin).
  const bool direct = input_rows && !in_place && (frame || margin == 0);
  const size_t ps = w + 2 * margin;    // stride of the prepared slots
  constexpr size_t kSlots = 8;         // prepared rows per thread
  const std::vector<double> zero_row(w, 0.0);
  std::vector<double> halo;
  for (int c = 0; c < in.spectrum(); ++c)
    for (int z = 0; z < in.depth(); ++z) {
      const double* src = plane_at(in, z, c);
      double* dst = plane_at(out, z, c);
      if (frame && (w < 3 || h < 3)) {  // no pixel has its window inside
        if (!(in_place && border == Border::CopyInput)) write_frame(src, dst, w, h, {1, 1, 1, 1}, border);
        continue;
      }
      const size_t n = last - first, bands = static_cast<size_t>(parallel_threads(n, work * w * h));
      const auto band_start = [&](size_t b) { return first + part_start(n, bands, b); };
      // In place, the input rows just above and below each band are kept
      // aside: the neighbouring bands overwrite them.
      if (in_place) {
        halo.assign(2 * bands * w, 0.0);
        for (size_t b = 0; b < bands; ++b) {
          const size_t y0 = band_start(b), y1 = band_start(b + 1);
          if (y0 > 0) std::memcpy(halo.data() + 2 * b * w, src + (y0 - 1) * w, w * sizeof(double));
          if (y1 < h) std::memcpy(halo.data() + (2 * b + 1) * w, src + y1 * w, w * sizeof(double));
        }
      }
      parallel_ranges(bands, work * w * h, [&](size_t b0, size_t b1) {
        std::vector<double> slots(kSlots * ps);
        for (size_t b = b0; b < b1; ++b) {
          const size_t y0 = band_start(b), y1 = band_start(b + 1);
          // The input row i (-1 .. h) as the band may read it now.
          const auto input_row = [&](ptrdiff_t i) -> const double* {
            if (i < 0) return border == Border::RepeatEdge ? src : zero_row.data();
            if (static_cast<size_t>(i) >= h) return border == Border::RepeatEdge ? src + (h - 1) * w : zero_row.data();
            const size_t r = static_cast<size_t>(i);
            if (in_place && r < y0) return halo.data() + 2 * b * w;
            if (in_place && r >= y1) return halo.data() + (2 * b + 1) * w;
            return src + r * w;
          };
          // Slot k holds prepared row top + k for k < count.
          ptrdiff_t top = 0;
          size_t count = 0;
          const auto window = [&](ptrdiff_t y) -> double* {
            if (count == 0 || y - 1 < top || top + static_cast<ptrdiff_t>(count) < y - 1) top = y - 1, count = 0;
            if (static_cast<size_t>(y + 1 - top) >= kSlots) {  // full: the rows still needed to the front
              const size_t keep = static_cast<size_t>(top + static_cast<ptrdiff_t>(count) - (y - 1));
              std::memmove(slots.data(), slots.data() + static_cast<size_t>(y - 1 - top) * ps, keep * ps * sizeof(double));
              top = y - 1, count = keep;
            }
            for (; top + static_cast<ptrdiff_t>(count) <= y + 1; ++count) {
              double* s = slots.data() + count * ps + margin;
              const double* row = input_row(top + static_cast<ptrdiff_t>(count));
              if constexpr (input_rows) std::memcpy(s, row, w * sizeof(double));
              else prep(row, s);
              if (margin > 0 && !frame) pad_row(s, w, margin, border);
            }
            return slots.data() + static_cast<size_t>(y - top) * ps + margin;
          };
          for (size_t y = y0; y < y1; ++y) {
            double* o = dst + y * w;
            const bool from_input = direct && y > 0 && y + 1 < h;
            const double* mid = from_input ? src + y * w : window(static_cast<ptrdiff_t>(y));
            emit(mid, static_cast<ptrdiff_t>(from_input ? w : ps), o, y);
            if (frame) {
              o[0] = border == Border::CopyInput ? mid[0] : 0.0;
              o[w - 1] = border == Border::CopyInput ? mid[w - 1] : 0.0;
            }
          }
        }
      });
      // The top and bottom rows of a frame, once no band reads them.
      if (frame && !(in_place && border == Border::CopyInput))
        for (size_t y : {size_t{0}, h - 1}) write_frame(src + y * w, dst + y * w, w, 1, {1, 0, 0, 0}, border);
    }
}

// Sizes out like in and sets every computed pixel of every slice and channel
// to f(c, stride), where c points at the pixel in a plane whose rows are
// stride apart, so that c[-stride - 1] .. c[stride + 1] is its window; the
// border rule b says which pixels are computed and what the window sees
// beyond the plane (see window3x3, which also lets out be in). f may be
// called concurrently (for distinct pixels) and must not write shared state
// without synchronising.
template <class F>
void filter3x3(const CImg<double>& in, CImg<double>& out, Border border, F f) {
  const bool frame = leaves_frame(border);
  const size_t w = static_cast<size_t>(in.width());
  window3x3(in, out, border, frame ? 0 : 1, 9, InputRows{}, [&](const double* mid, ptrdiff_t s, double* o, size_t) {
    if (frame)
      for (size_t x = 1; x + 1 < w; ++x) o[x] = f(mid + x, s);
    else
      for (size_t x = 0; x < w; ++x) o[x] = f(mid + x, s);
  });
}

}  // namespace zel
