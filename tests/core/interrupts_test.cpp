// What the emulator makes of interrupts: the call queue's record of each entry, what the window is
// told and when, the checks an entry skips, the request buttons, and the HLT and RSTV messages.
// Entry, priority, masks, RIM and SIM themselves are checked over a flat bus in
// interrupt_table_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

using Src = InterruptSource;

constexpr std::uint16_t kStack = 0x9000;

std::size_t Index(Src s) { return static_cast<std::size_t>(s); }

struct SourceInfo {
  const char* name;
  Src source;
  std::uint16_t vector;
  std::int32_t callKind;
};

// Every source with a request button, its restart address and the call kind the queue records.
constexpr SourceInfo kSources[] = {
    {"TRAP", Src::TRAP, 0x24, 1},     {"RST1", Src::RST1, 0x08, 2},     {"RST2", Src::RST2, 0x10, 3},
    {"RST3", Src::RST3, 0x18, 4},     {"RST4", Src::RST4, 0x20, 5},     {"RST5", Src::RST5, 0x28, 6},
    {"RST6", Src::RST6, 0x30, 7},     {"RST7", Src::RST7, 0x38, 8},     {"RST5_5", Src::RST5_5, 0x2C, 9},
    {"RST6_5", Src::RST6_5, 0x34, 10}, {"RST7_5", Src::RST7_5, 0x3C, 11},
};

class InterruptTest : public EmulatorTest {
 protected:
  InterruptTest() {
    MapMemory(0x0000, 0xFFFF, MemRam);
    // A listed NOP on every restart address, so that an entry lands on an instruction.
    for (std::uint16_t a = 0x0008; a <= 0x0040; ++a) {
      Poke(a, {0x00});
      emu.Memory[a].Kind = CellInstruction;
      emu.Texts.SetInstruction(a, 0x00, 0x00, 0x00);
    }
    emu.SetUiState(UiStepping);
    emu.State.SP = kStack;
  }

  // The program at 0100h with PC on its first byte.
  void Program(std::initializer_list<std::uint8_t> bytes) {
    PlaceCode(0x0100, bytes);
    emu.State.PC = 0x0100;
  }
  // RST 5.5, 6.5 and 7.5 masked as SIM's bits 0, 1 and 2 say.
  void SetMasks(std::uint8_t bits) {
    emu.State.RST55Masked = bits & 0x01;
    emu.State.RST65Masked = bits & 0x02;
    emu.State.RST75Masked = bits & 0x04;
  }
  std::uint8_t Masks() const {
    return static_cast<std::uint8_t>(emu.State.RST55Masked | emu.State.RST65Masked << 1 |
                                     emu.State.RST75Masked << 2);
  }
  bool Lit(Src s) const { return emu.State.IntRequest[Index(s)]; }
  std::uint16_t StackTop() const {
    return static_cast<std::uint16_t>(emu.Memory[emu.State.SP].Value |
                                      emu.Memory[static_cast<std::uint16_t>(emu.State.SP + 1)].Value << 8);
  }
  int LineOf(std::uint16_t address) const {
    const std::string prefix = HexWordText(address);
    for (std::size_t i = 0; i < emu.Listing.Lines.size(); ++i) {
      if (emu.Listing.Lines[i].starts_with(prefix)) return static_cast<int>(i);
    }
    return -1;
  }
  // The notifications about registers, interrupts, the listing and messages (the memory views left out).
  std::vector<std::string> CoreEvents() const {
    std::vector<std::string> out;
    for (const auto& e : host.Events) {
      if (e == "Interrupts" || e.starts_with("Reg ") || e.starts_with("Select Listing") || e.starts_with("Msg ")) {
        out.push_back(e);
      }
    }
    return out;
  }
  int InterruptEvents() const {
    return static_cast<int>(std::count(host.Events.begin(), host.Events.end(), "Interrupts"));
  }
};

// ---------------------------------------------------------------- entry

