#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

constexpr const char* kEnd = ":00000001FF\r\n";
constexpr const char* kSaveCaption = "Składowanie zawartości do pliku tekstowego";
constexpr const char* kSavePrompt = "Nazwa pliku";
constexpr const char* kDefaultName = "callqueue.txt";

// jmp L0100; 0100h: call L0200; hlt; 0200h: three nops, call L0300; ret; 0300h: ret.
std::string NestedCallsProgram() {
  return HexRecords(0x0000, {0xC3, 0x00, 0x01}) + HexRecords(0x0100, {0xCD, 0x00, 0x02, 0x76}) +
         HexRecords(0x0200, {0x00, 0x00, 0x00, 0xCD, 0x00, 0x03, 0xC9}) + HexRecords(0x0300, {0xC9}) + kEnd;
}
constexpr int kStepsToInnerCall = 6;

const std::vector<std::string> kNestedCallsList = {
    "Lista wywołań",
    "",
    "1. Z adresu 0100 instrukcja: call L0200",
    "      wystąpiło wywołanie funkcji o adresie 0200 zwykłe wywołanie",
    "2. Z adresu 0203 instrukcja: call L0300",
    "      wystąpiło wywołanie funkcji o adresie 0300 zwykłe wywołanie",
};

std::string WithCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

class CallListTest : public EmulatorTest {
 protected:
  CallListTest() {
    emu.Project.RomCount = 1;
    emu.Project.RomRanges[0] = {0x0000, 0x7FFF};
    emu.Project.RamCount = 1;
    emu.Project.RamRanges[0] = {0x8000, 0xFFFF};  // the stack grows down from FFFFh
  }
  void Load(const std::string& hex) {
    emu.SetUiState(UiStopped);
    LoadHexProgram(hex);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) emu.StepButtonClick();
  }
  // Shows the call list and returns the lines the window showed (empty when it was not shown).
  std::vector<std::string> ShownCallList() {
    std::vector<std::string> shown;
    host.ExpectTextView([&shown](const std::vector<std::string>& lines) { shown = lines; });
    emu.ViewCallStackMenuItemClickClick();
    return shown;
  }
};

// ---------------------------------------------------------------- the list

TEST_F(CallListTest, ListsTheUnreturnedCallsOldestFirst) {
  Load(NestedCallsProgram());
  Steps(kStepsToInnerCall);
  ASSERT_EQ(emu.State.PC, 0x0300);

  std::vector<std::string> whileOpen;
  host.ExpectTextView([&](const std::vector<std::string>& lines) {
    EXPECT_EQ(lines, kNestedCallsList);
    whileOpen = emu.ViewLines;  // what the save button would write
  });
  emu.ViewCallStackMenuItemClickClick();
  EXPECT_EQ(whileOpen, kNestedCallsList);
  EXPECT_TRUE(emu.ViewLines.empty());
  EXPECT_TRUE(host.Messages.empty());

  Steps(2);  // both returns
  emu.ViewCallStackMenuItemClickClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Stos wywołań jest pusty"});
}

TEST_F(CallListTest, EmptyQueueShowsAMessageInsteadOfTheWindow) {
  Load(NestedCallsProgram());
  emu.ViewCallStackMenuItemClickClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Stos wywołań jest pusty"});
  EXPECT_TRUE(host.EventsStartingWith("TextView").empty());
}

struct GuardCase {
  const char* name;
  int uiState;
  bool loaded;
};

class CallListGuardTest : public CallListTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(CallListGuardTest, ShowsNothing) {
  const auto& c = GetParam();
  if (c.loaded) {
    Load(NestedCallsProgram());
    Steps(2);  // into the first call
  } else {
    emu.CallQueuePush(0x0100, 0x0200, 0);
  }
  ASSERT_EQ(emu.CallQueueCount, 1);
  emu.SetUiState(c.uiState);
  host.ClearRecords();

  emu.ViewCallStackMenuItemClickClick();

