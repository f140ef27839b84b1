// Rows that read their first image in the file's own order (every plane
// transposed) and write their result back transposed. That saves both
// transposes of a run only if the operation gives, bit for bit, the
// transpose of its result from the transposed image: NaN payloads, signed
// zeros and infinities included. Order statistics, extremes and gradients
// do so only while the samples are totally ordered (no NaN, no negative
// zero); their rows turn such an image back to the plain layout.
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "dll.h"
#include "runner_fixture.h"

namespace zel_test {
namespace {

// The operation on an image; `turned` says that the image is the transpose
// of the picture, so a coordinate given with the picture is exchanged.
using Op = std::function<CImg<double>(const CImg<double>&, bool turned)>;

template <class F>
Op plain(F f) {
  return [f](const CImg<double>& in, bool) {
    CImg<double> out;
    f(in, out);
    return out;
  };
}

CImg<double> transposed(const CImg<double>& img) { return img.get_permute_axes("yxzc"); }

bool bit_identical(const CImg<double>& a, const CImg<double>& b) {
  return a.is_sameXYZC(b) && (a.is_empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

double from_bits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Grey levels where the order of a scan shows: whole levels with many ties,
// fractions, zeros of both signs (the smallest finite value of every plane),
// infinities and NaN of three payloads, over two slices and `channels`
// channels of a 29 x 17 plane.
CImg<double> awkward(int channels, unsigned seed) {
  CImg<double> img(29, 17, 2, channels);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> level(0.0, 300.0);
  const double nans[] = {from_bits(0x7ff8000000000000ull), from_bits(0xfff8000000000000ull),
                         from_bits(0x7ff800000000beefull)};
  for (double& v : img) {
    const unsigned pick = rng() % 16;
    v = pick < 3 ? 0.0 : pick < 6 ? -0.0 : pick < 10 ? static_cast<double>(rng() % 8 * 40) : level(rng);
    if (pick == 15) v = rng() % 2 ? nans[rng() % 3] : (rng() % 2 ? 1.0 : -1.0) * std::numeric_limits<double>::infinity();
  }
  return img;
}

// The same without NaN and negative zeros (infinities and ties kept); with
// `nans` or `negative_zeros` a few put back.
CImg<double> ordered(int channels, unsigned seed, bool nans = false, bool negative_zeros = false) {
  CImg<double> img = awkward(channels, seed);
  size_t k = 0;
  for (double& v : img) {
    if (std::isnan(v)) v = 7.0;
    if (v == 0.0) v = 0.0;  // a negative zero made positive
    ++k;
    if (nans && k % 37 == 0) v = from_bits(0x7ff800000000beefull);
    if (negative_zeros && k % 11 == 0) v = -0.0;
  }
  return img;
}

// 0 and 1 only (zeros of both signs unless `ordered`): the two-level rules
// of the midpoint threshold and the zero-crossing detector.
CImg<double> unit(unsigned seed, bool ordered = false) {
  CImg<double> img(23, 14, 1, 1);
  std::mt19937 rng(seed);
  for (double& v : img) v = rng() % 3 == 0 ? 1.0 : (rng() % 2 || ordered ? 0.0 : -0.0);
  return img;
}

struct Row {
  const char* command;
  Op op;
  bool colour = false;  // takes three channels
  bool needs_order = false;  // transposes only while the samples are ordered
};

std::vector<Row> rows() {
  using I = const CImg<double>&;
  using O = CImg<double>&;
  const CoOrdinate p(3, 11);  // inside the 29 x 17 plane, outside its transpose unless exchanged
  const auto at = [p](bool turned) { return turned ? CoOrdinate(p.getY(), p.getX()) : p; };
  return {
      // Each sample alone
      {"NOT", plain([](I i, O o) { NotImgFun(i, o); })},
      {"VellFun", plain([](I i, O o) { VellFun(i, o, 40); })},
      {"Exponential", plain([](I i, O o) { ExponentialLutFun(i, o); })},
      {"Inverse", plain([](I i, O o) { InverseLutFun(i, o); })},
      {"Logarithm", plain([](I i, O o) { LogarithmLutFun(i, o); })},
      {"Power", plain([](I i, O o) { PowerLutFun(i, o, 0.45); })},
      {"Square", plain([](I i, O o) { SquareLutFun(i, o); })},
      {"GSCapThresh", plain([](I i, O o) { GSCapThresholdFun(i, o, 120); })},
      {"TripleThresh", plain([](I i, O o) { TripleThresholdFun(i, o, 40, 150); })},
      {"BinGrey", plain([](I i, O o) { BinGreyFun(i, o, 40); })},
      {"DualThresh", plain([](I i, O o) { DoubleThresholdFun(i, o, 150, 40); })},
      {"Threshold", plain([](I i, O o) { ThresholdFun(i, o, 120); })},
      {"RemovePixel", [at](I i, bool t) { CImg<double> o; RemovePixelFun(i, o, at(t)); return o; }},
      {"SetPixel", [at](I i, bool t) { CImg<double> o; SetPixelFun(i, o, at(t), RGBTriplet(10, 200, 30)); return o; }},
      {"Window3D", plain([](I i, O o) { Window3DFun(i, o, 100); })},
      // Whole-image rules: a test over all samples, a histogram, a range
      {"MidThresh", plain([](I i, O o) { MidThresholdFun(i, o); })},
      {"HistEqualiser", plain([](I i, O o) { HistEqualiserFun(i, o); })},
      {"Enhancer", plain([](I i, O o) { IntensityRangeEnhancerFun(i, o); })},
      {"Stretcher", plain([](I i, O o) { IntensityRangeStretcherFun(i, o, 40, 150); })},
      {"Enhancer3D", plain([](I i, O o) { Enhancer3DFun(i, o, 99); })},
      {"KapurSeg", plain([](I i, O o) { KapurSegmentationFun(i, o); })},
      {"KittlerSeg", plain([](I i, O o) { KittlerSegmentationFun(i, o); })},
      {"LloydSeg", plain([](I i, O o) { LloydSegmentationFun(i, o); })},
      {"OtsuSeg", plain([](I i, O o) { OtsuSegmentationFun(i, o); })},
      {"RiddlerSeg", plain([](I i, O o) { RiddlerSegmentationFun(i, o); })},
      {"TsaiSeg", plain([](I i, O o) { TsaiSegmentationFun(i, o); })},
      {"YanniSeg", plain([](I i, O o) { YanniSegmentationFun(i, o); })},
      // Frames, marks and windows symmetric in x and y
      {"MaskImg", plain([](I i, O o) { MaskImgFun(i, o, 3); })},
      {"Mask3D", plain([](I i, O o) { Mask3DFun(i, o, 1); })},
      {"Point2Cross", plain([](I i, O o) { Point2CrossFun(i, o); })},
      {"Point2Square", plain([](I i, O o) { Point2SquareFun(i, o); })},
      {"ZeroCross", plain([](I i, O o) { ZeroCrossingsDetectorFun(i, o); })},
      {"LocalEq3x3", plain([](I i, O o) { LocalEqualisation3x3Fun(i, o); })},
      {"LocalEq5x5", plain([](I i, O o) { LocalEqualisation5x5Fun(i, o); })},
      // Along the slices only
      {"AIP", plain([](I i, O o) { AIPFun(i, o); })},
      // Each pixel's channels alone
      {"CMYToRGB", plain([](I i, O o) { CMYToColourFun(i, o); }), true},
      {"RGBToCMY", plain([](I i, O o) { ColourToCMYFun(i, o); }), true},
      {"RGBToOpp", plain([](I i, O o) { ColourToOpponentFun(i, o); }), true},
      {"OppToRGB", plain([](I i, O o) { OpponentToColourFun(i, o); }), true},
      {"RGBToYIQ", plain([](I i, O o) { ColourToYIQFun(i, o); }), true},
      {"YIQToRGB", plain([](I i, O o) { YIQToColourFun(i, o); }), true},
      {"RGBToYUV", plain([](I i, O o) { ColourToYUVFun(i, o); }), true},
      {"YUVToRGB", plain([](I i, O o) { YUVToColourFun(i, o); }), true},
      {"GreyScaler", plain([](I i, O o) { GreyScalerFun(i, o); }), true},
      {"ViewLAB", plain([](I i, O o) { ViewLABFun(i, o); }), true},
      {"ViewXYZ", plain([](I i, O o) { ViewXYZFun(i, o); }), true},
      {"ViewYIQ", plain([](I i, O o) { ViewYIQFun(i, o); }), true},
      {"ViewYUV", plain([](I i, O o) { ViewYUVFun(i, o); }), true},
      {"ViewOpp", plain([](I i, O o) { ViewOpponentFun(i, o); }), true},
      // Order statistics, extremes and gradients of ordered samples (the
      // morphology over the 4-neighbour cross; its square is the largest and
      // smallest neighbour)
      {"Median", plain([](I i, O o) { MedianFun(i, o); }), false, true},
      {"Midpoint", plain([](I i, O o) { MidpointFun(i, o); }), false, true},
      {"LINFilter", plain([](I i, O o) { LargestIntensityNeighbourFun(i, o); }), false, true},
      {"SINFilter", plain([](I i, O o) { SmallestIntensityNeighbourFun(i, o); }), false, true},
      {"Dilation", plain([](I i, O o) { DilationFun(i, o, 4); }), false, true},
      {"Erosion", plain([](I i, O o) { ErosionFun(i, o, 4); }), false, true},
      {"BeucherGrad", plain([](I i, O o) { BeucherGradientFun(i, o, 4); }), false, true},
      {"Close", plain([](I i, O o) { CloseFun(i, o, 4); }), false, true},
      {"Open", plain([](I i, O o) { OpenFun(i, o, 4); }), false, true},
      {"TopHat", plain([](I i, O o) { MorphTopHatFun(i, o, 4); }), false, true},
      {"Valley", plain([](I i, O o) { MorphValleyFun(i, o, 4); }), false, true},
      {"MIP", plain([](I i, O o) { MIPFun(i, o); }), false, true},
      {"Sobel", plain([](I i, O o) { SobelFun(i, o); }), false, true},
      {"Prewitt", plain([](I i, O o) { PrewittFun(i, o); }), false, true},
      {"FreiChen", plain([](I i, O o) { FreiChenFun(i, o); }), false, true},
      {"Roberts", plain([](I i, O o) { RobertsFun(i, o); }), false, true},
  };
}

// Every row that reads its image transposed is one of the rows above, and
// each of their operations gives the transpose of its result from the
// transposed picture.
TEST(TransposedRows, GiveTheTransposeOfTheirResultFromTheTransposedImage) {
  const std::vector<Row> table = rows();
  std::set<std::string> proven;
  for (const Row& row : table) proven.insert(row.command);
  for (const zel::Command& c : zel::command_table()) {
    if (c.first_image != zel::QuarterTurn::Transposed) continue;
    EXPECT_EQ(proven.count(c.name), 1u) << c.name << " reads its image transposed without a proof here";
  }

  for (const Row& row : table)
    for (unsigned seed = 1; seed <= 3; ++seed)
      for (const CImg<double>& picture :
           {row.needs_order ? ordered(2, seed) : awkward(row.colour ? 3 : 2, seed), unit(seed, row.needs_order)}) {
        const CImg<double> straight = row.op(picture, false);
        const CImg<double> turned = row.op(transposed(picture), true);
        EXPECT_TRUE(bit_identical(turned, transposed(straight)))
            << row.command << ", seed " << seed << ", " << picture.width() << " x " << picture.height();
      }
}

class TransposedRowCommands : public RunnerTest {};

// The rows whose result is a fresh image marked like their input, or whose
// image is turned back when it is not ordered (and that no other runner
// test holds against their operation): each run gives the library call on
// the picture as stored, ordered or not.
TEST_F(TransposedRowCommands, WriteWhatTheLibraryCallGivesOnTheStoredImage) {
  const std::vector<std::pair<std::string, CImg<double>>> pictures = {
      {"awkward", awkward(2, 4)}, {"ordered", ordered(2, 4)}, {"nans", ordered(2, 4, true, false)},
      {"negative_zeros", ordered(2, 4, false, true)}};
  for (const auto& [file, picture] : pictures) image_file(file, picture);
  number_file("cross", 4);
  for (const Row& row : rows()) {
    const std::string name = row.command;
    if (!row.needs_order && name != "Point2Cross" && name != "Point2Square" && name != "ZeroCross" &&
        name != "LocalEq3x3" && name != "LocalEq5x5")
      continue;
    const bool cross = std::strchr(zel::find_command(row.command)->inputs, 'N') != nullptr;
    for (const auto& [file, picture] : pictures) {
      if (!row.needs_order && file != "awkward") continue;
      std::vector<std::string> args = {name, file};
      if (cross) args.push_back("cross");
      const RunResult r = run(args);
      ASSERT_EQ(r.status, 0) << name << ": " << r.err;
      ASSERT_EQ(r.out, kResult0) << name;
      EXPECT_TRUE(bit_identical(result_image(), row.op(picture, false))) << name << " on " << file;
    }
  }
}

}  // namespace
}  // namespace zel_test
