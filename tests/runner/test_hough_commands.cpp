// The Hough, medial-axis, co-occurrence and distance commands end to end,
// including chains that feed one command's result file to the next.
#include <cmath>
#include <random>

#include "dll.h"
#include "runner_fixture.h"

namespace zel_test {
namespace {


// n_inputs_ is the number of files in the directory before a run; tests must update it whenever
// they add or rename files. run_ok then requires exactly one more file after the run.
class HoughCommands : public RunnerTest {
 protected:
  // Runs a command and checks that it printed the one result name and nothing else.
  void run_ok(const std::vector<std::string>& args) {
    const RunResult r = run(args);
    expect_one_result(r, args[0]);
    EXPECT_EQ(r.err, "") << args[0];
    EXPECT_EQ(files().size(), n_inputs_ + 1) << args[0];  // no second or third result
  }
  size_t n_inputs_ = 0;
};

// The row y = 8 is set to 255 in every slice and channel, which puts a full horizontal line into
// the random binary image.
CImg<double> test_image() {
  CImg<double> img = random_binary(24, 17, 0.7, 5, 2, 3);
  cimg_forXYZC(img, x, y, z, c) if (y == 8) img(x, y, z, c) = 255;
  return img;
}

TEST_F(HoughCommands, ImageCommandsWriteWhatTheOperationComputes) {
  const CImg<double> img = test_image();
  image_file("img", img);
  n_inputs_ = 1;
  const std::pair<const char*, void (*)(const CImg<double>&, CImg<double>&)> cases[] = {
      {"Hough", HoughFun},
      {"MedialAxis", MedialAxisFun},
      {"CoOcMatGen", CoOcMatGenFun},
      {"L2RDistance", L2RDistTransformFun},
      {"R2LDistance", R2LDistTransformFun},
      {"T2BDistance", T2BDistTransformFun},
      {"B2TDistance", B2TDistTransformFun},
      {"3x3Distance", DistanceTransform3x3Fun},
      {"5x5Distance", DistanceTransform5x5Fun},
      {"GFTransform", GFTransformFun}};
  for (const auto& [command, op] : cases) {
    run_ok({command, "img"});
    CImg<double> expect;
    op(img, expect);
    EXPECT_EQ(result_image(), expect) << command;
  }
}

TEST_F(HoughCommands, HoughThenInvHoughDrawsTruncatedLineCounts) {
  CImg<double> img(40, 30, 2, 1, 0.0);
  // Each slice holds three lines: a vertical one at x = 7 + 3z, which moves from slice to slice,
  // the horizontal line y = 12, and the diagonal x + y = 30.
  cimg_forXYZ(img, x, y, z) if (x == 7 + 3 * z || y == 12 || x + y == 30) img(x, y, z) = 255;
  image_file("img", img);
  n_inputs_ = 1;
  run_ok({"Hough", "img"});
  const CImg<double> acc = result_image();
  EXPECT_TRUE(acc.is_sameXYZC(img));
  // The accumulator is renamed so that the next command's result in slot 0 does not overwrite it.
  std::filesystem::rename(path(kResult0), path("acc"));

  number_file("three", 3.9);
  number_file("half", 0.5);
  n_inputs_ = 4;  // img, acc, three, half
  // 3.9 is truncated to 3, matching the direct call with 3 below.
  run_ok({"InvHough", "acc", "three"});
  CImg<double> expect;
  InvHoughFun(acc, expect, 3);
  EXPECT_EQ(result_image(), expect);
  EXPECT_GT(expect.get_shared_slice(1).sum(), 0.0);
  CImg<double> two;
  InvHoughFun(acc, two, 2);
  // Asking for three lines must draw more than asking for two.
  EXPECT_NE(expect, two);  // the third line is there

  run_ok({"InvHough", "acc", "half"});
  // 0.5 truncates to 0 lines, which leaves an all-zero image of the input's size.
  EXPECT_EQ(result_image(), CImg<double>(40, 30, 2, 1, 0.0));

  // InvHough without its number is an argument-count error.
  EXPECT_EQ(run({"InvHough", "acc"}).out, kWrongCount);
}

TEST_F(HoughCommands, CoOcMatGenThenTheMeasuresReadItsMatrix) {
  CImg<double> img(3, 1, 1, 1);
  img(0, 0) = 10;
  img(1, 0) = 10;
  img(2, 0) = 12;  // pairs (10, 10) and (10, 12): cells 2, 1, 1
  image_file("img", img);
  n_inputs_ = 1;
  run_ok({"CoOcMatGen", "img"});
  EXPECT_EQ(result_header(), (std::vector<int32_t>{256, 256, 1, 1}));
  std::filesystem::rename(path(kResult0), path("matrix"));
  n_inputs_ = 2;
  const std::pair<const char*, double> cases[] = {
      {"CoEnergy", 4 + 1 + 1}, {"CoContrast", 4 + 4}, {"CoHomog", 2 + 1.0 / 3 + 1.0 / 3}, {"CoEntropy", -2 * std::log(2.0)}};
  for (const auto& [command, expect] : cases) {
    run_ok({command, "matrix"});
    expect_number_result(0, command);
    EXPECT_DOUBLE_EQ(result_values()[0], expect) << command;
  }
  run_ok({"CoEnergy", "img"});  // not a matrix: still a value
  // A plain image also gives one number: here the sum of its squared values, 10² + 10² + 12².
  EXPECT_EQ(result_values(), std::vector<double>{100 + 100 + 144});
  image_file("stack", test_image());  // 2 slices, 3 channels
  // The inputs are now img, matrix and stack.
  n_inputs_ = 3;
  run_ok({"CoOcMatGen", "stack"});
  // The last two header fields are 3 and 2 for an input of 2 slices and 3 channels.
  EXPECT_EQ(result_header(), (std::vector<int32_t>{256, 256, 3, 2}));
}

}  // namespace
}  // namespace zel_test