  EXPECT_TRUE(host.Events.empty());
  EXPECT_TRUE(emu.ViewLines.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CallListGuardTest,
                         ::testing::Values(GuardCase{"NoProject", UiNoProject, true},
                                           GuardCase{"ProjectOpen", UiProjectOpen, true},
                                           GuardCase{"Running", UiRunning, true},
                                           GuardCase{"NoProgramLoaded", UiStopped, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// jmp L0100 and a nop on every restart address; at 0100h: mvi a,08h; sim; ei; nop (all three
// RST x.5 unmasked, interrupts on), then mvi b,11h at 0105h, jmp L0110, and rst 7 at 0110h.
std::string InterruptProgram() {
  return HexRecords(0x0000, {0xC3, 0x00, 0x01}) + HexRecords(0x0008, std::vector<std::uint8_t>(0x39, 0x00)) +
         HexRecords(0x0100, {0x3E, 0x08, 0x30, 0xFB, 0x00, 0x06, 0x11, 0xC3, 0x10, 0x01}) +
         HexRecords(0x0110, {0xFF}) + kEnd;
}
constexpr int kStepsTo0105 = 5;

struct KindCase {
  const char* name;
  InterruptSource source;
  std::string target;
};

class CallListKindTest : public CallListTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CallListKindTest, NamesTheAcceptedRequestAndTheInstructionThatWaits) {
  const auto& c = GetParam();
  emu.Project.IntAvailable.fill(true);
  Load(InterruptProgram());
  Steps(kStepsTo0105);
  ASSERT_EQ(emu.State.PC, 0x0105);
  emu.RaiseRequest(c.source);
  emu.StepButtonClick();

  EXPECT_EQ(ShownCallList(), (std::vector<std::string>{
                                 "Lista wywołań",
                                 "",
                                 "1. Z adresu 0105 instrukcja: mvi b,011h   ; 017",
                                 "      wystąpiło wywołanie funkcji o adresie " + c.target,
                             }));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CallListKindTest,
    ::testing::Values(KindCase{"TRAP", InterruptSource::TRAP, "0024 przerwanie sprzętowe: TRAP"},
                      KindCase{"RST1", InterruptSource::RST1, "0008 przerwanie sprzętowe: RST 1"},
                      KindCase{"RST2", InterruptSource::RST2, "0010 przerwanie sprzętowe: RST 2"},
                      KindCase{"RST3", InterruptSource::RST3, "0018 przerwanie sprzętowe: RST 3"},
                      KindCase{"RST4", InterruptSource::RST4, "0020 przerwanie sprzętowe: RST 4"},
                      KindCase{"RST5", InterruptSource::RST5, "0028 przerwanie sprzętowe: RST 5"},
                      KindCase{"RST6", InterruptSource::RST6, "0030 przerwanie sprzętowe: RST 6"},
                      KindCase{"RST7", InterruptSource::RST7, "0038 przerwanie sprzętowe: RST 7"},
                      KindCase{"RST5_5", InterruptSource::RST5_5, "002C przerwanie sprzętowe: RST 5.5"},
                      KindCase{"RST6_5", InterruptSource::RST6_5, "0034 przerwanie sprzętowe: RST 6.5"},
                      KindCase{"RST7_5", InterruptSource::RST7_5, "003C przerwanie sprzętowe: RST 7.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallListTest, RestartInstructionIsAnOrdinaryCall) {
  emu.Project.IntAvailable.fill(true);
  Load(InterruptProgram());
  Steps(kStepsTo0105 + 3);  // mvi b, jmp, rst 7
  ASSERT_EQ(emu.State.PC, 0x0038);

  EXPECT_EQ(ShownCallList(), (std::vector<std::string>{
                                 "Lista wywołań",
                                 "",
                                 "1. Z adresu 0110 instrukcja: rst 7",
                                 "      wystąpiło wywołanie funkcji o adresie 0038 zwykłe wywołanie",
                             }));
}

TEST_F(CallListTest, RstvIsASoftwareInterrupt) {
  emu.Project.IntAvailable[static_cast<std::size_t>(InterruptSource::RSTV)] = true;
  Load(HexRecords(0x0000, {0xCB, 0x76}) + HexRecords(0x0040, {0xC9}) + kEnd);  // rstv; hlt; 0040h: ret
  host.FlagBoxes.V = true;
  emu.FlagCheckBoxClick(host.FlagBoxes);
  emu.StepButtonClick();
  ASSERT_EQ(emu.State.PC, 0x0040);

  EXPECT_EQ(ShownCallList(), (std::vector<std::string>{
                                 "Lista wywołań",
                                 "",
                                 "1. Z adresu 0000 instrukcja: rstv",
                                 "      wystąpiło wywołanie funkcji o adresie 0040 przerwanie programowe: RSTV",
                             }));
}

TEST_F(CallListTest, UnknownKindAddsNoText) {
  Load(NestedCallsProgram());
  emu.CallQueuePush(0x0100, 0x0200, 13);
  EXPECT_EQ(ShownCallList(), (std::vector<std::string>{
                                 "Lista wywołań",
                                 "",
                                 "1. Z adresu 0100 instrukcja: call L0200",
                                 "      wystąpiło wywołanie funkcji o adresie 0200",
                             }));
}

TEST_F(CallListTest, ListsAtMostTheFirst512Calls) {
  Load(HexRecords(0x0000, {0xCD, 0x00, 0x00}) + kEnd);  // call L0000, forever deeper
  Steps(514);
  ASSERT_EQ(emu.CallQueueCount, 514);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Liczba wywołań przekroczyła założoną pojemność kolejki."});

  const auto lines = ShownCallList();
  ASSERT_EQ(lines.size(), 2u + 2u * 512u);
  EXPECT_EQ(lines[2], "1. Z adresu 0000 instrukcja: call L0000");
  EXPECT_EQ(lines[lines.size() - 2], "512. Z adresu 0000 instrukcja: call L0000");
  EXPECT_EQ(lines.back(), "      wystąpiło wywołanie funkcji o adresie 0000 zwykłe wywołanie");
}

// ---------------------------------------------------------------- saving the shown text

class CallListSaveTest : public CallListTest {
 protected:
  CallListSaveTest() {
    Load(NestedCallsProgram());
    Steps(kStepsToInnerCall);
  }
  TempDir dir;
};

TEST_F(CallListSaveTest, WritesEveryShownLineWithCrLfReplacingTheFile) {
  const std::string path = dir.Path("calls.txt");
  WriteFileBytes(path, "an older and much longer content that must not survive\r\n");
  host.ExpectTextView([&](const std::vector<std::string>&) {
    host.ExpectInput(kSaveCaption, kSavePrompt, kDefaultName, path);
    emu.SaveContentButtonClick();
    EXPECT_EQ(ReadFileBytes(path), WithCrLf(kNestedCallsList));
  });
  emu.ViewCallStackMenuItemClickClick();
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(ReadFileBytes(path), WithCrLf(kNestedCallsList));
}

TEST_F(CallListSaveTest, CancelWritesNothing) {
  ASSERT_FALSE(std::filesystem::exists(kDefaultName));
  host.ExpectTextView([&](const std::vector<std::string>&) {
    host.ExpectInput(kSaveCaption, kSavePrompt, kDefaultName, std::nullopt);
    emu.SaveContentButtonClick();
  });
  emu.ViewCallStackMenuItemClickClick();
  EXPECT_FALSE(std::filesystem::exists(kDefaultName));
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(CallListSaveTest, FailureNamesTheFileAndTheWindowStaysOpen) {
  const std::string bad = dir.Path("missing") + "/calls.txt";
  const std::string good = dir.Path("calls.txt");
  host.ExpectTextView([&](const std::vector<std::string>&) {
    host.ExpectInput(kSaveCaption, kSavePrompt, kDefaultName, bad);
    emu.SaveContentButtonClick();
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_NE(host.Messages[0].find(bad), std::string::npos) << host.Messages[0];
    EXPECT_FALSE(std::filesystem::exists(bad));

    // Still open: a second try with a good name saves the same content.
    host.ExpectInput(kSaveCaption, kSavePrompt, kDefaultName, good);
    emu.SaveContentButtonClick();
    EXPECT_EQ(ReadFileBytes(good), WithCrLf(kNestedCallsList));
  });
  emu.ViewCallStackMenuItemClickClick();
  EXPECT_EQ(host.Messages.size(), 1u);
}

TEST_F(CallListTest, PortLogWindowSavesItsOwnLinesUnderTheSameDefaultName) {
  emu.Project.OutPortCount = 1;
  emu.Project.OutPorts[0] = {0x20, 0x20};
  // mvi a,41h; out 20h; mvi a,0Dh; out 20h; hlt
  Load(HexRecords(0x0000, {0x3E, 0x41, 0xD3, 0x20, 0x3E, 0x0D, 0xD3, 0x20, 0x76}) + kEnd);
  Steps(4);
  TempDir dir;
  const std::string path = dir.Path("ports.txt");

  host.ExpectTextView([&](const std::vector<std::string>&) {
    host.ExpectInput(kSaveCaption, kSavePrompt, kDefaultName, path);
    emu.SaveContentButtonClick();
  });
  emu.ViewPortOperationsMenuItemClick();

  EXPECT_EQ(ReadFileBytes(path), "Operacje na portach\r\n\r\nPort 20:\r\nO:41[A] O:0D \r\n\r\n");
  EXPECT_TRUE(emu.ViewLines.empty());
  EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace i8085::testing
