// A test fixture that works in a fresh temporary folder, removed with all it
// holds when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zel_test {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zel_test_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path path(const std::string& name) const { return dir_ / name; }

  std::filesystem::path dir_;
};

}  // namespace zel_test
