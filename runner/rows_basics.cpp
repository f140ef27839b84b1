// Command rows: image information and pixels, pixel editing and drawing, and geometry.
#include "commands.h"
#include "dll.h"

namespace zel {

// Returns the rows as a new vector on each call. A row's input letters are matched to argv from
// left to right, and each accessor counts within its own kind. For example, "ICCKN" for DrawBox
// means the image, two coordinates, the colour and one number, so integer(1) there is the fifth
// argument. Rows without a QuarterTurn read their first image in plain layout and use coord.
// RemovePixel and SetPixel are marked Transposed and use position, which swaps x and y to match
// the image as read.
std::vector<Command> basics_rows() {
  using A = const Args&;
  using R = Results&;
  // The size queries use the "S" kind because they need only the image's sizes. Each drawing and
  // editing row passes one image to its operation as both input and output, so the result is
  // written over the input. Point2Cross and Point2Square instead fill a separate slot-0 image,
  // which is written back transposed when their input was read transposed. The two quarter-turn
  // rows call no operation.
  return {
      // Information and pixels
      {"GetWidth", "S", [](A a, R r) { r.number(GetWidthFun(a.image(1))); }},
      {"GetHeight", "S", [](A a, R r) { r.number(GetHeightFun(a.image(1))); }},
      {"GetChannels", "S", [](A a, R r) { r.number(GetChannelsFun(a.image(1))); }},
      {"GetPixel", "IC", [](A a, R r) { r.colour(GetPixelFun(a.image(1), a.coord(1))); }},
      {"FWP", "I", [](A a, R r) { r.coord(FirstWhitePixelFun(a.image(1))); }},
      {"GreyscalePixelSum", "I", [](A a, R r) { r.number(GrayscalePixelSumFun(a.image(1))); }},

      // Pixel editing and drawing
      // Image information, pixel editing, drawing and geometry
      {"DrawBox", "ICCKN", [](A a, R r) { auto& im = over_input(a, r); DrawBoxFun(im, im, a.coord(1), a.coord(2), a.colour(), a.integer(1)); }},
      {"DrawCircle", "ICNKN", [](A a, R r) { auto& im = over_input(a, r); DrawCircleFun(im, im, a.coord(1), a.integer(1), a.colour(), a.integer(2)); }},
      {"DrawLine", "ICCKN", [](A a, R r) { auto& im = over_input(a, r); DrawLineFun(im, im, a.coord(1), a.coord(2), a.colour(), a.integer(1)); }},
      {"FillBox", "ICCK", [](A a, R r) { auto& im = over_input(a, r); FillBoxFun(im, im, a.coord(1), a.coord(2), a.colour()); }},
      {"FillCircle", "ICNK", [](A a, R r) { auto& im = over_input(a, r); FillCircleFun(im, im, a.coord(1), a.integer(1), a.colour()); }},
      {"RemovePixel", "IC", [](A a, R r) { auto& im = over_input(a, r); RemovePixelFun(im, im, a.position(1)); }, QuarterTurn::Transposed},
      {"SetPixel", "ICK", [](A a, R r) { auto& im = over_input(a, r); SetPixelFun(im, im, a.position(1), a.colour()); }, QuarterTurn::Transposed},
      {"MaskImg", "IN", [](A a, R r) { auto& im = over_input(a, r); MaskImgFun(im, im, a.integer(1)); }, QuarterTurn::Transposed},
      {"Point2Cross", "I", [](A a, R r) { Point2CrossFun(a.image(1), r.image_like_input(0, a)); }, QuarterTurn::Transposed},
      {"Point2Square", "I", [](A a, R r) { Point2SquareFun(a.image(1), r.image_like_input(0, a)); }, QuarterTurn::Transposed},

      // Geometry
      {"DoubleSize", "I", [](A a, R r) { DoubleImgSizeFun(a.image(1), r.image(0)); }},
      {"HalveSize", "I", [](A a, R r) { HalveImgSizeFun(a.image(1), r.image(0)); }},
      {"RotateImg", "IN", [](A a, R r) { RotateImgFun(a.image(1), r.image(0), a.number(1)); }},
      // The quarter turns happen as the image is read (RotateMinus90ImgFun and
      // RotatePlus90ImgFun give the same pixels).
      {"Rotatem90", "I", [](A a, R r) { r.image_from(0, a, 1); }, QuarterTurn::Minus},
      {"Rotatep90", "I", [](A a, R r) { r.image_from(0, a, 1); }, QuarterTurn::Plus},
      {"ScaleImg", "INN", [](A a, R r) { ScaleImgFun(a.image(1), r.image(0), a.integer(1), a.integer(2)); }},
  };
}

}  // namespace zel
