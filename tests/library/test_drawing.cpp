/*
 * Checks the drawing operations by rendering one plane of the result as text and comparing it with
 * an expected picture. A table of cases runs through Apply, which maps an Op tag to one drawing
 * call with the fixed colour kRed; each picture must appear on both slices, and lines must come
 * out the same with their ends swapped. Further tests cover colour channels, point marks, empty
 * and tiny inputs under extreme integer arguments, and the stepped minor coordinate of a line
 * against its direct formula.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/draw_helpers.h"
#include "dll.h"

namespace {

// One plane as text: '#' where the value differs from base, rows joined by '|'.
std::string Plane(const CImg<double>& img, double base = 1.0, int z = 0, int c = 0) {
  std::string s;
  // The extra column x == width adds '|' after every row but the last, so a 6 x 5 plane gives five
  // groups of six characters.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x <= img.width(); ++x)
      s += x == img.width() ? (y + 1 < img.height() ? "|" : "") : (img(x, y, z, c) != base ? "#" : ".");
  return s;
}

// Every channel value differs from the base 1.0, so any drawn pixel shows as '#'.
const RGBTriplet kRed(9, 8, 7);
enum Op { kFillBox, kBox, kCircle, kDisc, kLine, kMask };
// a and b are points, r a radius or mask size, t a thickness; Apply passes only the fields its op
// uses, and plane is the expected first plane.
struct Case { Op op; CoOrdinate a, b; int r, t; const char* plane; };

// kMask reads r and no point; the other branches forward the call's void result.
void Apply(const Case& k, const CImg<double>& in, CImg<double>& out) {
  switch (k.op) {
    case kFillBox: return FillBoxFun(in, out, k.a, k.b, kRed);
    case kBox: return DrawBoxFun(in, out, k.a, k.b, kRed, k.t);
    case kCircle: return DrawCircleFun(in, out, k.a, k.r, kRed, k.t);
    case kDisc: return FillCircleFun(in, out, k.a, k.r, kRed);
    case kLine: return DrawLineFun(in, out, k.a, k.b, kRed, k.t);
    case kMask: return MaskImgFun(in, out, k.r);
  }
}

}  // namespace

TEST(Drawing, ShapesOnASmallImage) {
  // Radii of kBig + 2 and ends at plus or minus kBig put centres and ends far off the image, so
  // only the clipped part shows in the expected pictures.
  const int kBig = 2000000000;
  const Case cases[] = {
      {kFillBox, {3, 2}, {1, 0}, 0, 0, ".###..|.###..|.###..|......|......"},
      {kBox, {0, 0}, {4, 3}, 0, 1, "#####.|#...#.|#...#.|#####.|......"},
      // Sides grow by +k from p1 and -k from p2, here outwards from p1 and off the image at p2.
      {kBox, {4, 3}, {0, 0}, 0, 2, "######|#...##|#...##|######|#####."},
      {kBox, {1, 1}, {3, 3}, 0, INT_MAX, ".###..|######|######|######|.###.."},
      {kBox, {0, 0}, {4, 3}, 0, -1, "......|......|......|......|......"},
      // 1.5 <= d <= 2.5: squared distances 4 and 5.
      {kCircle, {2, 2}, {}, 2, 1, ".###..|#...#.|#...#.|#...#.|.###.."},
      {kCircle, {0, 0}, {}, 5, 0, ".....#|......|......|....#.|...#.."},  // d = 5 exactly
      {kCircle, {-kBig, 1}, {}, kBig + 2, 1, "..#...|..#...|..#...|..#...|..#..."},
      {kDisc, {0, 0}, {}, 2, 0, "###...|##....|#.....|......|......"},
      {kDisc, {0, 0}, {}, 0, 0, "#.....|......|......|......|......"},
      {kLine, {0, 0}, {4, 2}, 0, 1, "#.....|.##...|...##.|......|......"},
      {kLine, {0, 2}, {4, 0}, 0, 1, "....#.|..##..|##....|......|......"},  // halves to the larger row
      {kLine, {1, 0}, {2, 3}, 0, 1, ".#....|.#....|..#...|..#...|......"},
      {kLine, {0, 2}, {3, 2}, 0, 2, "......|####..|####..|......|......"},
      {kLine, {2, 0}, {3, 3}, 0, 3, ".###..|.###..|..###.|..###.|......"},
      {kLine, {2, 1}, {2, 3}, 0, 2, "......|.###..|.###..|.###..|......"},  // vertical: t/2 either side
      {kLine, {2, 1}, {2, 1}, 0, 3, "......|.###..|......|......|......"},
      {kLine, {0, 1}, {4, 1}, 0, -5, "......|#####.|......|......|......"},  // drawn as 1
      {kLine, {0, 1}, {4, 1}, 0, INT_MAX, "#####.|#####.|#####.|#####.|#####."},
      {kLine, {-kBig, 1}, {kBig, 1}, 0, 1, "......|######|......|......|......"},
      {kLine, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 0, 1, "#.....|.#....|..#...|...#..|....#."},
      {kMask, {}, {}, 2, 0, "######|######|##..##|######|######"},
      {kMask, {}, {}, INT_MAX, 0, "######|######|######|######|######"},
  };
  // Two slices, so each case is checked on slice 1 as well as slice 0.
  const CImg<double> in(6, 5, 2, 1, 1.0);
  CImg<double> out;
  for (const Case& k : cases) {
    Apply(k, in, out);
    EXPECT_EQ(Plane(out), k.plane) << k.op << " " << k.a.getX() << "," << k.a.getY() << " r=" << k.r << " t=" << k.t;
    EXPECT_EQ(Plane(out, 1.0, 1), k.plane) << "second slice";
    // Only lines are checked reversed; box order matters, as the t = 2 box case shows.
    if (k.op != kLine) continue;
    DrawLineFun(in, out, k.b, k.a, kRed, k.t);
    EXPECT_EQ(Plane(out), k.plane) << "reversed line";
  }
  // A long shallow line: row 0 while i / 199 < 0.5 (columns 0..99), then row 1.
  DrawLineFun(CImg<double>(200, 2, 1, 1, 1.0), out, CoOrdinate(0, 0), CoOrdinate(199, 1), kRed, 1);
  const std::string half(100, '#'), blank(100, '.');
  EXPECT_EQ(Plane(out), half + blank + "|" + blank + half);
}

TEST(Drawing, ColoursGoToChannelsZeroToTwoOfEverySlice) {
  const CImg<double> img(3, 2, 2, 4, 1.0);
  CImg<double> out;
  SetPixelFun(img, out, CoOrdinate(2, 0), kRed);
  EXPECT_EQ(out.get_vector_at(2, 0, 1), CImg<double>::vector(9.0, 8.0, 7.0, 1.0));
  // In each of the 2 slices the marked pixel adds 9 + 8 + 7 plus its unchanged channel 3 value of
  // 1, and the other 5 pixels add 4 channels of 1.0.
  EXPECT_EQ(out.sum(), 2 * (9 + 8 + 7 + 1) + 2 * 4 * 5);
  RemovePixelFun(img, out, CoOrdinate(1, 1));
  // Starting again from img, all four channels of (1,1) become 0 in both slices: 48 - 8 = 40.
  EXPECT_EQ(out.sum(), 2 * 4 * 5);
  EXPECT_EQ(out(1, 1, 1, 3), 0.0);
}

TEST(Drawing, PointMarksArePerPlaneClippedAndMayReplaceTheInput) {
  CImg<double> img(7, 7, 1, 2, 0.0), out;
  img(3, 3, 0, 0) = 255;
  img(0, 0, 0, 1) = 300;
  img(6, 6, 0, 1) = 254.9;
  Point2CrossFun(img, out);
  EXPECT_EQ(Plane(out, 0.0, 0, 0), ".......|...#...|...#...|.#####.|...#...|...#...|.......");
  EXPECT_EQ(Plane(out, 0.0, 0, 1), "###....|#......|#......|.......|.......|.......|.......");
  // 9 cross pixels in channel 0 and 5 clipped ones around (0,0) in channel 1, each written as 255
  // although that point held 300; 254.9 at (6,6) marks nothing.
  EXPECT_EQ(out.sum(), 255.0 * 14);
  Point2SquareFun(img, out);
  EXPECT_EQ(Plane(out, 0.0, 0, 0), ".......|.#####.|.#...#.|.#...#.|.#...#.|.#####.|.......");
  EXPECT_EQ(Plane(out, 0.0, 0, 1), "..#....|..#....|###....|.......|.......|.......|.......");
  // Writing over the input gives the same marks as a separate output.
  Point2SquareFun(img, img);
  EXPECT_EQ(img, out);
}

// Every pair of extreme values serves as coordinates, radius and thickness; out starts 2 x 2 of
// 5.0 and must end with the shape of img.
TEST(Drawing, EveryOperationIsSafeOnTinyAndEmptyImages) {
  const int v[] = {INT_MIN, -1, 0, 1, INT_MAX};
  for (const CImg<double>& img : {CImg<double>(), CImg<double>(1, 1, 2, 4, 255.0)})
    for (int a : v)
      for (int b : v) {
        CImg<double> out(2, 2, 1, 1, 5.0);
        RemovePixelFun(img, out, {a, b}), SetPixelFun(img, out, {a, b}, kRed), MaskImgFun(img, out, a);
        for (Op op : {kFillBox, kBox, kCircle, kDisc, kLine}) Apply({op, {a, b}, {b, a}, a, b, ""}, img, out);
        Point2CrossFun(img, out), Point2SquareFun(img, out);
        EXPECT_TRUE(out.is_sameXYZC(img)) << a << "," << b;
      }
}

// The stepped minor coordinate against its plain form, every step of every
// direction of lines up to 60 long, and long lines near 2^31.
TEST(Drawing, MinorStepsAreTheRoundedMinorCoordinates) {
  for (long long len = 1; len <= 60; ++len)
    for (long long d = -len; d <= len; ++d) {
      // For each slope d / len, the incremental steps from 7 must match line_minor at every i from
      // 0 to len.
      zel::MinorSteps steps(7, d, len);
      for (long long i = 0; i <= len; ++i) ASSERT_EQ(steps.next(), zel::line_minor(7, d, len, i)) << d << "/" << len;
    }
  // Spans near the int range, where d times i passes 32 bits early for every d but 3; only the
  // first 100001 steps are compared.
  for (long long d : {-2147483647LL, -1234567LL, 3LL, 2147483646LL}) {
    const long long len = 2147483647LL;
    zel::MinorSteps steps(-5, d, len);
    for (long long i = 0; i <= 100000; ++i) ASSERT_EQ(steps.next(), zel::line_minor(-5, d, len, i)) << d;
  }
}
