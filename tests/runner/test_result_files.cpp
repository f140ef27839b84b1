// Result images written straight into their files: a full disk or a
// file-size limit fails the run before anything is written, and an
// operation that replaces the image it was handed over the mapped file has
// that image written, not the file's stale values.
#include <sys/wait.h>

#include <algorithm>

#include "runner_fixture.h"

namespace zel_test {
namespace {

class ResultFiles : public RunnerTest {};

TEST_F(ResultFiles, AFileSizeLimitFailsTheRunAndKeepsTheOlderResult) {
  CImg<double> img(64, 48, 1, 1);
  cimg_forXY(img, x, y) img(x, y) = x + 100 * y;
  image_file("img", img);  // 24 KiB of values
  number_file("two", 2);
  raw_file(zel::result_name(0), {1, 1, 1, 1}, {42});  // an older result
  const std::vector<std::string> before = files();
  // NOT reads into its result file, Rotatep90 and Gauss write theirs from memory.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"NOT", "img"}, {"Rotatep90", "img"}, {"Gauss", "img", "two"}}) {
    std::string line = "cd '" + dir_.string() + "' && ulimit -f 8 && exec '" ZEL_TOOLBOX "'";
    for (const std::string& a : args) line += " " + a;
    const int raw = std::system((line + " >out.txt 2>err.txt").c_str());
    const std::string out = slurp(path("out.txt")), err = slurp(path("err.txt"));
    fs::remove(path("out.txt")), fs::remove(path("err.txt"));
    ASSERT_TRUE(WIFEXITED(raw)) << args[0] << ": killed by a signal";
    EXPECT_EQ(WEXITSTATUS(raw), 1) << args[0];
    EXPECT_EQ(out, "") << args[0];
    EXPECT_EQ(err.rfind("zel_toolbox: " + args[0] + ": ", 0), 0u) << err;
    EXPECT_NE(err.find("too large"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(files(), before) << args[0] << ": a file left or removed";
    EXPECT_EQ(result_values(), std::vector<double>{42}) << args[0];
  }
  const RunResult free_run = run({"NOT", "img"});  // the same run without the limit
  ASSERT_EQ(free_run.status, 0) << free_run.err;
  EXPECT_EQ(result_image()(3, 2), 255.0 - 203);
}

TEST_F(ResultFiles, AnImageReplacedOverTheMappedFileIsWrittenAsItIs) {
  CImg<double> img(5, 4, 1, 1, 1.0);
  image_file("img", img);
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  {
    std::string name = "img";
    char* argv[] = {name.data()};
    zel::Results r;
    {
      const zel::Args a("I", argv, zel::QuarterTurn::Transposed);
      CImg<double>& im = r.image_from(0, a, 1);
      ASSERT_TRUE(im.is_shared()) << "the image was not read into its result file";
      CImg<double> other(3, 2, 1, 1);  // as the transpose of the result, as im is
      cimg_forXY(other, x, y) other(x, y) = x + 10 * y;
      im.swap(other);
      im(0, 1) = 7;
    }
    ::testing::internal::CaptureStdout();
    r.publish();
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
  }
  fs::current_path(old);
  const CImg<double> back = result_image();
  ASSERT_EQ(back.width(), 2);
  ASSERT_EQ(back.height(), 3);
  EXPECT_EQ(back(1, 0), 7.0);
  EXPECT_EQ(back(1, 2), 12.0);
  EXPECT_EQ(files(), (std::vector<std::string>{"img", zel::result_name(0)}));
}

}  // namespace
}  // namespace zel_test
