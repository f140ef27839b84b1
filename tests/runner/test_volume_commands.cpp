// Volume statistics and 3-D filter commands through the runner: the array
// file of a per-slice table, what reaches the operations (numbers truncated
// or not, the kernel's orientation), and the error path of inputs the
// operations refuse.
#include <algorithm>
#include <functional>

#include "dll.h"
#include "runner_fixture.h"

namespace zel_test {
namespace {


class VolumeCommands : public RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    // asymmetric_image has no symmetry in x, y, slices or channels, so a swapped axis, a flipped
    // kernel or a wrong slice order changes the result. Here it is 5 x 4 with 4 slices and 3
    // channels of whole values below 256.
    volume_ = asymmetric_image(5, 4, 4, 3);  // 4 slices, 3 channels
    image_file("vol", volume_);
  }
  CImg<double> volume_;
};

// Each statistic gives one row per slice and one column per channel, so the header reads 4 rows by
// 3 columns for this volume.
TEST_F(VolumeCommands, StatisticsWriteTheTableRowByRow) {
  using Table = std::function<ConvArray(const CImg<double>&)>;
  const std::vector<std::pair<const char*, Table>> commands = {
      {"DICOMAvg", DicomAverageIntensityFun}, {"DICOMEnt", DicomEntropyCalcFun},
      {"DICOMHi", DicomHighestGreyFun},       {"DICOMKurt", DicomKurtosisCalcFun},
      {"DICOMLow", DicomLowestGreyFun},       {"DICOMSkew", DicomSkewCalcFun},
      {"DICOMSTD", DicomSTDCalcFun},          {"DICOMVar", DicomVarianceCalcFun},
      {"DICOMCoHomog", DicomCoHomogFun},      {"DICOMCoEnt", DicomCoEntropyFun},
      {"DICOMCoEng", DicomCoEnergyFun},       {"DICOMContrast", DicomCoContrastFun}};
  for (const auto& [command, table] : commands) {
    expect_one_result(run({command, "vol"}), command);
    EXPECT_EQ(result_header(), (std::vector<int32_t>{4, 3, 1, 1})) << command;
    // Rows (slices) one after another, the channel index fastest.
    const ConvArray want = table(volume_);
    std::vector<double> values;
    // Flattening takes 3 values from each of the 4 rows, so slice z, channel c lands at index 3 z
    // + c. For example, slice 2, channel 1 is at index 7, giving 12 values in all.
    for (int z = 0; z < 4; ++z) values.insert(values.end(), want.data[z], want.data[z] + 3);
    const std::vector<double> got = result_values();
    ASSERT_EQ(got.size(), values.size()) << command;
    // With the default tolerance of 0, matches asks for exact equality and treats two NaNs as
    // equal.
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(matches(got[i], values[i])) << command << " " << i;
  }
  // An empty volume: the header of a 0 x 0 table and nothing else.
  raw_file("empty", {0, 0, 0, 0}, {});
  // Every header dimension of this raw volume is 0, yet the command still succeeds and names its
  // result.
  EXPECT_EQ(run({"DICOMAvg", "empty"}).out, kResult0);
  EXPECT_EQ(result_header(), (std::vector<int32_t>{0, 0, 1, 1}));
  // 16 bytes is the four int32 header values and no data.
  EXPECT_EQ(slurp(path(kResult0)).size(), 16u);
}

