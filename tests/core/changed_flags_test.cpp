// The changed-flags column of the opcode table against the processor: every opcode runs from many
// register and flag states, and the flags it changed must be exactly the column's, taken together.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "cpu_fixture.h"

namespace i8085::cputest {
namespace {

struct Start {
  Regs R;
  std::uint8_t M = 0;           // the byte at HL
  std::uint8_t Stack[2] = {};   // the bytes at SP and SP+1, which POP PSW and the returns read
  std::uint8_t Operand[2] = {};  // the bytes after the opcode
};

// Flags all clear and all set, so a flag that is only ever set or only ever cleared shows its
// change, and mixed (SBB A gives S from CY alone); register values at the carries' and the decimal
// adjust's edges, and random ones.
std::vector<Start> Starts() {
  std::vector<Start> starts;
  std::mt19937 random(8085);
  const auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
  for (const std::uint8_t f : {std::uint8_t{0}, kAllFlags, std::uint8_t{CY}, std::uint8_t{S | Z | AC | P}}) {
    for (const std::uint8_t v : {0x00, 0x01, 0x0F, 0x40, 0x7F, 0x80, 0x99, 0x9A, 0xFF}) {
      starts.push_back({{v, v, v, v, v, v, v, f}, v, {v, v}, {v, v}});
    }
    for (int i = 0; i < 64; ++i) {
      starts.push_back({{byte(), byte(), byte(), byte(), byte(), byte(), byte(), f}, byte(), {byte(), byte()},
                        {byte(), byte()}});
    }
  }
  return starts;
}

TEST(ChangedFlags, AreTheFlagsEachOpcodeChanges) {
  const std::vector<Start> starts = Starts();
  auto bus = std::make_unique<FlatBus>();
  for (int op = 0; op < 256; ++op) {
    const std::uint8_t mask = OpcodeTable[static_cast<std::size_t>(op)].ChangedFlags;
    SCOPED_TRACE(OpcodeTable[static_cast<std::size_t>(op)].TextView());
    std::uint8_t seen = 0;
    for (const Start& start : starts) {
      Cpu cpu;
      const Regs& r = start.R;
      bus->Memory[static_cast<std::uint16_t>(r.H << 8 | r.L)] = start.M;
      bus->Memory[r.SP] = start.Stack[0];
      bus->Memory[r.SP + 1] = start.Stack[1];
      bus->Memory[r.PC] = static_cast<std::uint8_t>(op);
      bus->Memory[r.PC + 1] = start.Operand[0];
      bus->Memory[r.PC + 2] = start.Operand[1];
      Load(cpu, r);
      cpu.Step(*bus);
      const std::uint8_t changed = Read(cpu).F ^ r.F;
      EXPECT_EQ(changed & ~mask, 0) << "from " << Text(r) << " changed [" << FlagNames(changed) << "]";
      seen |= changed;
    }
    // SBB A keeps CY whatever the state (A - A - CY borrows exactly when CY is set), though CY is
    // the family's result; the column says what the mnemonic does.
    if (op == 0x9F) seen |= CY;
    EXPECT_EQ(FlagNames(seen), FlagNames(mask)) << "flags changed over all starts against the column";
  }
}

}  // namespace
}  // namespace i8085::cputest
