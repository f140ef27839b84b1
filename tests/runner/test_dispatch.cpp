// The runner end to end: name search, argument count, what it prints, the
// files it writes, and how it refuses bad input.
#include <set>

#include "dll.h"
#include "menuitems.h"
#include "runner_fixture.h"

namespace zel_test {
namespace {


class Dispatch : public RunnerTest {};

TEST(CommandTable, EveryRowIsACommandOfTheMenuWithAPlausibleArgumentCount) {
  std::set<std::string> seen;
  for (const zel::Command& c : zel::command_table()) {
    // Every row is a menu item at or after the first command index, appears only once, and is the
    // very row the lookup returns for its name.
    EXPECT_GE(zel::menu_index(c.name), zel::kFirstCommand) << c.name;
    EXPECT_TRUE(seen.insert(c.name).second) << c.name << " has two rows";
    EXPECT_EQ(zel::find_command(c.name), &c) << c.name;  // the lookup by menu index finds this row
    const size_t n = std::strlen(c.inputs);
    // An input spec has one to five letters, each drawn from the kind letters "ISNCKAP".
    EXPECT_TRUE(n >= 1 && n <= 5) << c.name;
    EXPECT_EQ(std::strspn(c.inputs, "ISNCKAP"), n) << c.name;
  }
  // The menu holds 265 distinct names, and the fixed positions of three of them pin its order.
  std::set<std::string> names(zel::kMenuItems, zel::kMenuItems + zel::kMenuSize);
  EXPECT_EQ(names.size(), 265u);
  EXPECT_STREQ(zel::kMenuItems[15], "GetWidth");
  EXPECT_STREQ(zel::kMenuItems[263], "VellFun");
  EXPECT_STREQ(zel::kMenuItems[264], "DICOMReadSingle");
  // ImageInput is in the menu but has no row, so the lookup returns null; the lowercase name is
  // not found either.
  EXPECT_EQ(zel::find_command("ImageInput"), nullptr);  // a value-port name
  EXPECT_EQ(zel::find_command("getwidth"), nullptr);
}

TEST_F(Dispatch, NamesThatRunNothingExitQuietly) {
  image_file("img", CImg<double>(4, 3, 1, 1, 0.0));
  // Miscased, trailing-space, unknown, value-port, RGB_OUT and empty names all exit 0 with no
  // output on either stream.
  const std::vector<std::vector<std::string>> runs = {
      {"getwidth", "img"}, {"GetWidth ", "img"}, {"NoSuchCommand"}, {"ImageInput"},
      {"RGB_OUT", "img", "img", "img"}, {""}};
  for (const auto& args : runs) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(r.err, "") << args[0];
  }
  // Only the input remains, since run deletes the captured stdout and stderr files itself.
  EXPECT_EQ(files(), std::vector<std::string>{"img"});
}

TEST_F(Dispatch, WrongArgumentCountPrintsTheMessageAndTouchesNothing) {
  image_file("img", CImg<double>(4, 3, 1, 1, 0.0));
  // A stale slot-0 file shows that a wrong count writes nothing, not even a replacement.
  std::ofstream(path(kResult0)) << "stale";
  const std::vector<std::vector<std::string>> runs = {
      {"GetWidth"}, {"GetWidth", "img", "img"}, {"DrawBox", "img", "img", "img", "img"},
      {"DICOMSave", "img"}, {"DICOMReadSingle"}};
  for (const auto& args : runs) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kWrongCount) << args[0];
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(slurp(path(kResult0)), "stale");
}

TEST_F(Dispatch, NoCommandNameIsAUsageError) {
  // With no arguments at all, the exit status is 2 and the usage text goes to stderr.
  const RunResult r = run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("usage"), std::string::npos);
}

