#include "debug/breakpoint_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace i8085 {
namespace {

enum class Op { Set, Clear, Toggle, ClearAll };

struct SetStep {
  const char* what;
  Op op;
  std::uint16_t address;
  std::vector<std::uint16_t> after;  // every address in the set afterwards, in increasing order
};

// One set taken through a sequence, each step checked against every address, so that a change
// that reaches a neighbour or misses its own address shows up.
TEST(BreakpointSetTest, HoldsExactlyTheAddressesSetInOrder) {
  const std::vector<SetStep> steps = {
      {"set", Op::Set, 0x0040, {0x0040}},
      {"set in the word below", Op::Set, 0x003F, {0x003F, 0x0040}},
      {"set again keeps it", Op::Set, 0x0040, {0x003F, 0x0040}},
      {"toggle on the last address", Op::Toggle, 0xFFFF, {0x003F, 0x0040, 0xFFFF}},
      {"toggle on the first address", Op::Toggle, 0x0000, {0x0000, 0x003F, 0x0040, 0xFFFF}},
      {"toggle off", Op::Toggle, 0x003F, {0x0000, 0x0040, 0xFFFF}},
      {"clear an address not in the set", Op::Clear, 0x0041, {0x0000, 0x0040, 0xFFFF}},
      {"clear", Op::Clear, 0xFFFF, {0x0000, 0x0040}},
      {"clear all", Op::ClearAll, 0, {}},
      {"toggle after clearing all", Op::Toggle, 0x8000, {0x8000}},
  };
  BreakpointSet set;
  EXPECT_TRUE(set.Addresses().empty());
  for (const SetStep& step : steps) {
    SCOPED_TRACE(step.what);
    switch (step.op) {
      case Op::Set: set.Set(step.address); break;
      case Op::Clear: set.Clear(step.address); break;
      case Op::Toggle:  // says whether the address is in the set afterwards
        EXPECT_EQ(set.Toggle(step.address), std::ranges::count(step.after, step.address) == 1);
        break;
      case Op::ClearAll: set.ClearAll(); break;
    }
    EXPECT_EQ(set.Addresses(), step.after);
    int wrong = 0;
    for (std::uint32_t a = 0; a < 65536; ++a) {
      const auto address = static_cast<std::uint16_t>(a);
      wrong += set.Contains(address) != (std::ranges::count(step.after, address) == 1);
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace i8085
