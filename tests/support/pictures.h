// Pictures drawn as text for the library's tests.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace zel_test {

// A one-channel picture from rows of '#' (255) and anything else (0), the
// same in each of `depth` slices.
inline CImg<double> picture(const std::vector<std::string>& rows, int depth = 1) {
  CImg<double> img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), depth, 1, 0.0);
  cimg_forXYZ(img, x, y, z) img(x, y, z) = rows[y][x] == '#' ? 255.0 : 0.0;
  return img;
}

}  // namespace zel_test
