// The machine cycles of every opcode, taken and not taken, against the 8085's timing written out
// by hand below; the addresses and bytes on the bus in the cases a timing diagram is drawn for.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/bus_cycles.h"
#include "cpu_fixture.h"

namespace i8085 {
namespace {

using namespace cputest;

// Each idle kind by a name of its own, so the table tells them apart.
std::string KindName(BusCycleKind kind) {
  switch (kind) {
    case BusCycleKind::OpcodeFetch: return "OF";
    case BusCycleKind::MemoryRead: return "MR";
    case BusCycleKind::MemoryWrite: return "MW";
    case BusCycleKind::IoRead: return "IOR";
    case BusCycleKind::IoWrite: return "IOW";
    case BusCycleKind::InterruptAck: return "INA";
    case BusCycleKind::BusIdle: return "BI";
    case BusCycleKind::RestartAck: return "ACK";
    case BusCycleKind::Halt: return "HALT";
  }
  return "?";
}

// "OF4 MR3 MW3": the kinds and T-states.
std::string Shape(const BusCycles& cycles) {
  std::string text;
  for (const BusCycle& c : cycles) {
    if (!text.empty()) text += ' ';
    text += KindName(c.Kind) + std::to_string(c.TStates);
  }
  return text;
}

// "MW3 EFFF 01" per cycle; "??" for a byte not known, nothing for a cycle without an address.
std::vector<std::string> OnBus(const BusCycles& cycles) {
  std::vector<std::string> lines;
  for (const BusCycle& c : cycles) {
    std::string line = KindName(c.Kind) + std::to_string(c.TStates);
    char hex[16];
    if (c.HasAddress) {
      std::snprintf(hex, sizeof hex, " %04X", c.Address);
      line += hex;
      std::snprintf(hex, sizeof hex, " %02X", c.Data);
      line += c.HasData ? std::string(hex) : std::string(" ??");
    }
    lines.push_back(line);
  }
  return lines;
}

// The 8085's machine cycles per opcode, from its datasheet's instruction set summary: "taken|not
// taken" for the conditional transfers and RSTV. MR, MW, IOR, IOW and BI are 3 T each.
// clang-format off
const std::array<const char*, 256> kCycles = {
  /* 00 */ "OF4", "OF4 MR3 MR3", "OF4 MW3", "OF6", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 08 */ "OF4 BI3 BI3", "OF4 BI3 BI3", "OF4 MR3", "OF6", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 10 */ "OF4 BI3", "OF4 MR3 MR3", "OF4 MW3", "OF6", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 18 */ "OF4 BI3 BI3", "OF4 BI3 BI3", "OF4 MR3", "OF6", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 20 */ "OF4", "OF4 MR3 MR3", "OF4 MR3 MR3 MW3 MW3", "OF6", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 28 */ "OF4 MR3 BI3", "OF4 BI3 BI3", "OF4 MR3 MR3 MR3 MR3", "OF6", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 30 */ "OF4", "OF4 MR3 MR3", "OF4 MR3 MR3 MW3", "OF6", "OF4 MR3 MW3", "OF4 MR3 MW3", "OF4 MR3 MW3", "OF4",
  /* 38 */ "OF4 MR3 BI3", "OF4 BI3 BI3", "OF4 MR3 MR3 MR3", "OF6", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 40 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 48 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 50 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 58 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 60 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 68 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 70 */ "OF4 MW3", "OF4 MW3", "OF4 MW3", "OF4 MW3", "OF4 MW3", "OF4 MW3", "OF4 HALT1", "OF4 MW3",
  /* 78 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 80 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 88 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 90 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* 98 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* A0 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* A8 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* B0 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* B8 */ "OF4", "OF4", "OF4", "OF4", "OF4", "OF4", "OF4 MR3", "OF4",
  /* C0 */ "OF6 MR3 MR3|OF6", "OF4 MR3 MR3", "OF4 MR3 MR3|OF4 MR3", "OF4 MR3 MR3",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF6 MW3 MW3", "OF4 MR3", "OF6 MW3 MW3",
  /* C8 */ "OF6 MR3 MR3|OF6", "OF4 MR3 MR3", "OF4 MR3 MR3|OF4 MR3", "OF6 MW3 MW3|OF6",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF6 MR3 MR3 MW3 MW3", "OF4 MR3", "OF6 MW3 MW3",
  /* D0 */ "OF6 MR3 MR3|OF6", "OF4 MR3 MR3", "OF4 MR3 MR3|OF4 MR3", "OF4 MR3 IOW3",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF6 MW3 MW3", "OF4 MR3", "OF6 MW3 MW3",
  /* D8 */ "OF6 MR3 MR3|OF6", "OF4 MW3 MW3", "OF4 MR3 MR3|OF4 MR3", "OF4 MR3 IOR3",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF4 MR3 MR3|OF4 MR3", "OF4 MR3", "OF6 MW3 MW3",
  /* E0 */ "OF6 MR3 MR3|OF6", "OF4 MR3 MR3", "OF4 MR3 MR3|OF4 MR3", "OF4 MR3 MR3 MW3 MW3",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF6 MW3 MW3", "OF4 MR3", "OF6 MW3 MW3",
  /* E8 */ "OF6 MR3 MR3|OF6", "OF6", "OF4 MR3 MR3|OF4 MR3", "OF4",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF4 MR3 MR3", "OF4 MR3", "OF6 MW3 MW3",
  /* F0 */ "OF6 MR3 MR3|OF6", "OF4 MR3 MR3", "OF4 MR3 MR3|OF4 MR3", "OF4",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF6 MW3 MW3", "OF4 MR3", "OF6 MW3 MW3",
  /* F8 */ "OF6 MR3 MR3|OF6", "OF6", "OF4 MR3 MR3|OF4 MR3", "OF4",
           "OF6 MR3 MR3 MW3 MW3|OF6 MR3", "OF4 MR3 MR3|OF4 MR3", "OF4 MR3", "OF6 MW3 MW3",
};
// clang-format on

// A 64 KiB memory seen through a peek that refuses the addresses a test names.
struct Memory {
  std::array<std::uint8_t, 65536> Bytes{};
  std::vector<std::uint16_t> Refused;