TEST_F(Dispatch, SizeQueriesWriteANumberFile) {
  image_file("img", CImg<double>(640, 480, 1, 1, 0.0));
  image_file("vol", CImg<double>(3, 2, 20, 1, 0.0));
  image_file("rgb", CImg<double>(3, 2, 1, 3, 0.0));
  struct Case {
    const char* command;
    const char* file;
    double expect;
  };
  for (const Case& c : {Case{"GetWidth", "img", 640}, Case{"GetHeight", "img", 480},
                        Case{"GetChannels", "rgb", 3}, Case{"GetChannels", "vol", 1}}) {
    expect_one_result(run({c.command, c.file}), c.command);
    // The whole file is compared: the header {1, 1, 1, 1} and the one value.
    EXPECT_EQ(slurp(path(kResult0)), value_bytes({1, 1, 1, 1}, {c.expect})) << c.command;
  }
}

TEST_F(Dispatch, NumbersPassedAsIntTruncateTowardZero) {
  CImg<double> img(40, 40, 1, 1, 0.0);
  image_file("img", img);
  coord_file("centre", 20.9, 20.2);
  number_file("radius", 10.7);
  number_file("thick", 2.5);
  colour_file("white", 255.9, 255, 255);
  // Centre 20.9, 20.2 becomes (20, 20), radius 10.7 becomes 10, thickness 2.5 becomes 2 and the
  // colour's 255.9 becomes 255.
  ASSERT_EQ(run({"DrawCircle", "img", "centre", "radius", "white", "thick"}).out, kResult0);
  CImg<double> expect;
  DrawCircleFun(img, expect, CoOrdinate(20, 20), 10, RGBTriplet(255.0, 255.0, 255.0), 2);
  EXPECT_EQ(result_image(), expect);

  number_file("frame", -3.9);
  ASSERT_EQ(run({"MaskImg", "img", "frame"}).status, 0);
  // -3.9 becomes -3, truncated toward zero, not the -4 that flooring would give.
  MaskImgFun(img, expect, -3);
  EXPECT_EQ(result_image(), expect);

  number_file("w", 100.9);
  number_file("h", 50.2);
  ASSERT_EQ(run({"ScaleImg", "img", "w", "h"}).status, 0);
  EXPECT_EQ(result_image().width(), 100);
  EXPECT_EQ(result_image().height(), 50);

  number_file("angle", 22.5);  // passed as a double
  ASSERT_EQ(run({"RotateImg", "img", "angle"}).status, 0);
  RotateImgFun(img, expect, 22.5);
  EXPECT_EQ(result_image(), expect);
}

TEST_F(Dispatch, FixedAnswersForPositionsOutsideAndImagesWithoutWhite) {
  CImg<double> img(5, 4, 1, 1, 7.0);
  image_file("img", img);
  coord_file("far", 5, 0);
  coord_file("in", 1, 2);
  // Column 5 is one past the last column of a 5-wide image, so GetPixel answers −1 for every
  // component.
  EXPECT_EQ(run({"GetPixel", "img", "far"}).out, kResult0);
  EXPECT_EQ(result_values(), (std::vector<double>{-1, -1, -1}));
  EXPECT_EQ(run({"GetPixel", "img", "in"}).status, 0);
  // Inside the grey image the first component is the value 7 and the other two are 0.
  EXPECT_EQ(result_values(), (std::vector<double>{7, 0, 0}));
  // The image is all 7 and has no white pixel, so FWP gives {−1, −1}.
  EXPECT_EQ(run({"FWP", "img"}).out, kResult0);
  EXPECT_EQ(result_values(), (std::vector<double>{-1, -1}));
  EXPECT_EQ(run({"GreyscalePixelSum", "img"}).status, 0);
  // 5 × 4 pixels of 7 sum to 140.
  EXPECT_EQ(result_values(), (std::vector<double>{140}));
  // Removing a pixel outside the image leaves the image unchanged.
  EXPECT_EQ(run({"RemovePixel", "img", "far"}).status, 0);
  EXPECT_EQ(result_image(), img);
}

