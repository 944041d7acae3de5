// The fixture of the BinaryFile tests: a fresh folder and one object.
#ifndef ZORBX_TESTS_SUPPORT_BINARYFILEFIXTURE_HPP
#define ZORBX_TESTS_SUPPORT_BINARYFILEFIXTURE_HPP

#include <gtest/gtest.h>

#include <string>

#include "binfile/BinaryFile.hpp"
#include "tests/support/TestFiles.hpp"

namespace swftest {

class BinaryFileTest : public ::testing::Test {
 protected:
  // Opens a new file holding `bytes` for reading.
  void OpenWith(const Bytes& bytes) {
    WriteFile(dir_ / "data", bytes);
    file_.OpenRead(PathOf("data"));
    ASSERT_EQ(file_.Status(), FileOk);
  }
  String PathOf(const std::string& name) const { return String((dir_ / name).c_str()); }

  TempDir dir_;
  BinaryFile file_;
};

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_BINARYFILEFIXTURE_HPP
