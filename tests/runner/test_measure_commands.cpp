// The measurement and local-equalisation commands end to end: one 24-byte
// number file (or one image file) in slot 0, NaN written as it is, and the
// two-image order of MSECalc.
#include <cmath>

#include "runner_fixture.h"

namespace zel_test {
namespace {


// number returns -12345 when the result does not hold exactly one value, so the comparison that
// follows fails instead of reading past the end.
class MeasureCommands : public RunnerTest {
 protected:
  // Runs a command and returns its one number result.
  double number(const std::vector<std::string>& args) {
    expect_one_result(run(args), args[0]);
    expect_number_result(0, args[0]);
    const std::vector<double> v = result_values();
    return v.size() == 1 ? v[0] : -12345.0;
  }
};

TEST_F(MeasureCommands, NumbersOfASmallRampAndOfAnEmptyImage) {
  // Ramp 0, 10, 20, 30: the mean is 15 and the variance is (225 + 25 + 25 + 225) / 4 = 125. The
  // fourth moment is (2·15⁴ + 2·5⁴) / 4 = 25625, and 25625 / 125² − 3 = -1.36.
  image_file("ramp", CImg<double>(2, 2, 1, 1, 0.0, 10.0, 20.0, 30.0));
  // A size header of all zeros with no data is an empty image.
  raw_file("empty", {0, 0, 0, 0}, {});
  const double nan = std::nan("");
  struct Case { const char* command; double ramp, empty; };
  // The empty image gives NaN for the moments, entropy 0, highest grey 0 and lowest grey 255.
  for (const Case& c : {Case{"AvgIntensity", 15, nan}, Case{"VarianceCalc", 125, nan},
                        Case{"STDCalc", std::sqrt(125.0), nan}, Case{"SkewCalc", 0, nan},
                        Case{"KurtosisCalc", -1.36, nan}, Case{"EntropyCalc", std::log(4.0), 0},
                        Case{"HighestGrey", 30, 0}, Case{"LowestGrey", 0, 255}}) {
    EXPECT_NEAR(number({c.command, "ramp"}), c.ramp, 1e-12) << c.command;
    const double e = number({c.command, "empty"});
    EXPECT_TRUE(matches(e, c.empty)) << c.command << " gives " << e;
  }
}

TEST_F(MeasureCommands, MeanSquaredErrorTakesTwoImagesInEitherOrder) {
  image_file("pair", CImg<double>(2, 1, 1, 1, 10.0));
  image_file("one", CImg<double>(1, 1, 1, 1, 10.0));
  // A two-pixel image and a one-pixel image give the same error whichever comes first.
  EXPECT_EQ(number({"MSECalc", "pair", "one"}), 50.0);
  EXPECT_EQ(number({"MSECalc", "one", "pair"}), 50.0);
  EXPECT_EQ(number({"MSECalc", "pair", "pair"}), 0.0);
  // The result is removed so that the check below can show that none of the wrong-count runs wrote
  // one.
  fs::remove(path(kResult0));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"MSECalc", "pair"}, {"AvgIntensity", "pair", "one"}, {"LocalEq3x3"}}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.out, kWrongCount) << args[0];
  }
  EXPECT_FALSE(exists(kResult0));
}

TEST_F(MeasureCommands, EqualisationsWriteAnImage) {
  image_file("dot", CImg<double>(1, 1, 1, 1, 5.0));
  raw_file("empty", {0, 0, 0, 0}, {});
  for (const char* command : {"LocalEq3x3", "LocalEq5x5"}) {
    EXPECT_EQ(run({command, "dot"}).out, kResult0);
    // A single pixel of 5 is equalised to 255.
    EXPECT_EQ(result_image(), CImg<double>(1, 1, 1, 1, 255.0)) << command;
    EXPECT_EQ(run({command, "empty"}).out, kResult0);
    // An empty input gives a 16-byte file, which is only the size header.
    EXPECT_EQ(slurp(path(kResult0)).size(), 16u) << command;
  }
}

}  // namespace
}  // namespace zel_test