TEST_F(InterruptTest, EntryIsQueuedAndTheListingFollowsBeforeTheRequestGoesOut) {
  Program({0x3E, 0x55});  // mvi a,55h: must not run in the entry step
  emu.State.IntEnabled = true;
  emu.RaiseRequest(Src::TRAP);
  host.ClearRecords();

  emu.StepInstruction(false);

  ASSERT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(emu.CallQueue[0].FromAddress, 0x0100);
  EXPECT_EQ(emu.CallQueue[0].TargetAddress, 0x0024);
  EXPECT_EQ(emu.CallQueue[0].CallKind, 1);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.Listing.Selected, LineOf(0x0024));
  // IE goes out first; the request LED goes out only after the listing has followed PC.
  EXPECT_EQ(CoreEvents(), (std::vector<std::string>{"Interrupts", "Reg SP=8FFE", "Reg PC=0024",
                                                    "Select Listing " + std::to_string(LineOf(0x0024)),
                                                    "Interrupts"}));
}

class InterruptSourceTest : public InterruptTest, public ::testing::WithParamInterface<SourceInfo> {};

TEST_P(InterruptSourceTest, IsQueuedWithItsCallKind) {
  const auto& c = GetParam();
  Program({0x00});
  emu.State.IntEnabled = true;
  SetMasks(0);
  emu.RaiseRequest(c.source);

  emu.StepInstruction(false);

  ASSERT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(emu.CallQueue[0].FromAddress, 0x0100);
  EXPECT_EQ(emu.CallQueue[0].TargetAddress, c.vector);
  EXPECT_EQ(emu.CallQueue[0].CallKind, c.callKind);
  EXPECT_TRUE(host.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, InterruptSourceTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Hindrance { BreakPoint, DataByte, NoMemory };

struct HindranceCase {
  const char* name;
  Hindrance hindrance;
};

class InterruptEntryChecksTest : public InterruptTest, public ::testing::WithParamInterface<HindranceCase> {};

TEST_P(InterruptEntryChecksTest, EntryMakesNoneOfTheInstructionChecks) {
  Program({0x3E, 0x55});
  ByteData& cell = emu.Memory[0x0100];
  switch (GetParam().hindrance) {
    case Hindrance::BreakPoint: emu.Breakpoints.Set(0x0100); break;
    case Hindrance::DataByte: cell.Kind = CellData; break;  // no disassembly question may come
    case Hindrance::NoMemory: cell.MemKind = MemNone; break;
  }
  host.FlagBoxes.CY = true;  // a flag ticked before the entry: the entry leaves it
  emu.FlagCheckBoxClick(host.FlagBoxes);
  emu.RaiseRequest(Src::TRAP);

  emu.StepInstruction(false);

  EXPECT_EQ(emu.State.PC, 0x0024);
  EXPECT_EQ(StackTop(), 0x0100);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_TRUE(emu.State.CarryFlag);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.UiState, UiStepping);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptEntryChecksTest,
                         ::testing::Values(HindranceCase{"BreakPoint", Hindrance::BreakPoint},
                                           HindranceCase{"DataByte", Hindrance::DataByte},
                                           HindranceCase{"NoMemory", Hindrance::NoMemory}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Trouble { StackInRom, VectorWithoutCode, FullCallQueue };

struct TroubleCase {
  const char* name;
  Trouble trouble;
  std::string message;
};

class InterruptEntryTroubleTest : public InterruptTest, public ::testing::WithParamInterface<TroubleCase> {};

TEST_P(InterruptEntryTroubleTest, IsReportedAndTheEntryStillCompletes) {
  const auto& c = GetParam();
  Program({0x00});
  switch (c.trouble) {
    case Trouble::StackInRom: MapMemory(kStack - 2, kStack - 1, MemRom); break;
    case Trouble::VectorWithoutCode:
      emu.Memory[0x0024].Kind = CellEmpty;
      RebuildListing();
      break;
    case Trouble::FullCallQueue: emu.CallQueueCount = CallQueueCapacity; break;
  }
  emu.RaiseRequest(Src::TRAP);

  emu.StepInstruction(false);

  EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
  EXPECT_EQ(emu.State.PC, 0x0024);
  EXPECT_EQ(emu.State.SP, kStack - 2);
  EXPECT_FALSE(Lit(Src::TRAP));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptEntryTroubleTest,
    ::testing::Values(
        TroubleCase{"StackInRom", Trouble::StackInRom, "Zapis danych w obszar inny niż pamięć RAM: adres=8FFF"},
        TroubleCase{"VectorWithoutCode", Trouble::VectorWithoutCode,
                    "Na adresie 0023 znajduje się instrukcja: nop\r\nPC wskazuje na jej środek [0024]"},
        TroubleCase{"FullCallQueue", Trouble::FullCallQueue,
                    "Liczba wywołań przekroczyła założoną pojemność kolejki."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- request buttons

TEST_F(InterruptTest, RaisingLatchesOnlyItsOwnRequestAndRaisingAgainChangesNothing) {
  Program({0x00});
  host.ClearRecords();

  emu.RaiseRequest(Src::RST6_5);
  EXPECT_EQ(host.Events, std::vector<std::string>{"Interrupts"});
  for (const auto& s : kSources) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(Lit(s.source), s.source == Src::RST6_5);
  }

  host.ClearRecords();
  emu.RaiseRequest(Src::RST6_5);
  EXPECT_TRUE(host.Events.empty());
  EXPECT_TRUE(Lit(Src::RST6_5));

  // Raised twice, entered once: the next acceptable step runs the program again.
  emu.State.IntEnabled = true;
  SetMasks(0);
  emu.StepInstruction(false);
  EXPECT_EQ(emu.State.PC, 0x0034);
  emu.State.IntEnabled = true;
  emu.StepInstruction(false);
  EXPECT_EQ(emu.State.PC, 0x0035);
  EXPECT_EQ(emu.CallQueueCount, 1);
}

TEST_F(InterruptTest, RequestRaisedWhileRunningIsEnteredAtTheNextTick) {
  Program({0x00, 0x00});
  emu.RunButtonClick();
  emu.GeneralTimerTimer();
  ASSERT_EQ(emu.State.PC, 0x0101);

  emu.RaiseRequest(Src::TRAP);
  EXPECT_EQ(emu.State.PC, 0x0101);  // latched only
  emu.GeneralTimerTimer();
  EXPECT_EQ(emu.State.PC, 0x0024);
  EXPECT_EQ(StackTop(), 0x0101);
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, std::optional<bool>(true));
}

// ---------------------------------------------------------------- EI and DI

// EI and DI each tell the window about the interrupt state once; an entry after EI is queued with
// its own call kind.
TEST_F(InterruptTest, EiAndDiNotifyTheInterruptState) {
  PlaceCode(0x0024, {0x00, 0xFB, 0xF3});  // TRAP handler: nop; ei; di
  Program({0x00});
  emu.State.IntEnabled = true;
  SetMasks(0);
  emu.RaiseRequest(Src::TRAP);
  emu.RaiseRequest(Src::RST7_5);
  emu.StepInstruction(false);  // TRAP
  emu.StepInstruction(false);  // nop

  host.ClearRecords();
  emu.StepInstruction(false);  // ei
  EXPECT_EQ(InterruptEvents(), 1);

  emu.StepInstruction(false);  // RST 7.5
  ASSERT_EQ(emu.CallQueueCount, 2);
  EXPECT_EQ(emu.CallQueue[1].FromAddress, 0x0026);
  EXPECT_EQ(emu.CallQueue[1].TargetAddress, 0x003C);
  EXPECT_EQ(emu.CallQueue[1].CallKind, 11);

  Program({0xF3});  // di
  emu.State.IntEnabled = true;
  host.ClearRecords();
  emu.StepInstruction(false);
  EXPECT_FALSE(emu.State.IntEnabled);
  EXPECT_EQ(InterruptEvents(), 1);
}

// ---------------------------------------------------------------- RIM and SIM

// RIM reads the machine's serial input line and tells the window about A; reading leaves the
// request latched.
TEST_F(InterruptTest, RimReadsTheSerialInputLineAndNotifiesA) {
  Program({0x20});
  emu.State.A = 0x5A;
  SetMasks(0x07);
  emu.RaiseRequest(Src::RST6_5);
  emu.State.SIDLine = true;
  host.ClearRecords();

  emu.StepInstruction(false);

  EXPECT_EQ(host.EventsStartingWith("Reg A="), std::vector<std::string>{"Reg A=A7"});
  EXPECT_TRUE(Lit(Src::RST6_5));
}

// SIM tells the window about the masks, the cleared RST 7.5 request and the SOD line it changed.
TEST_F(InterruptTest, SimNotifiesTheInterruptState) {
  Program({0x30});
  emu.State.A = 0xDE;  // SOD 1, reset RST 7.5, masks 110
  SetMasks(0x07);
  emu.RaiseRequest(Src::RST7_5);
  host.ClearRecords();

  emu.StepInstruction(false);

  EXPECT_EQ(Masks(), 0x06);
  EXPECT_FALSE(Lit(Src::RST7_5));
  EXPECT_TRUE(emu.State.SODLine);
  EXPECT_GE(InterruptEvents(), 1);
}

// ---------------------------------------------------------------- HLT

TEST_F(InterruptTest, HltStopsOnItselfEveryTime) {
  Program({0x76});
  emu.SetUiState(UiStopped);

  emu.StepButtonClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Wykonanie instrukcji HLT"});
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_EQ(emu.Listing.Selected, LineOf(0x0100));
  EXPECT_EQ(emu.UiState, UiStopped);

  emu.StepButtonClick();
  EXPECT_EQ(host.Messages.size(), 2u);
  EXPECT_EQ(emu.State.PC, 0x0100);

  emu.RunButtonClick();
  emu.GeneralTimerTimer();
  EXPECT_EQ(host.Messages, std::vector<std::string>(3, "Wykonanie instrukcji HLT"));
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(emu.State.PC, 0x0100);
}

TEST_F(InterruptTest, InterruptOnAHltReturnsToTheHlt) {
  PlaceCode(0x0038, {0xC9});  // RST 7 handler: ret
  Program({0x76});
  emu.State.IntEnabled = true;
  emu.StepButtonClick();
  ASSERT_EQ(host.Messages.size(), 1u);

  emu.RaiseRequest(Src::RST7);
  emu.StepButtonClick();  // the entry: no message
  EXPECT_EQ(host.Messages.size(), 1u);

  emu.StepButtonClick();  // ret
  emu.StepButtonClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>(2, "Wykonanie instrukcji HLT"));
}

// ---------------------------------------------------------------- RSTV

struct RstvCase {
  const char* name;
  bool available;
  bool overflow;
  bool enabled;
  bool taken;
  std::vector<std::string> messages;
};

class RstvTest : public InterruptTest, public ::testing::WithParamInterface<RstvCase> {};

TEST_P(RstvTest, IsReportedWithoutAHandlerAndQueuedWhenTaken) {
  const auto& c = GetParam();
  Program({0xCB, 0x00});
  emu.Project.IntAvailable[Index(Src::RSTV)] = c.available;
  emu.State.IntEnabled = c.enabled;
  host.FlagBoxes.V = c.overflow;
  emu.FlagCheckBoxClick(host.FlagBoxes);
  host.ClearRecords();

  emu.StepInstruction(false);

  EXPECT_EQ(host.Messages, c.messages);
  EXPECT_EQ(emu.State.IntEnabled, c.enabled);
  if (c.taken) {
    ASSERT_EQ(emu.CallQueueCount, 1);
    EXPECT_EQ(emu.CallQueue[0].FromAddress, 0x0100);
    EXPECT_EQ(emu.CallQueue[0].TargetAddress, 0x0040);
    EXPECT_EQ(emu.CallQueue[0].CallKind, 12);
    EXPECT_EQ(host.EventsStartingWith("Reg SP="), std::vector<std::string>{"Reg SP=8FFE"});
    EXPECT_EQ(emu.Listing.Selected, LineOf(0x0040));
  } else {
    EXPECT_EQ(emu.CallQueueCount, 0);
  }
  EXPECT_EQ(emu.UiState, c.messages.empty() ? UiStepping : UiStopped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RstvTest,
    ::testing::Values(
        RstvCase{"NotAvailableVClear", false, false, false, false,
                 {"Nie określono obsługi przerwań od wskaźnika V."}},
        RstvCase{"NotAvailableVSet", false, true, true, false, {"Nie określono obsługi przerwań od wskaźnika V."}},
        RstvCase{"VClear", true, false, true, false, {}},
        RstvCase{"TakenKeepsInterruptsEnabled", true, true, true, true, {}},
        RstvCase{"TakenKeepsInterruptsDisabled", true, true, false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace i8085::testing
