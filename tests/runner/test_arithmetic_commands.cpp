// The arithmetic and logic commands end to end: operand order, argument
// counts and exact, case-sensitive names.
#include "runner_fixture.h"

namespace zel_test {
namespace {

class ArithmeticCommands : public RunnerTest {};

TEST_F(ArithmeticCommands, OperandsInCommandLineOrderAndOneResultFile) {
  image_file("hundred", CImg<double>(1, 1, 1, 1, 100.0));
  image_file("thirty", CImg<double>(1, 1, 1, 1, 30.0));
  // Each expectation is plain arithmetic on 100 and 30: Subtract stops at 0 when the second
  // operand is larger, 76.5 is 30/100 of 255, OR is bitwise (1100100 | 0011110 = 1111110 = 126)
  // and NOT gives 255 − 30 = 225.
  for (const auto& [args, expect] : std::vector<std::pair<std::vector<std::string>, double>>{
           {{"Subtract", "hundred", "thirty"}, 70}, {{"Subtract", "thirty", "hundred"}, 0},
           {{"Divide", "thirty", "hundred"}, 76.5}, {{"OR", "hundred", "thirty"}, 126}, {{"NOT", "thirty"}, 225}}) {
    expect_one_result(run(args), args[0]);
    EXPECT_EQ(result_values(), std::vector<double>{expect}) << args[0] << " " << args[1];
  }
}

TEST_F(ArithmeticCommands, WrongCountsAndMiscasedNamesRunNothing) {
  image_file("img", CImg<double>(3, 2, 1, 1, 9.0));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"NOT", "img", "img"}, {"Add", "img"}})
    EXPECT_EQ(run(args).out, kWrongCount) << args[0];
  // Names are matched case-sensitively, so these near misses exit 0 and print nothing, and the
  // folder check below shows that no result file appeared.
  for (const char* name : {"Or", "Not", "Xor", "add"}) {
    const RunResult r = run({name, "img", "img"});
    EXPECT_EQ(r.out + r.err, "") << name;
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_EQ(files(), std::vector<std::string>{"img"});
}

}  // namespace
}  // namespace zel_test
