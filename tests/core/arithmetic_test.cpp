// What the window is told when arithmetic, logic, increment/decrement, 16-bit arithmetic, rotate,
// carry and decimal adjust instructions run in the emulator, and the messages when their memory
// operand is refused. Their results, flags and T-states are checked over a flat bus in
// alu_table_test.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

// The map: RAM 0000-7FFF, ROM 8000-BFFF, no memory from C000 up. Code runs at 0100h; HL points at
// 2040h wherever an instruction uses m.
constexpr std::uint16_t kOrigin = 0x0100;
constexpr std::uint16_t kHl = 0x2040;
constexpr std::uint8_t kHlHigh = kHl >> 8;
constexpr std::uint8_t kHlLow = kHl & 0xFF;
constexpr std::uint16_t kRom = 0x9000;
constexpr std::uint16_t kNowhere = 0xC000;

struct Regs {
  std::uint8_t A = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
  std::uint16_t SP = 0;
};

class ArithmeticTest : public EmulatorTest {
 protected:
  ArithmeticTest() {
    MapMemory(0x0000, 0x7FFF, MemRam);
    MapMemory(0x8000, 0xBFFF, MemRom);
    emu.SetUiState(UiStepping);
  }

  // Executes one instruction at the origin, followed by a NOP so the step ends on a listed
  // instruction, with the flags the flag boxes show.
  void Run(std::uint8_t op, std::uint8_t imm, const FlagSet& flags) {
    if (OpcodeTable[op].Length == 2) {
      PlaceCode(kOrigin, {op, imm, 0x00});
    } else {
      PlaceCode(kOrigin, {op, 0x00});
    }
    emu.State.PC = kOrigin;
    host.FlagBoxes = flags;
    emu.FlagCheckBoxClick(host.FlagBoxes);
    host.ClearRecords();
    emu.StepInstruction(true);
  }

  void SetRegs(const Regs& r) {
    auto& s = emu.State;
    s.A = r.A;
    s.B = r.B;
    s.C = r.C;
    s.D = r.D;
    s.E = r.E;
    s.H = r.H;
    s.L = r.L;
    s.SP = r.SP;
  }

  // The notifications that show registers, flags, messages and the memory windows' highlight.
  std::vector<std::string> VisibleEvents() const {
    std::vector<std::string> out;
    for (const auto& e : host.Events) {
      if (e.starts_with("Reg ") || e.starts_with("Flags") || e.starts_with("Msg ") ||
          e.starts_with("Select DataView") || e.starts_with("Select StackView")) {
        out.push_back(e);
      }
    }
    return out;
  }
};

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// ---------------------------------------------------------------- notification order

struct NotifyCase {
  const char* name;
  std::uint8_t op, imm;
  Regs regs;
  std::uint8_t memory;  // at HL
  std::vector<std::string> events;
};

void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }

class ArithmeticNotificationTest : public ArithmeticTest, public ::testing::WithParamInterface<NotifyCase> {};

