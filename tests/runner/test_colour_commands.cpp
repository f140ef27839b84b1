// Colour, clustering and circle Hough commands through the runner: each row
// reaches its operation, the printed names, and the error path of inputs the
// operations refuse.
#include <algorithm>

#include "dll.h"
#include "runner_fixture.h"

namespace zel_test {
namespace {


class ColourCommands : public RunnerTest {
 protected:
  // Builds a 6×5 image with two slices and three channels, whose values come from a fixed formula
  // modulo 256 and so differ across position, slice and channel, and saves it as "rgb" for every
  // test.
  void SetUp() override {
    RunnerTest::SetUp();
    rgb_.assign(6, 5, 2, 3);
    cimg_forXYZC(rgb_, x, y, z, c) rgb_(x, y, z, c) = (x * 41 + y * 23 + z * 71 + c * 97) % 256;
    image_file("rgb", rgb_);
  }
  CImg<double> rgb_;
};

TEST_F(ColourCommands, EachConversionRowCallsItsOperation) {
  using Op = void (*)(const CImg<double>&, CImg<double>&);
  const std::vector<std::pair<const char*, Op>> rows = {
      {"CMYToRGB", CMYToColourFun},   {"RGBToCMY", ColourToCMYFun},     {"RGBToHSI", ColourToHSIFun},
      {"RGBToLAB", ColourToLABFun},   {"RGBToOpp", ColourToOpponentFun}, {"RGBToXYZ", ColourToXYZFun},
      {"RGBToYIQ", ColourToYIQFun},   {"RGBToYUV", ColourToYUVFun},     {"GreyScaler", GreyScalerFun},
      {"HSIToRGB", HSIToColourFun},   {"LABToRGB", LABToColourFun},     {"ViewLAB", ViewLABFun},
      {"ViewXYZ", ViewXYZFun},        {"ViewYIQ", ViewYIQFun},          {"ViewYUV", ViewYUVFun},
      {"XYZToRGB", XYZToColourFun},   {"YIQToRGB", YIQToColourFun},     {"YUVToRGB", YUVToColourFun},
      {"ViewOpp", ViewOpponentFun},   {"OppToRGB", OpponentToColourFun}};
  // The expected image comes from calling the operation directly. The runner is then given the
  // name alone, to show that each row needs exactly one input.
  for (const auto& [command, op] : rows) {
    CImg<double> want;
    op(rgb_, want);
    expect_result_image(run({command, "rgb"}), want, command);
    EXPECT_EQ(run({command}).out, kWrongCount) << command;
  }
}

TEST_F(ColourCommands, ATwoChannelImageTakesTheErrorPath) {
  image_file("two", CImg<double>(4, 4, 1, 2, 7.0));
  for (const char* command : {"RGBToHSI", "LABToRGB", "ViewYIQ", "OppToRGB", "GreyScaler"}) {
    // Each command is run twice: once for the shape of the error path, and once to see that the
    // message names the command.
    expect_error_path(run({command, "two"}), "2 channels");
    const RunResult r = run({command, "two"});
    EXPECT_NE(r.err.find(command), std::string::npos) << r.err;
  }
  // CMY has no channel rule: 255 minus every value, and back exactly.
  ASSERT_EQ(run({"RGBToCMY", "two"}).status, 0);
  // The CMY result is renamed so the next run takes it as input; 255 − (255 − 7) gives back 7
  // exactly.
  std::filesystem::rename(path(kResult0), path("cmy"));
  expect_result_image(run({"CMYToRGB", "cmy"}), CImg<double>(4, 4, 1, 2, 7.0), "CMYToRGB");
}

TEST_F(ColourCommands, VellTruncatesItsPercentage) {
  number_file("pct", 150.9);
  CImg<double> want;
  // The percentage file holds 150.9 and the runner must pass 150, with the fraction dropped.
  VellFun(rgb_, want, 150);
  expect_result_image(run({"VellFun", "rgb", "pct"}), want, "VellFun");
}

}  // namespace
}  // namespace zel_test

namespace zel_test {
namespace {

TEST_F(ColourCommands, ClusterPrintsOneLinePerSliceBeforeTheName) {
  number_file("k", 3.9);
  CImg<double> want;
  // Stdout is captured only to silence the lines the operation prints while the expectation is
  // computed.
  testing::internal::CaptureStdout();
  ColourClusterFun(rgb_, want, 3);
  testing::internal::GetCapturedStdout();
  RunResult r = run({"Cluster", "rgb", "k"});
  // The image has two slices, so two progress lines come before the name.
  EXPECT_EQ(r.out, std::string("Here #3\nHere #3\n") + kResult0);  // two slices
  // The progress lines are stripped so that the shared check, which wants the bare name, can go on
  // to compare the image.
  r.out = kResult0;
  expect_result_image(r, want, "Cluster");
  // The file is removed because the error-path check requires that no slot-0 result exists.
  std::filesystem::remove(path(kResult0));
  // 0.5 becomes 0, which is below the accepted cluster count.
  number_file("zero", 0.5);
  expect_error_path(run({"Cluster", "rgb", "zero"}), "1 to 256");
}

TEST_F(ColourCommands, SIClusterWritesTwoImagesAndItsCount) {
  CImg<double> want1, want2;
  double count = 0;
  SIColourClusterFun(rgb_, want1, want2, count);
  const RunResult r = run({"SICluster", "rgb"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "temp_out_kq_matfile0.kqmat temp_out_kq_matfile1.kqmat temp_out_kq_matfile2.kqmat");
  EXPECT_TRUE(result_image(0) == want1);
  EXPECT_TRUE(result_image(1) == want2);
  expect_number_result(2, "count");
  EXPECT_EQ(result_values(2), std::vector<double>{count});
}

}  // namespace
}  // namespace zel_test

namespace zel_test {
namespace {

TEST_F(ColourCommands, CircleHoughTruncatesItsRadiiAndRefusesAZeroStep) {
  CImg<double> edges(32, 32, 1, 1, 0.0);
  edges(16, 16) = 255;
  image_file("edges", edges);
  number_file("a", 10.9);
  number_file("b", 30.2);
  number_file("c", 5.7);
  CImg<double> want;
  // The number files hold 10.9, 30.2 and 5.7, which reach the operation as 10, 30 and 5.
  CircHoughFun(edges, want, 10, 30, 5);
  // Pins the depth of the expectation so the comparison below cannot pass on an empty image.
  ASSERT_EQ(want.depth(), 4);
  expect_result_image(run({"CircHough", "edges", "a", "b", "c"}), want, "CircHough");
  std::filesystem::remove(path(kResult0));
  // A step of 0.4 becomes 0, which the command refuses.
  number_file("zero", 0.4);
  expect_error_path(run({"CircHough", "edges", "a", "b", "zero"}), "step");
  // The inverse ignores its second number, whatever it holds.
  std::filesystem::rename(path("edges"), path("acc"));
  raw_file("nan", {1, 1, 1, 1}, {std::nan("")});
  CImg<double> inv;
  // The expectation passes 0 as the second number, and both runs below, one with NaN and one with
  // 30.2, must match it.
  InvCircHoughFun(edges, inv, 10, 0, 5);
  expect_result_image(run({"InvCircHough", "acc", "a", "nan", "c"}), inv, "InvCircHough");
  expect_result_image(run({"InvCircHough", "acc", "a", "b", "c"}), inv, "InvCircHough");
}

}  // namespace
}  // namespace zel_test
