// Value-file readers and writers: byte layout, element orders, and refusal
// of files that do not hold what their header announces.
#include "runner_fixture.h"

namespace zel_test {
namespace {

using zel::ValueFileError;

// Adds nothing to RunnerTest; each test writes its inputs with raw_file and reads them back
// through the zel readers and writers.
class ValueFileTest : public RunnerTest {};

TEST_F(ValueFileTest, ImageValuesStandColumnByColumnWithTheRowFastest) {
  // 2 rows, 3 columns: the file order is (0,0) (0,1) (1,0) (1,1) (2,0) (2,1) as (x, y).
  raw_file("img", {2, 3, 1, 1}, {1, 2, 3, 4, 5, 6});
  // The header is rows, columns, channels, slices, so rows 2 gives height 2 and columns 3 gives
  // width 3; the sixth value lands at (2, 1).
  const CImg<double> img = zel::GetImage(path("img").c_str());
  ASSERT_EQ(img.width(), 3);
  ASSERT_EQ(img.height(), 2);
  EXPECT_EQ(img(0, 0), 1);
  EXPECT_EQ(img(0, 1), 2);
  EXPECT_EQ(img(1, 0), 3);
  EXPECT_EQ(img(2, 1), 6);

  // Writing the image back must give the input file byte for byte, header included.
  zel::WriteValueFile(path("back").string(), zel::WriteImage, img);
  EXPECT_EQ(slurp(path("back")), slurp(path("img")));
}

TEST_F(ValueFileTest, ImagesRoundTripForEveryShape) {
  // Shapes that take each path of the bulk transposition: ordinary planes,
  // one-wide and one-high planes, planes taller than one transfer buffer,
  // and several slices and channels.
  const int shapes[][4] = {{5, 7, 3, 2}, {1, 9, 1, 1}, {9, 1, 2, 1}, {3, 70000, 1, 1}, {300, 300, 1, 3}};
  for (const auto& s : shapes) {
    CImg<double> img(s[0], s[1], s[2], s[3]);
    // Distinct values, so any cell moved by the transposition shows up as a mismatch.
    cimg_foroff(img, i) img[i] = static_cast<double>(i) * 0.5 - 7;
    zel::WriteValueFile(path("rt").string(), zel::WriteImage, img);
    // A 16-byte header of four int32 counts, then 8 bytes per double: 5 x 7 x 3 x 2 is 210 values,
    // so 1696 bytes.
    EXPECT_EQ(fs::file_size(path("rt")), 16 + 8 * img.size());
    const CImg<double> back = zel::GetImage(path("rt").c_str());
    EXPECT_TRUE(back.is_sameXYZC(img)) << s[0] << "x" << s[1];
    EXPECT_EQ(back, img) << s[0] << "x" << s[1];
  }
  // Header order: rows, columns, channels, slices.
  zel::WriteValueFile(path("h").string(), zel::WriteImage, CImg<double>(4, 3, 2, 5, 1.0));
  // Width 4, height 3, depth 2, spectrum 5 becomes rows 3 (height), columns 4 (width), channels 5
  // (spectrum), slices 2 (depth).
  EXPECT_EQ(header_of("h"), (std::vector<int32_t>{3, 4, 5, 2}));
}

TEST_F(ValueFileTest, AnyZeroCountGivesAnEmptyImage) {
  // A zero column count with no values is not refused as short; it reads as an empty image.
  raw_file("zero", {4, 0, 1, 1}, {});
  EXPECT_TRUE(zel::GetImage(path("zero").c_str()).is_empty());
  zel::WriteValueFile(path("empty").string(), zel::WriteImage, CImg<double>());
  // The empty image writes only the header, all four counts zero.
  EXPECT_EQ(slurp(path("empty")), std::string(16, '\0'));
}

TEST_F(ValueFileTest, SmallValuesIgnoreTheirHeaderAndTruncate) {
  // Whatever the header says, the first value is the number.
  raw_file("n", {7, 7, 7, 7}, {3.5});
  EXPECT_EQ(zel::GetNumber(path("n").c_str()), 3.5);
  raw_file("c", {9, 9, 9, 9}, {2.9, -2.9});
  // Coordinates truncate toward zero: 2.9 gives 2, -2.9 gives -2.
  const CoOrdinate p = zel::GetCoOrd(path("c").c_str());
  EXPECT_EQ(p.getX(), 2);
  EXPECT_EQ(p.getY(), -2);
  raw_file("k", {0, 0, 0, 0}, {12.9, -3.5, 255.99});
  // The colour components are truncated as well, although they stay doubles: 12.9, -3.5 and 255.99
  // give 12, -3 and 255.
  const RGBTriplet col = zel::GetRGBTrip(path("k").c_str());
  EXPECT_EQ(col.getR(), 12.0);
  EXPECT_EQ(col.getG(), -3.0);
  EXPECT_EQ(col.getB(), 255.0);
  raw_file("far", {2, 1, 1, 1}, {1e300, -1e300});
  // A value beyond the int range saturates at the largest int.
  EXPECT_EQ(zel::GetCoOrd(path("far").c_str()).getX(), 2147483647);
}

TEST_F(ValueFileTest, SmallValueFilesHaveExactBytes) {
  zel::WriteValueFile(path("c").string(), zel::WriteCoOrd, CoOrdinate(2, -2));
  // Two values under the header {2, 1, 1, 1}: 32 bytes.
  EXPECT_EQ(slurp(path("c")), value_bytes({2, 1, 1, 1}, {2.0, -2.0}));
  zel::WriteValueFile(path("n").string(), zel::WriteNumber, 640.0);
  // The header plus one double.
  EXPECT_EQ(fs::file_size(path("n")), 24u);
  zel::WriteValueFile(path("k").string(), zel::WriteRGBTrip, RGBTriplet(1.0, 2.0, 3.0));
  // The header plus three doubles.
  EXPECT_EQ(fs::file_size(path("k")), 40u);
}

TEST_F(ValueFileTest, ArraysAreReadRowFastestFromTheLastPlane) {
  // 2 x 3, two planes; the second plane wins, read with the row index fastest.
  raw_file("a", {2, 3, 2, 5}, {9, 9, 9, 9, 9, 9, 1, 2, 3, 4, 5, 6});
  const ConvArray a = zel::GetArray(path("a").c_str());
  ASSERT_EQ(a.getRows(), 2);
  ASSERT_EQ(a.getCols(), 3);
  // data is indexed [row][column], and consecutive values step the row first: 1 at [0][0], 2 at
  // [1][0], 3 at [0][1].
  EXPECT_EQ(a.data[0][0], 1);
  EXPECT_EQ(a.data[1][0], 2);
  EXPECT_EQ(a.data[0][1], 3);
  EXPECT_EQ(a.data[1][2], 6);
  // The writer puts the column fastest, so a 2 x 3 array does not come back...
  zel::WriteValueFile(path("w").string(), zel::WriteArray, a);
  const ConvArray b = zel::GetArray(path("w").c_str());
  // Written column fastest and reread row fastest, the value from [0][1] (3) comes back at [1][0].
  EXPECT_EQ(b.data[1][0], a.data[0][1]);
  // ...while a single row does.
  ConvArray row;
  row.setSize(1, 4);
  for (int x = 0; x < 4; ++x) row.data[0][x] = x + 0.25;
  zel::WriteValueFile(path("r").string(), zel::WriteArray, row);
  const ConvArray r = zel::GetArray(path("r").c_str());
  for (int x = 0; x < 4; ++x) EXPECT_EQ(r.data[0][x], x + 0.25);
  // No planes, no rows or no columns: refused before anything is allocated.
  raw_file("z", {2, 2, 0, 1}, {});
  EXPECT_THROW(zel::GetArray(path("z").c_str()), zel::ValueFileError);
}

TEST_F(ValueFileTest, RefusesFilesThatDoNotHoldTheirValues) {
  raw_file("short", {2, 2, 1, 1}, {1, 2, 3});
  raw_file("negative", {-2, 2, 1, 1}, {1, 2, 3, 4});
  // 65536 x 65536 is 2^32 elements and 4096 x 4096 x 4096 is 2^36, both past what a value file can
  // count.
  raw_file("huge", {65536, 65536, 1, 1}, {1});
  raw_file("hugevolume", {4096, 4096, 1, 4096}, {1});
  raw_file("nonumber", {1, 1, 1, 1}, {});
  raw_file("halfcoord", {2, 1, 1, 1}, {1});
  raw_file("shortarray", {3, 3, 1, 1}, {1, 2});
  raw_file("negarray", {3, -1, 1, 1}, {});
  // Three bytes, not even a full header.
  std::ofstream(path("stub"), std::ios::binary) << "abc";
  struct Case {
    const char* file;
    std::function<void(const char*)> read;
    const char* problem;
  };
  auto image = [](const char* p) { zel::GetImage(p); };
  // Each case pairs a file with the reader to try and a fragment its error message must hold.
  const Case cases[] = {
      {"short", image, "shorter than its header announces: 4 values needed, 3 present"},
      {"negative", image, "negative count"},
      {"huge", image, "more elements than a value file can hold"},
      {"hugevolume", image, "more elements than a value file can hold"},
      {"stub", image, "shorter than the 16-byte header"},
      {"missing", image, "cannot open: No such file or directory"},
      {"nonumber", [](const char* p) { zel::GetNumber(p); }, "shorter than a number"},
      {"halfcoord", [](const char* p) { zel::GetCoOrd(p); }, "shorter than a coordinate"},
      {"shortarray", [](const char* p) { zel::GetArray(p); }, "shorter than its header announces"},
      {"negarray", [](const char* p) { zel::GetArray(p); }, "negative count"},
  };
  for (const Case& c : cases) {
    const std::string p = path(c.file).string();
    try {
      c.read(p.c_str());
      ADD_FAILURE() << c.file << " was accepted";
    } catch (const ValueFileError& e) {
      // The message must start the problem with the file's path and ": ".
      EXPECT_NE(std::string(e.what()).find(p + ": "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

TEST_F(ValueFileTest, UncommittedFilesLeaveNoTrace) {
  {
    // Written but never committed, the file must not survive the end of its scope, and no other
    // file may be left in the directory.
    zel::PendingFile f(path("target").string());
    f.write("x", 1);
  }
  EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace zel_test
