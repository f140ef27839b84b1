// The noise, look-up-table, wash, integration and threshold commands end to
// end: one result file each, number truncation, bound order, the number
// result of the entropic threshold and reproducible unseeded noise.
#include <cmath>

#include "runner_fixture.h"

namespace zel_test {
namespace {


// Each test starts with three input files: a 5x4 image of 2 slices and 3 channels holding whole
// grey levels in 0..255, and the number files n1 = 60 and n2 = 180, used as the first and second
// numeric arguments.
class EnhanceCommands : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    image_file("img", CImg<double>(5, 4, 2, 3).rand(0, 255).round());
    number_file("n1", 60.0);
    number_file("n2", 180.0);
  }
};

TEST_F(EnhanceCommands, EveryCommandWritesOneResultAndPrintsItsName) {
  // The commands are grouped by how many files follow the name: only the image, the image and one
  // number, or the image and two numbers.
  const char* const one[] = {"IntegrateC", "IntegrateR", "L2RSum", "RemIso", "B2TWash", "T2BWash", "L2RWash",
                             "R2LWash", "HistEqualiser", "Enhancer", "Exponential", "Inverse", "Logarithm",
                             "Square", "MidThresh", "EntropicThresh"};
  const char* const two[] = {"AdditiveNoise", "GaussianNoise", "PoissonNoise", "RayleighNoise", "S+PNoise", "Power",
                             "GSCapThresh", "Threshold", "3x3Thresh", "5x5Thresh", "BinGrey"};
  const char* const three[] = {"Stretcher", "DualThresh", "TripleThresh"};
  std::vector<std::vector<std::string>> runs;
  for (const char* c : one) runs.push_back({c, "img"});
  for (const char* c : two) runs.push_back({c, "img", "n1"});
  for (const char* c : three) runs.push_back({c, "img", "n1", "n2"});
  // 16 + 11 + 3 = 30, so a name dropped from or added to a list shows up here before any run.
  ASSERT_EQ(runs.size(), 30u);
  for (const auto& args : runs) {
    expect_one_result(run(args), args[0]);
    // The directory must hold the three inputs and result slot 0 and nothing else; any second
    // result or stray file breaks the equality.
    EXPECT_EQ(files(), (std::vector<std::string>{"img", "n1", "n2", kResult0})) << args[0];
    // EntropicThresh writes a number file rather than an image, so only the other commands are
    // checked for keeping the input's size.
    if (args[0] != "EntropicThresh") {
      EXPECT_TRUE(result_image().is_sameXYZC(CImg<double>(5, 4, 2, 3))) << args[0];
    }
    // The result is removed so that the wrong-count runs below can show that they write nothing.
    fs::remove(path(kResult0));
    // The neighbouring argument counts run nothing.
    for (auto wrong : {args, std::vector<std::string>(args.begin(), args.end() - 1)}) {
      // Only the copy that still has every argument gets the extra "n1"; the shortened copy is
      // used as it is.
      if (wrong.size() == args.size()) wrong.push_back("n1");
      const RunResult bad = run(wrong);
      EXPECT_EQ(bad.out, kWrongCount) << args[0] << " with " << wrong.size();
      EXPECT_FALSE(exists(kResult0));
    }
  }
}

TEST_F(EnhanceCommands, NumbersTruncateTowardZeroBeforeTheCall) {
  image_file("row", CImg<double>(3, 1, 1, 1, 126.0, 127.0, -2.5));
  number_file("t", 127.9);
  number_file("neg", -2.7);
  run({"Threshold", "row", "t"});
  // The threshold arrives as 127, so level 127 reaches it and gives 255. If 127.9 arrived
  // unchanged, 127 would fall below it and give 0.
  EXPECT_EQ(result_values(), (std::vector<double>{0, 255, 0}));
  // Truncation goes toward zero, not down: -2.7 gives -2 rather than -3, so -2.5 lies below the
  // cap and becomes 0.
  run({"GSCapThresh", "row", "neg"});  // -2, so -2.5 falls below
  EXPECT_EQ(result_values(), (std::vector<double>{126, 127, 0}));
  run({"Power", "row", "t"});  // 127.9 unchanged: level 127 gives 255 (127/255)^127.9
  EXPECT_DOUBLE_EQ(result_values()[1], 255 * std::pow(127 / 255.0, 127.9));
}

// Each of these commands takes a pair of bounds, and swapping 60 and 180 must give exactly the
// same image.
TEST_F(EnhanceCommands, BoundsInEitherOrderGiveTheSameImage) {
  for (const char* command : {"DualThresh", "Stretcher", "TripleThresh"}) {
    run({command, "img", "n1", "n2"});
    const CImg<double> forward = result_image();
    run({command, "img", "n2", "n1"});
    EXPECT_EQ(result_image(), forward) << command;
  }
}

TEST_F(EnhanceCommands, EntropicThresholdIsAWholeNumberFile) {
  image_file("levels", CImg<double>(4, 1, 1, 1, 10., 20., 10., 30.));
  EXPECT_EQ(run({"EntropicThresh", "levels"}).out, kResult0);
  // The single value 10 is one of the input levels, and it is written as a number file rather than
  // as an image.
  expect_number_result(0, "EntropicThresh");
  EXPECT_EQ(result_values(), std::vector<double>{10.0});
}

// Two separate runs of the same command must write identical bytes, and the result must differ
// from the input, so the noise is both reproducible and actually applied.
TEST_F(EnhanceCommands, UnseededNoiseRepeatsAcrossRunsAndBadParametersFail) {
  for (const char* command : {"AdditiveNoise", "PoissonNoise", "RayleighNoise"}) {
    run({command, "img", "n1"});
    const std::string first = slurp(path(kResult0));
    run({command, "img", "n1"});
    EXPECT_EQ(slurp(path(kResult0)), first) << command;
    EXPECT_NE(result_image(), zel::GetImage(path("img").c_str())) << command;
  }
  number_file("zero", 0.0);
  // S+PNoise with the parameter 0 returns the input unchanged.
  run({"S+PNoise", "img", "zero"});
  EXPECT_EQ(result_image(), zel::GetImage(path("img").c_str()));
  // The result is removed so that the directory holds only inputs before the failing GaussianNoise
  // run with a NaN parameter.
  fs::remove(path(kResult0));
  number_file("nan", std::nan(""));
  expect_error_path(run({"GaussianNoise", "img", "nan"}));
}

}  // namespace
}  // namespace zel_test
