// Command rows: the threshold-selecting segmentations.
#include "commands.h"
#include "dll.h"

namespace zel {

// The seven rows marked Transposed each pass one image as both input and output, so their
// segmentation replaces the input's samples in place.
std::vector<Command> segmentation_rows() {
  using A = const Args&;
  using R = Results&;
  // ModNiblackSeg, PalumboSeg and SauvolaSeg are not marked Transposed and do not write over their
  // input. They read the plain layout and fill a separate slot-0 image.
  return {
      {"KapurSeg", "I", [](A a, R r) { auto& im = over_input(a, r); KapurSegmentationFun(im, im); }, QuarterTurn::Transposed},
      {"KittlerSeg", "I", [](A a, R r) { auto& im = over_input(a, r); KittlerSegmentationFun(im, im); }, QuarterTurn::Transposed},
      {"LloydSeg", "I", [](A a, R r) { auto& im = over_input(a, r); LloydSegmentationFun(im, im); }, QuarterTurn::Transposed},
      {"ModNiblackSeg", "I", [](A a, R r) { ModifiedNiblackSegmentationFun(a.image(1), r.image(0)); }},
      {"OtsuSeg", "I", [](A a, R r) { auto& im = over_input(a, r); OtsuSegmentationFun(im, im); }, QuarterTurn::Transposed},
      {"PalumboSeg", "I", [](A a, R r) { PalumboSegmentationFun(a.image(1), r.image(0)); }},
      {"RiddlerSeg", "I", [](A a, R r) { auto& im = over_input(a, r); RiddlerSegmentationFun(im, im); }, QuarterTurn::Transposed},
      {"SauvolaSeg", "I", [](A a, R r) { SauvolaSegmentationFun(a.image(1), r.image(0)); }},
      {"TsaiSeg", "I", [](A a, R r) { auto& im = over_input(a, r); TsaiSegmentationFun(im, im); }, QuarterTurn::Transposed},
      {"YanniSeg", "I", [](A a, R r) { auto& im = over_input(a, r); YanniSegmentationFun(im, im); }, QuarterTurn::Transposed},
  };
}

}  // namespace zel
