// Opening and closing composed from the two primitive steps of one
// structuring element, for the 3x3 and the N x N elements alike. Each step
// must accept out == in: the second step
// writes over the first one's result, so no third image is held.
#pragma once

#include "../image.h"

namespace zel {

// Dilation, then erosion, by steps.dilate(in, out) and steps.erode(in, out).
template <class Steps>
void closing(const CImg<double>& in, CImg<double>& out, const Steps& steps) {
  steps.dilate(in, out);
  steps.erode(out, out);
}

// Erosion, then dilation.
template <class Steps>
void opening(const CImg<double>& in, CImg<double>& out, const Steps& steps) {
  steps.erode(in, out);
  steps.dilate(out, out);
}

}  // namespace zel