TEST_F(Dispatch, BadInputFailsLoudlyAndLeavesEarlierResults) {
  image_file("img", CImg<double>(4, 4, 1, 1, 1.0));
  // short announces 16 values but holds 3, negative has a negative height, huge announces 65536 ×
  // 65536 values with none present, and halfnumber has a header and no value.
  raw_file("short", {4, 4, 1, 1}, {1, 2, 3});
  raw_file("negative", {4, -4, 1, 1}, {});
  raw_file("huge", {65536, 65536, 1, 1}, {});
  raw_file("nan", {1, 1, 1, 1}, {std::nan("")});
  raw_file("halfnumber", {1, 1, 1, 1}, {});
  const std::vector<std::vector<std::string>> runs = {
      {"GetWidth", "missing"},         {"GetWidth", "short"},        {"Rotatep90", "negative"},
      {"GetHeight", "huge"},           {"MaskImg", "img", "nan"},    {"MaskImg", "img", "halfnumber"},
      {"DICOMReadSingle", "none.png"}, {"DICOMSave", "img", "nodir/x.png"},
      {"DICOMSave", "missing", "x.png"}};
  for (const auto& args : runs) {
    // The stale file is rewritten before each run, so every case shows that its own refusal left
    // it untouched.
    std::ofstream(path(kResult0)) << "stale";
    const RunResult r = run(args);
    const std::string& culprit = args.back();
    EXPECT_EQ(r.status, 1) << args[0] << " " << culprit;
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(r.out, "") << args[0] << " " << culprit;
    // The message names the culprit, which is the last argument. The exception is saving a missing
    // input, where the message names the input "missing" rather than the output path.
    EXPECT_NE(r.err.find(culprit == "x.png" ? "missing" : culprit), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(slurp(path(kResult0)), "stale");
  }
  EXPECT_FALSE(exists("x.png"));
  // Nothing half-written or temporary stays behind.
  for (const std::string& f : files()) EXPECT_EQ(f.find("tmp"), std::string::npos) << f;
}

TEST_F(Dispatch, ResultsReplaceThoseOfTheRunBefore) {
  image_file("a", CImg<double>(3, 2, 1, 1, 1.0));
  image_file("b", CImg<double>(5, 7, 1, 1, 1.0));
  // Rotating a 3×2 image gives width 2 and a 5×7 one gives width 7, so the second result replaced
  // the first and only one result file is left.
  ASSERT_EQ(run({"Rotatep90", "a"}).out, kResult0);
  EXPECT_EQ(result_image().width(), 2);
  ASSERT_EQ(run({"Rotatep90", "b"}).out, kResult0);
  EXPECT_EQ(result_image().width(), 7);
  EXPECT_EQ(files(), (std::vector<std::string>{"a", "b", kResult0}));
}

TEST_F(Dispatch, SaveAndLoadAnImageFileRoundTrip) {
  CImg<double> img(6, 4, 1, 3, 0.0);
  // The values are whole numbers from 0 to 255 in three channels.
  cimg_forXYC(img, x, y, c) img(x, y, 0, c) = (x * 40 + y * 10 + c * 3) % 256;
  image_file("img", img);
  std::ofstream(path(kResult0)) << "stale";
  const RunResult saved = run({"DICOMSave", "img", "picture.png"});
  // Saving prints "success" rather than a result name and leaves the slot-0 file as it was.
  EXPECT_EQ(saved.out, "success\n");
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(slurp(path(kResult0)), "stale");
  const RunResult loaded = run({"DICOMReadSingle", "picture.png"});
  EXPECT_EQ(loaded.out, kResult0);
  EXPECT_EQ(result_image(), img);
}

TEST_F(Dispatch, BlobCommandsMarkCentroids) {
  CImg<double> img(9, 5, 1, 1, 0.0);
  // A 3×3 square in the corner has its centroid at (1, 1), and the lone pixel at (7, 3) is its own
  // centroid.
  img.draw_rectangle(0, 0, 2, 2, std::vector<double>{255.0}.data());
  img(7, 3) = 255;
  image_file("img", img);
  for (const char* command : {"Centroid", "Centroid16"}) {
    ASSERT_EQ(run({command, "img"}).out, kResult0);
    const CImg<double> out = result_image();
    EXPECT_EQ(out(1, 1), 255.0);
    EXPECT_EQ(out(7, 3), 255.0);
    // 510 is two marks of 255, so nothing else in the output is set.
    EXPECT_EQ(out.sum(), 510.0);
  }
}

}  // namespace
}  // namespace zel_test