// One representative per family; the flag byte in "Flags=" shows F was recomposed before it was
// announced.
TEST_P(ArithmeticNotificationTest, EmitsItsNotificationsInOrder) {
  const auto& c = GetParam();
  SetRegs(c.regs);
  Poke(kHl, {c.memory});
  Run(c.op, c.imm, {});
  EXPECT_EQ(VisibleEvents(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ArithmeticNotificationTest,
    ::testing::Values(
        NotifyCase{"AddB", 0x80, 0, {.A = 0xFF, .B = 0x01}, 0, {"Reg A=00", "Flags=55", "Reg PC=0101"}},
        NotifyCase{"OraImmediate", 0xF6, 0x80, {.A = 0x01}, 0, {"Reg A=81", "Flags=84", "Reg PC=0102"}},
        NotifyCase{"CmpDoesNotAnnounceA", 0xFE, 0x05, {.A = 0x05}, 0, {"Flags=44", "Reg PC=0102"}},
        NotifyCase{"InrRegisterBeforeFlags", 0x04, 0, {.B = 0xFF}, 0, {"Reg B=00", "Flags=54", "Reg PC=0101"}},
        NotifyCase{"InrMShowsTheByte", 0x34, 0, {.H = kHlHigh, .L = kHlLow}, 0x7F,
                   {"Select DataView 0", "Flags=90", "Reg PC=0101"}},
        NotifyCase{"InxPairHighFirst", 0x03, 0, {.B = 0x12, .C = 0xFF}, 0, {"Reg B=13", "Reg C=00", "Reg PC=0101"}},
        NotifyCase{"InxSpStackWindowFirst", 0x33, 0, {.SP = 0xFFFF}, 0,
                   {"Select StackView 23", "Reg SP=0000", "Reg PC=0101"}},
        NotifyCase{"Dad", 0x09, 0, {.B = 0x80, .C = 0x00, .H = 0x80, .L = 0x00}, 0,
                   {"Reg H=00", "Reg L=00", "Flags=03", "Reg PC=0101"}},
        NotifyCase{"Dsub", 0x08, 0, {.B = 0x00, .C = 0x01}, 0, {"Reg H=FF", "Reg L=FF", "Flags=85", "Reg PC=0101"}},
        NotifyCase{"Arhl", 0x10, 0, {.H = 0x80, .L = 0x01}, 0, {"Reg H=C0", "Reg L=00", "Flags=01", "Reg PC=0101"}},
        NotifyCase{"Rdel", 0x18, 0, {.D = 0x40, .E = 0x00}, 0, {"Reg D=80", "Reg E=00", "Flags=80", "Reg PC=0101"}},
        NotifyCase{"Rotate", 0x07, 0, {.A = 0x80}, 0, {"Reg A=01", "Flags=01", "Reg PC=0101"}},
        NotifyCase{"CmaAnnouncesOnlyA", 0x2F, 0, {.A = 0x51}, 0, {"Reg A=AE", "Reg PC=0101"}},
        NotifyCase{"Stc", 0x37, 0, {}, 0, {"Flags=01", "Reg PC=0101"}},
        NotifyCase{"Cmc", 0x3F, 0, {}, 0, {"Flags=01", "Reg PC=0101"}},
        NotifyCase{"Daa", 0x27, 0, {.A = 0x9B}, 0, {"Reg A=01", "Flags=11", "Reg PC=0101"}}),
    kCaseName);

// The stack window, refreshed by inx sp before SP is announced, highlights the new SP.
TEST_F(ArithmeticTest, InxSpMovesTheStackWindowHighlight) {
  emu.State.SP = 0x1FFF;
  Run(0x33, 0, {});
  ASSERT_GE(emu.StackView.Selected, 0);
  EXPECT_TRUE(emu.StackView.Lines[static_cast<std::size_t>(emu.StackView.Selected)].starts_with("2000"));
}

// The data window follows the byte inr m stored.
TEST_F(ArithmeticTest, InrMShowsTheStoredByteInTheDataWindow) {
  emu.State.H = kHlHigh;
  emu.State.L = kHlLow;
  Poke(kHl, {0x41});
  Run(0x34, 0, {});
  EXPECT_EQ(emu.DataViewAddress, kHl);
}

// ---------------------------------------------------------------- refused memory operands

const std::string kReadRefused = "Odczyt danych spoza obszaru pamięci: adres=C000";
const std::string kWriteRefused = "Zapis danych w obszar inny niż pamięć RAM: adres=C000";

// Where there is no memory the read and then the write are reported; the instruction still works
// on FFh and completes.
TEST_F(ArithmeticTest, IncDecMWhereThereIsNoMemoryReportsReadThenWrite) {
  struct Case {
    std::uint8_t op;
    const char* flagsByte;
  };
  for (const Case c : {Case{0x34, "55"}, Case{0x35, "91"}}) {
    SCOPED_TRACE(HexByteText(c.op));
    emu.SetUiState(UiStepping);
    Poke(kNowhere, {0x12});
    emu.State.H = kNowhere >> 8;
    emu.State.L = kNowhere & 0xFF;
    Run(c.op, 0, {.UI = true, .CY = true});
    EXPECT_EQ(host.Messages, (std::vector<std::string>{kReadRefused, kWriteRefused}));
    EXPECT_EQ(VisibleEvents(), (std::vector<std::string>{"Msg " + kReadRefused, "Msg " + kWriteRefused,
                                                         "Select DataView 0", std::string("Flags=") + c.flagsByte,
                                                         "Reg PC=0101"}));
    EXPECT_EQ(emu.UiState, UiStopped);
  }
}

TEST_F(ArithmeticTest, InrMInRomReportsOnlyTheWrite) {
  Poke(kRom, {0x7F});
  emu.State.H = kRom >> 8;
  emu.State.L = kRom & 0xFF;
  Run(0x34, 0, {.Z = true, .UI = true, .P = true});
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis danych w obszar inny niż pamięć RAM: adres=9000"});
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(ArithmeticTest, AddMOutsideMemoryReportsTheRead) {
  Poke(kNowhere, {0x12});
  emu.State.A = 0x01;
  emu.State.H = kNowhere >> 8;
  emu.State.L = kNowhere & 0xFF;
  Run(0x86, 0, {.UI = true, .V = true});
  EXPECT_EQ(host.Messages, std::vector<std::string>{kReadRefused});
  EXPECT_EQ(host.EventsStartingWith("Reg A="), std::vector<std::string>{"Reg A=00"});
  EXPECT_EQ(emu.UiState, UiStopped);
}

}  // namespace
}  // namespace i8085::testing
