// The committed example HEX files are what the assembler makes of their sources now, so they never
// drift from the sources a student reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "asm/assembler.h"
#include "asm_test_support.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

TEST(Examples, CommittedHexEqualsTheAssembledSource) {
  int sources = 0;
  std::vector<std::filesystem::directory_entry> entries;
  for (const char* folder : {"", "urzadzenia"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(I8085_EXAMPLES_DIR) / folder)) {
      entries.push_back(entry);
    }
  }
  for (const auto& entry : entries) {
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
  EXPECT_GE(sources, 5);  // porty, przerwania and the devices' at least: the folders were found
}

}  // namespace
}  // namespace i8085::testing