  MemoryPeek Peek() const {
    return [this](std::uint16_t address) -> std::optional<std::uint8_t> {
      for (std::uint16_t refused : Refused) {
        if (refused == address) return std::nullopt;
      }
      return Bytes[address];
    };
  }
  void Place(std::uint16_t at, const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) Bytes[at++] = b;
  }
};

// The flags under which a conditional opcode transfers control (taken) or does not.
std::uint8_t FlagsFor(std::uint8_t opcode, bool taken) {
  if (opcode == 0xDD) return taken ? 0 : UI;  // jnui
  if (opcode == 0xFD) return taken ? UI : 0;  // jui
  if (opcode == 0xCB) return taken ? V : 0;   // rstv
  const int condition = opcode >> 3 & 7;      // NZ Z NC C PO PE P M
  const std::uint8_t flag = std::array<std::uint8_t, 4>{Z, CY, P, S}[condition >> 1];
  const bool flagSetHolds = condition & 1;
  return flagSetHolds == taken ? flag : 0;
}

BusCycles CyclesOf(std::uint8_t opcode, std::uint8_t flags, bool rstvEnabled = true) {
  Memory memory;
  memory.Place(0x0100, {opcode, 0x00, 0x20});
  Cpu cpu;
  cpu.RstvEnabled = rstvEnabled;
  Load(cpu, {.H = 0x20, .L = 0x10, .F = flags, .SP = 0xF000, .PC = 0x0100});
  return ProbeCycles(cpu, memory.Peek());
}

TEST(BusCycles, EveryOpcodeTakenAndNotTakenAsTheDatasheetGivesThem) {
  for (unsigned op = 0; op < 256; ++op) {
    const auto opcode = static_cast<std::uint8_t>(op);
    const std::string expected = kCycles[op];
    const std::size_t bar = expected.find('|');
    const std::string taken = expected.substr(0, bar);
    const std::string notTaken = bar == std::string::npos ? taken : expected.substr(bar + 1);
    SCOPED_TRACE(OpcodeTable[opcode].TextView());

    const BusCycles whenTaken = CyclesOf(opcode, FlagsFor(opcode, true));
    const BusCycles whenNotTaken = CyclesOf(opcode, FlagsFor(opcode, false));
    EXPECT_EQ(Shape(whenTaken), taken);
    EXPECT_EQ(Shape(whenNotTaken), notTaken);
    EXPECT_EQ(whenTaken.TStates(), unsigned{OpcodeTable[opcode].TStates});
    EXPECT_EQ(whenNotTaken.TStates(), unsigned{OpcodeTable[opcode].TStatesNotTaken});
  }
  // RSTV with V set on a machine that has it off runs as not taken.
  EXPECT_EQ(Shape(CyclesOf(0xCB, V, false)), "OF6");
}

TEST(BusCycles, InterruptEntriesTakeTwelveStates) {
  struct Case {
    InterruptSource Source;
    const char* Shape;
  };
  for (const Case& c : {Case{InterruptSource::TRAP, "ACK6 MW3 MW3"}, Case{InterruptSource::RST7_5, "ACK6 MW3 MW3"},
                        Case{InterruptSource::RST5_5, "ACK6 MW3 MW3"}, Case{InterruptSource::RST3, "INA6 MW3 MW3"}}) {
    SCOPED_TRACE(static_cast<int>(c.Source));
    Memory memory;
    Cpu cpu;
    Load(cpu, {.SP = 0xF000, .PC = 0x0100});
    cpu.State.IntEnabled = true;
    cpu.State.RST55Masked = cpu.State.RST65Masked = cpu.State.RST75Masked = false;
    cpu.RaiseRequest(c.Source);
    const BusCycles cycles = ProbeCycles(cpu, memory.Peek());
    EXPECT_EQ(Shape(cycles), c.Shape);
    EXPECT_EQ(cycles.TStates(), unsigned{kInterruptEntryTStates});
  }
}

// One instruction at 0100h with the registers given; its cycles as they stand on the bus.
std::vector<std::string> BusOf(Memory& memory, const std::vector<std::uint8_t>& code, const Regs& regs,
                               std::optional<std::uint8_t> inData = std::nullopt) {
  memory.Place(regs.PC, code);
  Cpu cpu;
  Load(cpu, regs);
  return OnBus(ProbeCycles(cpu, memory.Peek(), inData));
}
std::vector<std::string> BusOf(const std::vector<std::uint8_t>& code, const Regs& regs,
                               std::optional<std::uint8_t> inData = std::nullopt) {
  Memory memory;
  return BusOf(memory, code, regs, inData);
}

using Lines = std::vector<std::string>;

TEST(BusCycles, AddressesAndDataOfLoadsStoresAndCalls) {
  const Regs regs{.A = 0x5A, .H = 0xAB, .L = 0xCD, .SP = 0xF000, .PC = 0x0100};
  EXPECT_EQ(BusOf({0x3E, 0x32}, regs), (Lines{"OF4 0100 3E", "MR3 0101 32"}));  // mvi a,32h
  EXPECT_EQ(BusOf({0x32, 0x50, 0x20}, regs),                                     // sta 2050h
            (Lines{"OF4 0100 32", "MR3 0101 50", "MR3 0102 20", "MW3 2050 5A"}));
  // call 2000h: the return address 0103h goes high byte first, to SP-1.
  EXPECT_EQ(BusOf({0xCD, 0x00, 0x20}, regs),
            (Lines{"OF6 0100 CD", "MR3 0101 00", "MR3 0102 20", "MW3 EFFF 01", "MW3 EFFE 03"}));

  Memory stack;
  stack.Place(0xF000, {0x11, 0x22});
  EXPECT_EQ(BusOf(stack, {0xE3}, regs),  // xthl
            (Lines{"OF4 0100 E3", "MR3 F000 11", "MR3 F001 22", "MW3 F001 AB", "MW3 F000 CD"}));
  // dad b: no address and no data in the idle cycles
  EXPECT_EQ(BusOf({0x09}, regs), (Lines{"OF4 0100 09", "BI3", "BI3"}));
}

TEST(BusCycles, PortCyclesCarryThePortOnBothHalvesOfTheAddress) {
  const Regs regs{.A = 0x5A, .PC = 0x0100};
  EXPECT_EQ(BusOf({0xDB, 0x40}, regs), (Lines{"OF4 0100 DB", "MR3 0101 40", "IOR3 4040 ??"}));
  EXPECT_EQ(BusOf({0xDB, 0x40}, regs, 0x7A), (Lines{"OF4 0100 DB", "MR3 0101 40", "IOR3 4040 7A"}));
  EXPECT_EQ(BusOf({0xD3, 0x81}, regs), (Lines{"OF4 0100 D3", "MR3 0101 81", "IOW3 8181 5A"}));
}

TEST(BusCycles, InterruptEntryPushesPcAfterItsAcknowledge) {
  for (const auto& [source, first] : {std::pair{InterruptSource::TRAP, "ACK6"},
                                      std::pair{InterruptSource::RST5, "INA6 1234 EF"}}) {
    Memory memory;
    Cpu cpu;
    Load(cpu, {.SP = 0xF000, .PC = 0x1234});
    cpu.State.IntEnabled = true;
    cpu.RaiseRequest(source);
    EXPECT_EQ(OnBus(ProbeCycles(cpu, memory.Peek())), (Lines{first, "MW3 EFFF 12", "MW3 EFFE 34"}));
  }
}

TEST(BusCycles, RefusedAccessesStillTakeTheirCycles) {
  Memory memory;
  memory.Place(0x2000, {0x99});
  memory.Refused = {0x2000, 0xF001};
  const Regs regs{.A = 0x5A, .H = 0x20, .L = 0x00, .SP = 0xF000, .PC = 0x0100};
  EXPECT_EQ(BusOf(memory, {0x7E}, regs), (Lines{"OF4 0100 7E", "MR3 2000 FF"}));  // mov a,m
  EXPECT_EQ(BusOf(memory, {0xC1}, regs), (Lines{"OF4 0100 C1", "MR3 F000 00", "MR3 F001 FF"}));  // pop b
  EXPECT_EQ(BusOf(memory, {0x77}, regs), (Lines{"OF4 0100 77", "MW3 2000 5A"}));  // mov m,a
}

TEST(BusCycles, CodesOfTheTraceFile) {
  EXPECT_STREQ(BusCycleCode(BusCycleKind::OpcodeFetch), "OF");
  EXPECT_STREQ(BusCycleCode(BusCycleKind::MemoryRead), "MR");
  EXPECT_STREQ(BusCycleCode(BusCycleKind::MemoryWrite), "MW");
  EXPECT_STREQ(BusCycleCode(BusCycleKind::IoRead), "IOR");
  EXPECT_STREQ(BusCycleCode(BusCycleKind::IoWrite), "IOW");
  EXPECT_STREQ(BusCycleCode(BusCycleKind::InterruptAck), "INA");
  for (BusCycleKind idle : {BusCycleKind::BusIdle, BusCycleKind::RestartAck, BusCycleKind::Halt}) {
    EXPECT_STREQ(BusCycleCode(idle), "BI");
  }
}

}  // namespace
}  // namespace i8085
