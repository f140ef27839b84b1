// The public header says which operations may write their result over their
// input ("out may be in."); the runner's rows that hand an operation one
// image as input and output must only call those, and the operations must
// then give what they give with a separate result.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dll.h"

namespace {

constexpr char kMark[] = "out may be in.";

std::string source_text(const std::string& relative) {
  std::ifstream f(std::string(ZEL_SOURCE_DIR) + "/" + relative);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every operation of dll.h with the comment lines right above its group of
// declarations (a group shares one comment).
std::map<std::string, std::string> comments_by_operation() {
  std::istringstream header(source_text("library/dll.h"));
  std::map<std::string, std::string> found;
  std::string line, comment, decl;
  bool in_group = false;
  const std::regex name(R"(ZEL_API\s+[\w:<>]+\s+(\w+)\s*\()");
  while (std::getline(header, line)) {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, 2, "//") == 0) {
      if (in_group) comment.clear(), in_group = false;
      comment += line + "\n";
    } else if (line.rfind("ZEL_API", 0) == 0 || (in_group && first != std::string::npos)) {
      in_group = true;
      std::smatch m;
      if (std::regex_search(line, m, name)) found[m[1]] = comment;
    } else {
      comment.clear(), in_group = false;
    }
  }
  return found;
}

// The operations the runner calls on the image over_input() hands it.
std::set<std::string> operations_of_in_place_rows() {
  std::set<std::string> ops;
  const std::regex call(R"(over_input\(a, r\);\s*(\w+)\()");
  for (const char* file : {"arithmetic", "basics", "blobs", "colour", "enhance", "filters", "frequency", "hough",
                           "measure", "morphology", "segmentations", "volume_files", "volume_filters",
                           "volume_measures", "volume_morphology", "volume_statistics"}) {
    const std::string text = source_text(std::string("runner/rows_") + file + ".cpp");
    EXPECT_FALSE(text.empty()) << file;
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) ops.insert((*m)[1]);
  }
  return ops;
}

TEST(OutMayBeIn, EveryInPlaceRowCallsAnOperationMarkedSo) {
  const auto comments = comments_by_operation();
  ASSERT_GT(comments.size(), 250u);
  const auto ops = operations_of_in_place_rows();
  ASSERT_GT(ops.size(), 50u);  // about every over_input() row is found
  for (const std::string& op : ops) {
    const auto c = comments.find(op);
    ASSERT_NE(c, comments.end()) << op << " is not an operation of dll.h";
    EXPECT_NE(c->second.find(kMark), std::string::npos) << op << ": its dll.h comment lacks \"" << kMark << "\"";
  }
  // Each mark stands in the comment of a group of declarations, none in a
  // section's preamble where it would name no operation.
  std::set<std::string> groups;
  for (const auto& [op, comment] : comments) groups.insert(comment);
  const auto count = [](const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + 1)) ++n;
    return n;
  };
  size_t in_groups = 0;
  for (const std::string& g : groups) in_groups += count(g);
  EXPECT_EQ(in_groups, count(source_text("library/dll.h"))) << "a mark stands on no declaration";
}

bool same_bits(const CImg<double>& a, const CImg<double>& b) {
  return a.is_sameXYZC(b) && (a.is_empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Plateaus, repeated levels, white spots and one NaN over two channels: the
// ties that a row written too early would break differently.
CImg<double> tied_picture() {
  CImg<double> img(23, 17, 1, 2);
  cimg_forXYC(img, x, y, c) img(x, y, 0, c) = ((x / 3 + y / 4 + c) % 4) * 60.0 + ((x * y) % 7 == 0 ? 15.0 : 0.0);
  img(5, 5, 0, 0) = img(6, 5, 0, 0) = img(17, 11, 0, 1) = 255.0;
  img(11, 8, 0, 1) = std::numeric_limits<double>::quiet_NaN();
  return img;
}

// The in-place rows whose command runs are not already held against the
// library call with a separate result (tests/runner/test_in_place.cpp and
// test_filter_commands.cpp hold the others).
TEST(OutMayBeIn, OverItsInputGivesWhatASeparateResultGives) {
  using Outs = std::vector<CImg<double>>;
  using Op = std::function<void(const CImg<double>&, Outs&)>;
  const std::vector<std::pair<const char*, Op>> ops = {
      {"Watershed", [](auto& in, Outs& o) { WatershedFun(in, o[0], o[1]); }},
      {"Canny", [](auto& in, Outs& o) { CannyFun(in, o[0], o[1], 1.2, 20, 60); }},
      {"DBLT", [](auto& in, Outs& o) { DBLTFun(in, o[0], o[1], o[2], 180, 60); }},
      {"Dilation8", [](auto& in, Outs& o) { DilationFun(in, o[0], 8); }},
      {"Dilation4", [](auto& in, Outs& o) { DilationFun(in, o[0], 4); }},
      {"Erosion8", [](auto& in, Outs& o) { ErosionFun(in, o[0], 8); }},
      {"Erosion4", [](auto& in, Outs& o) { ErosionFun(in, o[0], 4); }},
      {"LargestNeighbour", [](auto& in, Outs& o) { LargestIntensityNeighbourFun(in, o[0]); }},
      {"SmallestNeighbour", [](auto& in, Outs& o) { SmallestIntensityNeighbourFun(in, o[0]); }},
  };
  const CImg<double> img = tied_picture();
  for (const auto& [name, op] : ops) {
    Outs apart(3), over(3);
    op(img, apart);
    over[0] = img;
    op(over[0], over);
    for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(same_bits(over[k], apart[k])) << name << ", result " << k;
  }
}

}  // namespace
