// Colour-space conversions: round trips over the RGB cube, published values
// of reference colours, the channel rules and the display views.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <stdexcept>
#include <vector>

#include "../support/images.h"
#include "dll.h"

namespace {

using Op = void (*)(const CImg<double>&, CImg<double>&);

// One pixel per colour in a row of a 3-channel image.
CImg<double> colours(const std::vector<std::array<double, 3>>& list) {
  // Width is the number of colours, with one row, one slice and three channels, so pixel i holds
  // list[i] in channels 0, 1 and 2.
  CImg<double> img(static_cast<int>(list.size()), 1, 1, 3);
  for (size_t i = 0; i < list.size(); ++i)
    for (int c = 0; c < 3; ++c) img(static_cast<int>(i), 0, 0, c) = list[i][static_cast<size_t>(c)];
  return img;
}

using zel_test::output_of;

// The 8 corners of the cube, mid grey and 400 random colours, half of them
// whole grey levels and half real-valued.
CImg<double> test_colours() {
  std::vector<std::array<double, 3>> list;
  // Bit 0 of k picks red, bit 1 green and bit 2 blue, so k = 5 gives (255, 0, 255) and each corner
  // appears exactly once.
  for (int k = 0; k < 8; ++k) list.push_back({k & 1 ? 255.0 : 0.0, k & 2 ? 255.0 : 0.0, k & 4 ? 255.0 : 0.0});
  list.push_back({128, 128, 128});
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> real(0.0, 255.0);
  std::uniform_int_distribution<int> whole(0, 255);
  // The whole levels come before the real-valued ones, drawn from one generator seeded 5, so every
  // run sees the same colours.
  for (int i = 0; i < 200; ++i) list.push_back({double(whole(rng)), double(whole(rng)), double(whole(rng))});
  for (int i = 0; i < 200; ++i) list.push_back({real(rng), real(rng), real(rng)});
  // 8 corners + 1 grey + 200 + 200 gives 409 pixels in a single row.
  return colours(list);
}

TEST(Colour, EveryInverseUndoesItsForwardConversion) {
  const CImg<double> rgb = test_colours();
  const std::vector<std::pair<Op, Op>> pairs = {
      {ColourToHSIFun, HSIToColourFun}, {ColourToLABFun, LABToColourFun}, {ColourToXYZFun, XYZToColourFun},
      {ColourToYIQFun, YIQToColourFun}, {ColourToYUVFun, YUVToColourFun}, {ColourToOpponentFun, OpponentToColourFun},
      {ColourToCMYFun, CMYToColourFun}};
  for (size_t p = 0; p < pairs.size(); ++p) {
    // Each forward conversion feeds its inverse; 1e-6 per channel leaves room for floating-point
    // rounding but not for a wrong formula.
    const CImg<double> back = output_of(pairs[p].second, output_of(pairs[p].first, rgb));
    ASSERT_EQ(back.spectrum(), 3);
    // Only x and c are walked, because the image is one row and one slice.
    cimg_forXC(rgb, x, c) ASSERT_NEAR(back(x, 0, 0, c), rgb(x, 0, 0, c), 1e-6) << "pair " << p << " pixel " << x;
  }
}

TEST(Colour, ReferenceColoursMatchPublishedValues) {
  const CImg<double> rgb = colours({{255, 0, 0}, {255, 255, 255}, {128, 128, 128}});
  struct Case {
    const char* name;
    Op op;
    // Row x of want is the pixel (0 red, 1 white, 2 mid grey) and column c is the channel.
    double want[3][3];  // red, white, mid grey
    double tol;
  };
  // Opp uses tolerance 0, so its values must come out exact: white's 765 is three times 255, and
  // grey's 384 is three times 128.
  const Case cases[] = {
      {"XYZ", ColourToXYZFun, {{41.246, 21.267, 1.933}, {95.047, 100.0, 108.883}, {20.517, 21.586, 23.503}}, 2e-3},
      {"LAB", ColourToLABFun, {{53.241, 80.092, 67.203}, {100, 0, 0}, {53.585, 0, 0}}, 2e-3},
      {"HSI", ColourToHSIFun, {{0, 255, 85}, {0, 0, 255}, {0, 0, 128}}, 1e-9},
      {"YIQ", ColourToYIQFun, {{76.245, 151.98, 53.805}, {255, 0, 0}, {128, 0, 0}}, 1e-9},
      {"YUV", ColourToYUVFun, {{76.245, -37.518, 156.768}, {255, 0, 0}, {128, 0, 0}}, 1e-2},
      {"Opp", ColourToOpponentFun, {{255, -255, 255}, {0, 0, 765}, {0, 0, 384}}, 0},
      {"Grey", GreyScalerFun, {{76.245, 76.245, 76.245}, {255, 255, 255}, {128, 128, 128}}, 1e-9},
  };
  for (const Case& k : cases) {
    const CImg<double> out = output_of(k.op, rgb);
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(out(x, 0, 0, c), k.want[x][c], k.tol) << k.name << " " << x << " " << c;
  }
  // Hue of the secondaries: yellow 60, cyan 180 and magenta 300 degrees.
  const CImg<double> hsi = output_of(ColourToHSIFun, colours({{255, 255, 0}, {0, 255, 255}, {255, 0, 255}}));
  // Hue spans 0..255 for 360 degrees, so yellow's 60 degrees is expected as 42.5.
  EXPECT_NEAR(hsi(0, 0, 0, 0), 60 * 255.0 / 360, 1e-9);
  EXPECT_NEAR(hsi(1, 0, 0, 0), 180 * 255.0 / 360, 1e-9);
  EXPECT_NEAR(hsi(2, 0, 0, 0), 300 * 255.0 / 360, 1e-9);
}

TEST(Colour, ChannelRules) {
  const std::vector<Op> three = {ColourToHSIFun, ColourToLABFun, ColourToOpponentFun, ColourToXYZFun,
                                 ColourToYIQFun, ColourToYUVFun, GreyScalerFun, HSIToColourFun,
                                 LABToColourFun, ViewLABFun, ViewXYZFun, ViewYIQFun, ViewYUVFun,
                                 XYZToColourFun, YIQToColourFun, YUVToColourFun, ViewOpponentFun,
                                 OpponentToColourFun};
  CImg<double> grey(4, 3, 2, 1);
  cimg_forXYZ(grey, x, y, z) grey(x, y, z) = x * 50 + y * 7 + z;
  CImg<double> four(3, 2, 2, 4);
  cimg_forXYZC(four, x, y, z, c) four(x, y, z, c) = (x * 31 + y * 17 + z * 5 + c * 61) % 256;
  for (size_t i = 0; i < three.size(); ++i) {
    // A one-channel image must come back equal to its input.
    const CImg<double> copy = output_of(three[i], grey);
    EXPECT_TRUE(copy == grey) << i;
    // An image with two channels must be refused with std::invalid_argument rather than converted.
    EXPECT_THROW(output_of(three[i], CImg<double>(2, 2, 1, 2, 1.0)), std::invalid_argument) << i;
    // Every slice converted the same way, the fourth channel 0.
    const CImg<double> out = output_of(three[i], four);
    ASSERT_TRUE(out.is_sameXYZC(four)) << i;
    const CImg<double> slice1 = output_of(three[i], four.get_slice(1));
    // Slice 1 of the whole conversion must match slice 1 converted on its own, and channel 3 must
    // be 0 in every slice.
    cimg_forXYC(out, x, y, c) EXPECT_EQ(out(x, y, 1, c), c < 3 ? slice1(x, y, 0, c) : 0.0) << i;
  }
  // CMY is 255 minus every value of every channel, two channels included.
  const CImg<double> two(3, 1, 1, 2, 10.0);
  // 255 - 10 = 245, and it is applied to both channels.
  EXPECT_TRUE(output_of(CMYToColourFun, two) == CImg<double>(3, 1, 1, 2, 245.0));
  // Subtracting from 255 twice restores these whole values exactly, so the round trip is compared
  // with ==, all four channels included.
  EXPECT_TRUE(output_of(CMYToColourFun, output_of(ColourToCMYFun, four)) == four);
}

TEST(Colour, ViewsMapTheRangeOfEachSpaceOntoGreyLevels) {
  const CImg<double> bw = colours({{0, 0, 0}, {255, 255, 255}});
  struct Case {
    Op forward, view;
    double black[3], white[3];
  };
  // For example, the opponent view puts black and white both at 127.5 in its first two channels,
  // and spreads them from 0 to 255 in the third.
  const Case cases[] = {
      {ColourToLABFun, ViewLABFun, {0, 128, 128}, {255, 128, 128}},
      {ColourToXYZFun, ViewXYZFun, {0, 0, 0}, {255, 255, 255}},
      {ColourToYIQFun, ViewYIQFun, {0, 127.5, 127.5}, {255, 127.5, 127.5}},
      {ColourToYUVFun, ViewYUVFun, {0, 127.5, 127.5}, {255, 127.5, 127.5}},
      {ColourToOpponentFun, ViewOpponentFun, {127.5, 127.5, 0}, {127.5, 127.5, 255}},
  };
  for (const Case& k : cases) {
    const CImg<double> v = output_of(k.view, output_of(k.forward, bw));
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(v(0, 0, 0, c), k.black[c], 1e-9) << c;
      EXPECT_NEAR(v(1, 0, 0, c), k.white[c], 1e-9) << c;
    }
  }
  // Every colour of the cube stays within 0..255 and the primaries reach the
  // ends of the chroma channels.
  const CImg<double> rgb = test_colours();
  // Every forward conversion followed by its view must stay within 0..255 for all 409 test
  // colours.
  for (const Case& k : cases) {
    const CImg<double> v = output_of(k.view, output_of(k.forward, rgb));
    EXPECT_GE(v.min(), 0.0);
    EXPECT_LE(v.max(), 255.0);
  }
  // Magenta (255, 0, 255) must reach 255 in the first viewed opponent channel, and green must
  // reach 0.
  const CImg<double> opp = output_of(ViewOpponentFun, output_of(ColourToOpponentFun, colours({{255, 0, 255}, {0, 255, 0}})));
  EXPECT_NEAR(opp(0, 0, 0, 0), 255.0, 1e-9);
  EXPECT_NEAR(opp(1, 0, 0, 0), 0.0, 1e-9);
}

TEST(Colour, VellScalesByAPercentageInDoubles) {
  CImg<double> in(2, 1, 1, 1);
  in(0) = 3;
  in(1) = 1e300;
  CImg<double> out;
  // 150 percent of 3 is 4.5, which is exact in doubles.
  VellFun(in, out, 150);
  EXPECT_EQ(out(0), 4.5);
  // The expected value is worked in doubles, because the int product 3 * INT_MAX would overflow.
  VellFun(in, out, INT_MAX);
  EXPECT_DOUBLE_EQ(out(0), 3.0 * INT_MAX / 100);
  EXPECT_DOUBLE_EQ(out(1), 1e300 * INT_MAX / 100);
}

}  // namespace

namespace {

TEST(Colour, ConvertingInPlaceGivesTheSameResult) {
  const CImg<double> rgb = test_colours();
  // HSIToColourFun is also applied to the RGB test colours here, read as HSI values.
  for (Op op : {ColourToHSIFun, ColourToLABFun, ColourToYUVFun, HSIToColourFun}) {
    CImg<double> img(rgb);
    // Source and destination are the same image, so the result must not depend on pixels that the
    // call has already overwritten.
    op(img, img);
    EXPECT_TRUE(img == output_of(op, rgb));
  }
}

}  // namespace
