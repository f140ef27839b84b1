// Command rows: smoothing and neighbourhood filters, edge and feature detectors.
#include "commands.h"
#include "dll.h"

namespace zel {

// The number arguments mix kinds. AdaptSmooth truncates its first number and passes the second and
// third as doubles. Diffusion passes its first number as a double and truncates its second. Canny
// takes a double followed by two truncated numbers.
std::vector<Command> filter_rows() {
  using A = const Args&;
  using R = Results&;
  // Rows marked Transposed may read their image in the file's transposed order. The
  // comparison-based rows call plain_unless_ordered before they take any image or result, because
  // that call can turn a transposed first image back into plain layout.
  return {
      // Smoothing and neighbourhood filters
      {"AdaptSmooth", "INNN", [](A a, R r) { AdaptiveSmoothFun(a.image(1), r.image(0), a.integer(1), a.number(2), a.number(3)); }},
      {"Convolution", "IA", [](A a, R r) { ConvolutionFun(a.image(1), r.image(0), a.array(1)); }},
      {"Diffusion", "INN", [](A a, R r) { DiffusionFun(a.image(1), r.image(0), a.number(1), a.integer(2)); }},
      {"Gauss", "IN", [](A a, R r) {
         // Gauss is read in plain layout, and its result is written over its input.
         CImg<double>& im = over_input(a, r);
         GaussFun(im, im, a.number(1));
       }},
      {"LINFilter", "I", [](A a, R r) {
         // This call must come before over_input takes the image. If a transposed read holds a NaN
         // or a negative zero, it is turned back to plain layout here, and the result is then
         // written plain.
         a.plain_unless_ordered();
         CImg<double>& im = over_input(a, r);
         LargestIntensityNeighbourFun(im, im);
       }, QuarterTurn::Transposed},
      {"LowPass", "I", [](A a, R r) { LowPassFun(a.image(1), r.image(0)); }},
      {"Median", "I", [](A a, R r) {
         a.plain_unless_ordered();
         CImg<double>& im = over_input(a, r);
         MedianFun(im, im);
       }, QuarterTurn::Transposed},
      {"Midpoint", "I", [](A a, R r) { a.plain_unless_ordered(); MidpointFun(a.image(1), r.image_like_input(0, a)); }, QuarterTurn::Transposed},
      {"RAFilter", "IN", [](A a, R r) { RectangularAverageFilterFun(a.image(1), r.image(0), a.integer(1)); }},
      {"Sharpen", "I", [](A a, R r) { SharpenFun(a.image(1), r.image(0)); }},
      {"SINFilter", "I", [](A a, R r) {
         a.plain_unless_ordered();
         CImg<double>& im = over_input(a, r);
         SmallestIntensityNeighbourFun(im, im);
       }, QuarterTurn::Transposed},
      {"ZeroCross", "I", [](A a, R r) { ZeroCrossingsDetectorFun(a.image(1), r.image_like_input(0, a)); }, QuarterTurn::Transposed},

      // Edges and features
      {"Canny", "INNN", [](A a, R r) {
         // Canny's second output fills slot 1, next to the overwritten input in slot 0.
         CImg<double>& im = over_input(a, r);
         CannyFun(im, im, r.image(1), a.number(1), a.integer(2), a.integer(3));
       }},
      {"FreiChen", "I", [](A a, R r) { a.plain_unless_ordered(); FreiChenFun(a.image(1), r.image_like_input(0, a)); }, QuarterTurn::Transposed},
      {"IntensGradDir", "I", [](A a, R r) { IntensityGradientDirectionFun(a.image(1), r.image(0)); }},
      {"Laplacian", "IN", [](A a, R r) { LaplacianFun(a.image(1), r.image(0), a.integer(1)); }},
      {"NonMaxima", "I", [](A a, R r) { NonMaximaFun(a.image(1), r.image(0)); }},
      {"Prewitt", "I", [](A a, R r) { a.plain_unless_ordered(); PrewittFun(a.image(1), r.image_like_input(0, a)); }, QuarterTurn::Transposed},
      {"Roberts", "I", [](A a, R r) { a.plain_unless_ordered(); RobertsFun(a.image(1), r.image_like_input(0, a)); }, QuarterTurn::Transposed},
      {"Sobel", "I", [](A a, R r) {
         a.plain_unless_ordered();
         CImg<double>& im = over_input(a, r);
         SobelFun(im, im);
       }, QuarterTurn::Transposed},
      {"Susan", "INN", [](A a, R r) { SusanDetectorFun(a.image(1), r.image(0), a.integer(1), a.integer(2)); }},
  };
}

}  // namespace zel
