// A program of another project, built against an installed zel: dll.h comes
// first and alone, so it must compile with only the package's flags. A filled
// box drawn by the library (which sizes the result it hands back) on a 4 x 3
// ramp, and the library's sum of the result, worked by hand: the ramp
// x + 10 y sums to 3 (0+1+2+3) + 4 * 10 (0+1+2) = 138; the box (1,0)..(2,1)
// replaces 1 + 2 + 11 + 12 = 26 by 4 x 100, giving 512.
#include <zel/dll.h>

#include <cstdio>

int main() {
  CImg<double> ramp(4, 3, 1, 1);
  cimg_forXY(ramp, x, y) ramp(x, y) = x + 10.0 * y;
  CImg<double> boxed;
  FillBoxFun(ramp, boxed, CoOrdinate(2, 1), CoOrdinate(1, 0), RGBTriplet(100, 0, 0));
  const double sum = GrayscalePixelSumFun(boxed);
  const bool ok = boxed.width() == 4 && boxed.height() == 3 && boxed.spectrum() == 1 && boxed(1, 1) == 100.0 &&
                  boxed(3, 1) == 13.0 && boxed(0, 2) == 20.0 && sum == 512.0 && GrayscalePixelSumFun(ramp) == 138.0;
  if (!ok) {
    std::fprintf(stderr, "consumer: %d x %d x %d, (1,1) = %g, (3,1) = %g, sum %g (want 4 x 3 x 1, 100, 13, 512)\n",
                 boxed.width(), boxed.height(), boxed.spectrum(), boxed(1, 1), boxed(3, 1), sum);
    return 1;
  }
  std::printf("%g\n", sum);
  return 0;
}
