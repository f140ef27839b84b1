// Command rows: grey and binary morphology, skeletons and distances, thinning
// and skeleton features.
#include "commands.h"
#include "dll.h"

namespace zel {

// Dilation, Erosion, BeucherGrad, Close, Open, TopHat and Valley are marked Transposed, and each
// calls plain_unless_ordered first, because in their comparisons a NaN or a negative zero can
// change the result by where it sits. The NxN forms take a ConvArray input, are read in plain
// layout and fill a new slot-0 image. HitAndMiss takes two arrays, array(1) and then array(2).
std::vector<Command> morphology_rows() {
  using A = const Args&;
  using R = Results&;
  // ReconByDil reads its first and second image inputs and fills slots 0 and 1. DOLPS takes its
  // input with take_image, which moves the image instead of copying it, so the call is free to
  // change it.
  return {
      // Grey and binary morphology
      {"RemIso", "I", [](A a, R r) { RemIsoFun(a.image(1), r.image(0)); }},
      {"DBLT", "INN", [](A a, R r) {
         // DBLT writes over its input as slot 0 and fills slots 1 and 2, so all three result slots
         // hold images.
         CImg<double>& im = over_input(a, r);
         // Its two number inputs are truncated toward zero; for example, 3.7 becomes 3.
         DBLTFun(im, im, r.image(1), r.image(2), a.integer(1), a.integer(2));
       }},
      {"Dilation", "IN", [](A a, R r) {
         // This call comes before the image is taken. If a transposed read holds a NaN or a
         // negative zero, the image is turned back to plain layout and the result is written
         // plain.
         a.plain_unless_ordered();
         CImg<double>& im = over_input(a, r);
         // Its one number input reaches the operation truncated toward zero and saturated to the
         // int range.
         DilationFun(im, im, a.integer(1));
       }, QuarterTurn::Transposed},
      {"DilationNxN", "IA", [](A a, R r) { DilationNxNFun(a.image(1), r.image(0), a.array(1)); }},
      {"Erosion", "IN", [](A a, R r) {
         // The order is the same as in Dilation: plain_unless_ordered must run before over_input.
         a.plain_unless_ordered();
         CImg<double>& im = over_input(a, r);
         ErosionFun(im, im, a.integer(1));
       }, QuarterTurn::Transposed},
      {"ErosionNxN", "IA", [](A a, R r) { ErosionNxNFun(a.image(1), r.image(0), a.array(1)); }},
      {"BeucherGrad", "IN", [](A a, R r) { a.plain_unless_ordered(); BeucherGradientFun(a.image(1), r.image_like_input(0, a), a.integer(1)); }, QuarterTurn::Transposed},
      {"Close", "IN", [](A a, R r) { a.plain_unless_ordered(); CloseFun(a.image(1), r.image_like_input(0, a), a.integer(1)); }, QuarterTurn::Transposed},
      {"CloseNxN", "IA", [](A a, R r) { CloseNxNFun(a.image(1), r.image(0), a.array(1)); }},
      {"Open", "IN", [](A a, R r) { a.plain_unless_ordered(); OpenFun(a.image(1), r.image_like_input(0, a), a.integer(1)); }, QuarterTurn::Transposed},
      {"OpenNxN", "IA", [](A a, R r) { OpenNxNFun(a.image(1), r.image(0), a.array(1)); }},
      {"HitAndMiss", "IAA", [](A a, R r) { HitAndMissFun(a.image(1), r.image(0), a.array(1), a.array(2)); }},
      {"TopHat", "IN", [](A a, R r) { a.plain_unless_ordered(); MorphTopHatFun(a.image(1), r.image_like_input(0, a), a.integer(1)); }, QuarterTurn::Transposed},
      {"Valley", "IN", [](A a, R r) { a.plain_unless_ordered(); MorphValleyFun(a.image(1), r.image_like_input(0, a), a.integer(1)); }, QuarterTurn::Transposed},
      {"ReconByDil", "IIN", [](A a, R r) { ReconByDilationFun(a.image(1), a.image(2), r.image(0), r.image(1), a.integer(1)); }},

      // Skeletons and distances
      {"MedialAxis", "I", [](A a, R r) { MedialAxisFun(a.image(1), r.image(0)); }},
      {"L2RDistance", "I", [](A a, R r) { L2RDistTransformFun(a.image(1), r.image(0)); }},
      {"R2LDistance", "I", [](A a, R r) { R2LDistTransformFun(a.image(1), r.image(0)); }},
      {"T2BDistance", "I", [](A a, R r) { T2BDistTransformFun(a.image(1), r.image(0)); }},
      {"B2TDistance", "I", [](A a, R r) { B2TDistTransformFun(a.image(1), r.image(0)); }},
      {"3x3Distance", "I", [](A a, R r) { DistanceTransform3x3Fun(a.image(1), r.image(0)); }},
      {"5x5Distance", "I", [](A a, R r) { DistanceTransform5x5Fun(a.image(1), r.image(0)); }},
      {"GFTransform", "I", [](A a, R r) { GFTransformFun(a.image(1), r.image(0)); }},

      // Thinning and skeleton features
      // DOLPSFun leaves the third low-pass in its input; the runner hands it
      // the input image itself, which nothing reads afterwards.
      {"DOLPS", "I", [](A a, R r) { CImg<double> in = a.take_image(1); DOLPSFun(in, r.image(0)); }},
      {"BinaryBorder", "I", [](A a, R r) { BinaryBorderFun(a.image(1), r.image(0)); }},
      {"CornerPoint", "I", [](A a, R r) { CornerPointDetectorFun(a.image(1), r.image(0)); }},
      {"ThinImg", "IN", [](A a, R r) { ThinImgFun(a.image(1), r.image(0), a.integer(1)); }},
      {"FullThin", "I", [](A a, R r) { FullThinFun(a.image(1), r.image(0)); }},
      {"Junctions", "I", [](A a, R r) { JunctionDetectorFun(a.image(1), r.image(0)); }},
      {"LimbEnds", "I", [](A a, R r) { LimbEndDetectorFun(a.image(1), r.image(0)); }},
      {"Junctions8", "I", [](A a, R r) { Junction8DetectorFun(a.image(1), r.image(0)); }},
  };
}

}  // namespace zel
