// Filter commands through the runner: what reaches the operations (numbers
// truncated or not, the kernel array's orientation) and the files written.
#include <functional>

#include "dll.h"
#include "runner_fixture.h"

namespace zel_test {
namespace {


// picture_ is kept so that each test can compute its expected output by calling the library
// function directly on the same image.
class FilterCommands : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    picture_ = asymmetric_image(9, 7, 1, 1);
    image_file("img", picture_);
  }
  CImg<double> picture_;
};

TEST_F(FilterCommands, NumbersReachTheOperationTruncatedOrUnchanged) {
  using Call = std::function<void(const CImg<double>&, CImg<double>&)>;
  // numbers are written to files n0, n1, and so on, in order. direct calls the operation with the
  // values it should receive after the runner has read those files.
  struct Case {
    const char* command;
    std::vector<double> numbers;
    Call direct;
  };
  // Laplacian with -8.5 expects -8, which is truncation toward zero. Gauss expects 1.5 and
  // Diffusion's first number 10.5 unchanged, while Diffusion's second number 4.9 becomes 4.
  const std::vector<Case> cases = {
      {"Laplacian", {8.9}, [](auto& i, auto& o) { LaplacianFun(i, o, 8); }},
      {"Laplacian", {-8.5}, [](auto& i, auto& o) { LaplacianFun(i, o, -8); }},
      {"RAFilter", {2.7}, [](auto& i, auto& o) { RectangularAverageFilterFun(i, o, 2); }},
      {"Gauss", {1.5}, [](auto& i, auto& o) { GaussFun(i, o, 1.5); }},
      {"Diffusion", {10.5, 4.9}, [](auto& i, auto& o) { DiffusionFun(i, o, 10.5, 4); }},
      {"AdaptSmooth", {3.7, 10000.25, 40}, [](auto& i, auto& o) { AdaptiveSmoothFun(i, o, 3, 10000.25, 40.0); }},
      {"Susan", {20.9, 1000}, [](auto& i, auto& o) { SusanDetectorFun(i, o, 20, 0); }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {c.command, "img"};
    for (size_t k = 0; k < c.numbers.size(); ++k) {
      const std::string name = "n" + std::to_string(k);
      number_file(name, c.numbers[k]);
      args.push_back(name);
    }
    // The failure label is the command name followed by its first number, which tells apart the
    // two Laplacian cases.
    expect_result_image(run(args), output_of(c.direct, picture_), c.command + (" " + std::to_string(c.numbers[0])));
  }
}

TEST_F(FilterCommands, ConvolutionKernelRowsRunAlongY) {
  // The array file is read with the row index fastest: data[i][j] = values[3 j + i].
  raw_file("k", {3, 3, 1, 1}, {0, 1, 0, 0, 0, 0, 0, 0, 2});
  ConvArray k;
  k.setSize(3, 3);
  k.data[1][0] = 1, k.data[2][2] = 2;
  CImg<double> expect;
  ConvolutionFun(picture_, expect, k);
  expect_result_image(run({"Convolution", "img", "k"}), expect, "Convolution");
}

TEST_F(FilterCommands, CannyWritesTwoResultsOfTheInputSize) {
  number_file("s", 1.5), number_file("lo", 20.9), number_file("hi", 60.2);
  const RunResult r = run({"Canny", "img", "s", "lo", "hi"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Canny writes two results, slot 0 and slot 1, and prints both names separated by a space.
  EXPECT_EQ(r.out, std::string(kResult0) + " temp_out_kq_matfile1.kqmat");
  for (int slot : {0, 1}) EXPECT_TRUE(result_image(slot).is_sameXYZC(picture_)) << slot;
}

TEST_F(FilterCommands, DolpsLeavesTheInputFileAlone) {
  const std::string before = slurp(path("img"));
  const RunResult r = run({"DOLPS", "img"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The expected output is computed from a copy, so picture_ itself is not passed to DOLPSFun.
  CImg<double> copy(picture_), expect;
  DOLPSFun(copy, expect);
  EXPECT_EQ(result_image(), expect);
  // The input file on disk must be byte for byte what it was before the run.
  EXPECT_EQ(slurp(path("img")), before);
  // Susan needs two numbers, so a single number is an argument-count error.
  EXPECT_EQ(run({"Susan", "img", "s"}).out, kWrongCount);
}

}  // namespace
}  // namespace zel_test