// The second volume may be larger in every dimension, and the table keeps the first volume's 4 x 3
// shape. One slice fewer is refused.
TEST_F(VolumeCommands, MeanSquaredErrorRefusesASmallerSecondVolume) {
  image_file("larger", CImg<double>(6, 4, 5, 3, 1.0));
  const RunResult ok = run({"DICOMMSE", "vol", "larger"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(result_header(), (std::vector<int32_t>{4, 3, 1, 1}));
  // The accepted run's result is removed so a leftover file cannot pass the refused run's check.
  std::filesystem::remove(path(kResult0));
  image_file("thin", CImg<double>(5, 4, 3, 3, 1.0));  // one slice short
  const RunResult r = run({"DICOMMSE", "vol", "thin"});
  // The message names both sizes, the refused one and the first volume's.
  expect_error_path(r, "5 x 4 x 3 x 3");
  EXPECT_NE(r.err.find("5 x 4 x 4 x 3"), std::string::npos) << r.err;
}

// Gauss3D gets 1.5 unchanged. The others truncate toward zero: 3.9 becomes 3, 1.9 becomes 1, and
// -0.5 becomes 0, not -1.
TEST_F(VolumeCommands, NumbersReachTheFiltersTruncatedOrUnchanged) {
  using Call = std::function<void(const CImg<double>&, CImg<double>&)>;
  struct Case {
    const char* command;
    double number;
    Call direct;
  };
  const std::vector<Case> cases = {
      {"Gauss3D", 1.5, [](auto& i, auto& o) { Gauss3DFun(i, o, 1.5); }},
      {"LocalMax", 3.9, [](auto& i, auto& o) { LocalMaximaFun(i, o, 3); }},
      {"LocalMin", -0.5, [](auto& i, auto& o) { LocalMinimaFun(i, o, 0); }},
      {"Mask3D", 1.9, [](auto& i, auto& o) { Mask3DFun(i, o, 1); }},
  };
  for (const Case& c : cases) {
    number_file("n", c.number);
    const RunResult r = run({c.command, "vol", "n"});
    ASSERT_EQ(r.status, 0) << c.command << r.err;
    EXPECT_EQ(r.out, kResult0) << c.command;
    CImg<double> expect;
    c.direct(volume_, expect);
    EXPECT_EQ(result_image(), expect) << c.command << " " << c.number;
  }
}

// A 9 x 3 kernel is taken as three 3 x 3 planes: j 0, 1 and 2 are the slice below, the slice at
// the voxel and the slice above.
TEST_F(VolumeCommands, KernelPlanesAndRefusedParameters) {
  // A 9 x 3 kernel file is read with the row index fastest: data[i][j] is
  // value 9 j + i. The 6-neighbour Laplacian: centre below and above, the
  // in-slice cross at the voxel.
  std::vector<double> file(27, 0.0);
  // put(i, j, v) stores at 9 j + i. For example, put(4, 1, -6) writes index 13, the middle of the
  // 27 values.
  const auto put = [&](int i, int j, double v) { file[static_cast<size_t>(9 * j + i)] = v; };
  // Within a plane, i = 4 is the centre and 1, 7, 3, 5 form the cross. The weights sum to 0.
  put(1, 1, 1), put(7, 1, 1), put(3, 1, 1), put(5, 1, 1), put(4, 0, 1), put(4, 2, 1), put(4, 1, -6);
  raw_file("lap", {9, 3, 1, 1}, file);
  const RunResult r = run({"Conv3D", "vol", "lap"});
  ASSERT_EQ(r.status, 0) << r.err;
  const CImg<double> got = result_image();
  ASSERT_TRUE(got.is_sameXYZC(volume_));
  const CImg<double>& v = volume_;
  // This voxel is interior in x (0 to 4), y (0 to 3) and z (0 to 3), so all six neighbours exist
  // and border handling plays no part.
  const int x = 2, y = 2, z = 1, c = 2;
  EXPECT_EQ(got(x, y, z, c), v(x - 1, y, z, c) + v(x + 1, y, z, c) + v(x, y - 1, z, c) + v(x, y + 1, z, c) +
                                 v(x, y, z - 1, c) + v(x, y, z + 1, c) - 6 * v(x, y, z, c));
  // Refused: a plain 3 x 3 kernel, a window below -1. Each: one line, no result.
  raw_file("small", {3, 3, 1, 1}, std::vector<double>(9, 1.0));
  number_file("minus2", -2.0);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"Conv3D", "vol", "small"},
                                               {"LocalMin", "vol", "minus2"}, {"LocalMax", "vol", "minus2"}}) {
    // Clearing before each refused run keeps an earlier result from being taken for this one.
    std::filesystem::remove(path(kResult0));
    expect_error_path(run(args));
  }
}

TEST_F(VolumeCommands, FiltersWriteTheirOperationsResult) {
  using Call = std::function<void(const CImg<double>&, CImg<double>&)>;
  const std::vector<std::pair<const char*, Call>> commands = {
      {"LIN3D", LargestIntensityNeighbour3DFun}, {"LowPass3D", LowPass3DFun}, {"Midpoint3D", Midpoint3DFun},
      {"Sharpen3D", Sharpen3DFun}, {"SIN3D", SmallestIntensityNeighbour3DFun}, {"FreiChen3D", FreiChen3DFun},
      {"Laplace3D", Laplacian3DFun}, {"NonMax3D", NonMaxima3DFun}, {"Prewitt3D", Prewitt3DFun},
      {"Roberts3D", Roberts3DFun}, {"Sobel3D", Sobel3DFun}, {"Junctions8", Junction8DetectorFun},
      {"DOLPS3D", [](const CImg<double>& in, CImg<double>& out) { CImg<double> copy(in); DOLPS3DFun(copy, out); }}};
  // Slice 1 is a 5 x 4 x 1 x 3 image, so every filter is also checked on a single-slice input.
  CImg<double> slice = volume_.get_slice(1);
  image_file("slice", slice);
  const std::string before = slurp(path("vol"));
  for (const auto& [command, call] : commands)
    for (const CImg<double>* in : {&volume_, &slice}) {
      const RunResult r = run({command, in == &volume_ ? "vol" : "slice"});
      ASSERT_EQ(r.status, 0) << command << ": " << r.err;
      EXPECT_EQ(r.out, kResult0) << command;
      CImg<double> expect;
      call(*in, expect);
      EXPECT_TRUE(expect.is_sameXYZC(*in)) << command;
      EXPECT_EQ(result_image(), expect) << command;
    }
  EXPECT_EQ(slurp(path("vol")), before) << "DOLPS3D changed its input file";
  // Sobel3D takes one input, so two inputs give kWrongCount.
  EXPECT_EQ(run({"Sobel3D", "vol", "vol"}).out, kWrongCount);
}

TEST_F(VolumeCommands, Cluster3DTruncatesItsCountAndRefusesFewerThanOneCluster) {
  // 3.9 truncates to 3 clusters, and the direct call below uses 3.
  number_file("k", 3.9);  // truncated to 3 clusters
  const RunResult r = run({"Cluster3D", "vol", "k"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kResult0);
  CImg<double> want;
  Cluster3DFun(volume_, want, 3);
  const CImg<double> got = result_image();
  ASSERT_TRUE(got.is_sameXYZC(volume_));
  EXPECT_TRUE(got == want);
  std::filesystem::remove(path(kResult0));
  // 0.5 truncates to 0, below one cluster, so the command is refused.
  number_file("k", 0.5);  // truncated to 0
  const RunResult bad = run({"Cluster3D", "vol", "k"});
  expect_error_path(bad);
}

}  // namespace
}  // namespace zel_test
