// Images built from value lists or drawn at random, compared bit for bit or
// NaN-aware, for the library's and the runner's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datatypes.h"
#include "image.h"

namespace zel_test {

// A w x h x d x c image holding `v` in memory order (row by row, then slice
// by slice, then channel by channel); cells past the end of `v` are left as
// allocated.
inline CImg<double> image_of(int w, int h, const std::vector<double>& v, int d = 1, int c = 1) {
  CImg<double> img(w, h, d, c);
  std::copy(v.begin(), v.end(), img.data());
  return img;
}
// One row of the values.
inline CImg<double> row_of(const std::vector<double>& v) { return image_of(static_cast<int>(v.size()), 1, v); }
// An image from rows of values, each channel c holding (c + 1) times them.
inline CImg<double> grid(const std::vector<std::vector<double>>& rows, int channels = 1) {
  CImg<double> img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 1, channels);
  cimg_forXYC(img, x, y, c) img(x, y, 0, c) = rows[y][x] * (c + 1);
  return img;
}
// The values of an image in memory order.
inline std::vector<double> values_of(const CImg<double>& img) { return std::vector<double>(img.begin(), img.end()); }

// What a one-input operation writes to a fresh output image.
template <class Op>
CImg<double> output_of(const Op& op, const CImg<double>& in) {
  CImg<double> out;
  op(in, out);
  return out;
}

// A rows x cols table whose cell [i][j] is value(i, j).
inline ConvArray table(int rows, int cols, const std::function<double(int, int)>& value) {
  ConvArray t;
  t.setSize(rows, cols);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) t.data[i][j] = value(i, j);
  return t;
}
// A rows x cols table of the values given row by row.
inline ConvArray table(int rows, int cols, const std::vector<double>& by_row) {
  return table(rows, cols, [&](int i, int j) { return by_row[static_cast<size_t>(i) * cols + j]; });
}
// A table from its rows.
inline ConvArray table(const std::vector<std::vector<double>>& rows) {
  return table(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()),
               [&](int i, int j) { return rows[i][j]; });
}

// Equal, both NaN, or within `rel` of `want` relative to 1 + |want|.
inline bool matches(double got, double want, double rel = 0.0) {
  return got == want || (std::isnan(got) && std::isnan(want)) || std::fabs(got - want) <= rel * (1.0 + std::fabs(want));
}
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// The same sizes and the same bits in every cell (so NaN equals NaN and 0 differs from -0).
inline bool same_bits(const CImg<double>& a, const CImg<double>& b) {
  return a.is_sameXYZC(b) && (a.is_empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Values drawn uniformly from [lo, hi) in memory order by a generator seeded with `seed`.
inline CImg<double> uniform_image(int w, int h, int d, int c, unsigned seed, double lo, double hi) {
  CImg<double> img(w, h, d, c);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  for (double& v : img) v = u(rng);
  return img;
}

// 5 x 5 x 4, v = x^2 + 2 y^2 + 3 z^2: increasing along every axis, its
// second differences 2, 4 and 6.
inline CImg<double> quadratic_volume() {
  CImg<double> v(5, 5, 4, 1);
  cimg_forXYZ(v, x, y, z) v(x, y, z) = x * x + 2.0 * y * y + 3.0 * z * z;
  return v;
}

// Whole levels below `levels` without symmetry in x, y, slices or channels.
inline CImg<double> asymmetric_image(int w, int h, int d, int c, int levels = 256) {
  CImg<double> img(w, h, d, c);
  cimg_forXYZC(img, x, y, z, k) img(x, y, z, k) = (x * 37 + y * 91 + z * 53 + k * 29 + x * y * 13) % levels;
  return img;
}

// 255 with probability `white`, otherwise 0, drawn in memory order.
inline CImg<double> random_binary(int w, int h, double white, unsigned seed, int d = 1, int c = 1) {
  CImg<double> img(w, h, d, c);
  std::mt19937 rng(seed);
  std::bernoulli_distribution on(white);
  for (double& v : img) v = on(rng) ? 255.0 : 0.0;
  return img;
}

// Grey levels with fractions, negatives, values beyond 255, whole levels
// (every fifth cell), infinities and NaN, over several slices and channels.
inline CImg<double> awkward_image(int w, int h, int d, int c, unsigned seed) {
  CImg<double> img = uniform_image(w, h, d, c, seed, -20.0, 300.0);
  for (size_t i = 0; i < img.size(); i += 5) img[i] = std::floor(img[i]);
  img[3] = std::numeric_limits<double>::quiet_NaN();
  img[7] = std::numeric_limits<double>::infinity();
  img[11] = -std::numeric_limits<double>::infinity();
  img[13] = 1.0;
  return img;
}

// Expects `op` on the whole of `in` to give, slice by slice and channel by
// channel, what it gives on that plane alone.
inline void expect_planes_independent(const std::function<void(const CImg<double>&, CImg<double>&)>& op,
                                      const CImg<double>& in, const std::string& name) {
  CImg<double> out;
  op(in, out);
  ASSERT_TRUE(out.is_sameXYZC(in)) << name;
  for (int c = 0; c < in.spectrum(); ++c)
    for (int z = 0; z < in.depth(); ++z) {
      CImg<double> one;
      op(in.get_shared_slice(z, c), one);
      EXPECT_EQ(one, out.get_shared_slice(z, c)) << name << " z" << z << " c" << c;
    }
}

}  // namespace zel_test
