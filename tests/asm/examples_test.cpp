// The committed example HEX files are what the assembler makes of their sources now, so they never
// drift from the sources a student reads.

#include <gtest/gtest.h>

#include <filesystem>

#include "asm/assembler.h"
#include "asm_test_support.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

TEST(Examples, CommittedHexEqualsTheAssembledSource) {
  int sources = 0;
  for (const auto& entry : std::filesystem::directory_iterator(I8085_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".asm") continue;
    ++sources;
    SCOPED_TRACE(entry.path().string());
    const AssemblyResult result = Assemble(ReadFileBytes(entry.path().string()), entry.path().filename().string());
    ASSERT_TRUE(result.Ok()) << ErrorList(result);
    std::filesystem::path hex = entry.path();
    hex.replace_extension(".hex");
    ASSERT_TRUE(std::filesystem::exists(hex));
    EXPECT_EQ(ReadFileBytes(hex.string()), IntelHex(result.Bytes));
  }
  EXPECT_GE(sources, 2);  // porty and przerwania at least: the folder was found
}

}  // namespace
}  // namespace i8085::testing
