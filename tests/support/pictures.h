// Pictures drawn as text for the tests: '#' is 255, '1' is 1 (the level a
// weighted element adds to the background), anything else ('.') is 0.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace zel_test {

// A one-channel picture from its rows, the same in each of `depth` slices.
inline CImg<double> picture(const std::vector<std::string>& rows, int depth = 1) {
  CImg<double> img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), depth, 1, 0.0);
  cimg_forXYZ(img, x, y, z) img(x, y, z) = rows[y][x] == '#' ? 255.0 : rows[y][x] == '1' ? 1.0 : 0.0;
  return img;
}

// The rows of a picture written on one line, separated by '/'.
inline std::vector<std::string> split_rows(const std::string& text) {
  std::vector<std::string> rows(1);
  for (char ch : text) {
    if (ch == '/') rows.emplace_back();
    else rows.back().push_back(ch);
  }
  return rows;
}

// Plane (z, c) of an image read back: '#' 255, '.' 0, a digit for the whole
// levels 1 to 9, '?' for any other value.
inline std::vector<std::string> text_rows(const CImg<double>& img, int z = 0, int c = 0) {
  std::vector<std::string> rows(img.height(), std::string(img.width(), '?'));
  cimg_forXY(img, x, y) {
    const double v = img(x, y, z, c);
    if (v == 255.0) rows[y][x] = '#';
    else if (v == 0.0) rows[y][x] = '.';
    else if (v >= 1 && v <= 9 && v == static_cast<int>(v)) rows[y][x] = static_cast<char>('0' + static_cast<int>(v));
  }
  return rows;
}

}  // namespace zel_test
