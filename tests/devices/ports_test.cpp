/*
 * Drives port reads and writes through an emulator set to stepping and checks where their effects
 * appear: register A, the log kept per port, and the dialogs and messages recorded by the host.
 * Answers are queued with ExpectInput or ExpectTextView before the call that opens the window,
 * because the question is put and answered inside that call. Some tests place opcodes and step
 * over them, which also covers PC and the UI state; others call PortInput, PortOutput or
 * LogPortOperation directly. The last group opens the port view, which is built from the same log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

// Input ports 00h..0Fh, output ports 20h..2Fh, bidirectional 40h..4Fh; a program loaded and stepping.
class PortsTest : public EmulatorTest {
 protected:
  // The ranges leave gaps on purpose for the refusal test: 20h may only be written, 0Fh only read,
  // and 10h and FFh belong to no range. The RAM from 0000h to 0FFFh holds the code the tests place
  // at 0100h and 0200h.
  PortsTest() {
    auto& p = emu.Project;
    p.InPortCount = 1;
    p.InPorts[0] = {0x00, 0x0F};
    p.OutPortCount = 1;
    p.OutPorts[0] = {0x20, 0x2F};
    p.IoPortCount = 1;
    p.IoPorts[0] = {0x40, 0x4F};
    MapMemory(0x0000, 0x0FFF, MemRam);
    emu.ProgramLoaded = true;
    // Later checks compare against this state: a step that went well leaves UiStepping, a port
    // violation turns it into UiStopped.
    emu.SetUiState(UiStepping);
  }

  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  bool LogIsEmpty() const {
    for (int port = 0; port < 256; ++port) {
      if (!emu.PortLog.Empty(static_cast<std::uint8_t>(port))) return false;
    }
    return true;
  }
};

TEST_F(PortsTest, InInstructionAsksForTheByteAndLogsIt) {
  PlaceCode(0x0100, {0xDB, 0x41, 0x00});  // in 41h; nop
  emu.State.PC = 0x0100;
  host.ExpectInput("Wczytanie danych z portu: 41h", "Wartość", "", "41h");
  emu.StepOnce(true);
  EXPECT_EQ(emu.State.A, 0x41);
  // IN takes two bytes, the opcode at 0100h and the port at 0101h, so PC ends on the nop at 0102h.
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_EQ(emu.PortLog.Text(0x41), "I:41[A] ");
  // Comparing the whole list demands exactly one display update of A, so a repeated one fails as
  // well as a missing one.
  EXPECT_EQ(host.EventsStartingWith("Reg A"), std::vector<std::string>{"Reg A=41"});
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.UiState, UiStepping);
}

// What answers an IN is an interface: it is told the port as a number, and a text it gave that was
// no number comes back to it with the next question.
TEST_F(PortsTest, InputDeviceIsAskedWithThePortAndTheRejectedText) {
  // Plays a fixed dialogue: "zz" is refused, "2Ah" is accepted, and the third question is
  // cancelled with nullopt.
  class Script final : public InputDevice {
   public:
    std::vector<std::pair<int, std::string>> Asked;
    std::optional<std::string> Ask(std::uint8_t port, const std::string& rejected) override {
      // Recording comes before the reply, so Asked.size() is already the number of the current
      // call: 1 for the first.
      Asked.emplace_back(port, rejected);
      if (Asked.size() == 1) return "zz";
      if (Asked.size() == 2) return "2Ah";
      return std::nullopt;
    }
  } script;
  emu.UseInputDevice(script);
  PlaceCode(0x0100, {0xDB, 0x0C, 0xDB, 0x0D, 0x00});  // in 0Ch; in 0Dh
  emu.State.PC = 0x0100;
  EXPECT_EQ(emu.StepOnce(true), StopReason::None);
  EXPECT_EQ(emu.State.A, 0x2A);
  // Cancelling ends the step with its own stop reason, yet the instruction still delivers FFh to A
  // and logs it. A refused text followed by a good one, as in the step before, counts as no stop
  // at all.
  EXPECT_EQ(emu.StepOnce(true), StopReason::InputCancelled);
  EXPECT_EQ(emu.State.A, 0xFF);
  // The third entry has an empty text: "zz" goes back with the repeated question for port 0Ch and
  // is not carried over to the next IN.
  EXPECT_EQ(script.Asked, (std::vector<std::pair<int, std::string>>{{0x0C, ""}, {0x0C, "zz"}, {0x0D, ""}}));
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Błędna postać liczby: zz"});
  EXPECT_EQ(emu.PortLog.Text(0x0C), "I:2A[*] ");
  EXPECT_EQ(emu.PortLog.Text(0x0D), "I:FF ");
}

// One row is a whole conversation for a single PortInput call. The messages hold one line per
// refused reply, so a row without refusals expects none.
struct InputCase {
  const char* name;
  std::vector<std::optional<std::string>> replies;  // one per dialog shown; nullopt cancels
  std::uint8_t value;
  std::string logged;
  std::vector<std::string> messages;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class PortInputDialogTest : public PortsTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(PortInputDialogTest, AnswerGivesTheByteAndRejectedTextsAreAskedAgain) {
  const auto& c = GetParam();
  // The first dialog starts empty; every later one shows the text just rejected.
  std::string preset;
  // All dialogs are queued before PortInput runs, since that one call keeps asking until a reply
  // is accepted or cancelled. For "x1", " 5", cancel the expected starting texts are "", "x1" and
  // " 5".
  for (const auto& reply : c.replies) {
    host.ExpectInput("Wczytanie danych z portu: 0Ah", "Wartość", preset, reply);
    preset = reply.value_or("");
  }
  EXPECT_EQ(emu.PortInput(0x0A), c.value);
  EXPECT_EQ(host.Messages, c.messages);
  // Catches the opposite mistake to an unexpected dialog: a queued reply that was never asked for
  // because an earlier text was wrongly accepted.
  EXPECT_TRUE(host.AllAnswered());
  // Rejected answers are not logged; only the one value delivered is.
  EXPECT_EQ(emu.PortLog.Text(0x0A), c.logged);
  // An answered question is no failure of the step.
  EXPECT_EQ(emu.UiState, UiStepping);
}

// A number up to FFFFh is accepted and cut to its low byte: 300 is 012Ch and gives 2Ch, 0FFFFh
// gives FFh. 70000 is above 65535 and is refused, as are hex digits without the h suffix and a
// leading space. The row names become parts of the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, PortInputDialogTest,
    ::testing::Values(
        InputCase{"Decimal", {"12"}, 0x0C, "I:0C ", {}},
        InputCase{"HexWithSuffix", {"1Fh"}, 0x1F, "I:1F ", {}},
        InputCase{"LowerCaseSuffix", {"7eh"}, 0x7E, "I:7E[~] ", {}},
        InputCase{"AboveFFKeepsTheLowByte", {"300"}, 0x2C, "I:2C[,] ", {}},
        InputCase{"LargestWord", {"0FFFFh"}, 0xFF, "I:FF ", {}},
        InputCase{"EmptyIsZero", {""}, 0x00, "I:00 ", {}},
        InputCase{"Cancelled", {std::nullopt}, 0xFF, "I:FF ", {}},
        InputCase{"HexWithoutSuffixAskedAgain", {"1F", "1Fh"}, 0x1F, "I:1F ", {"Błędna postać liczby: 1F"}},
        InputCase{"TooLargeAskedAgain", {"70000", "7"}, 0x07, "I:07 ", {"Błędna postać liczby: 70000"}},
        InputCase{"TwoRejectionsThenCancel",
                  {"x1", " 5", std::nullopt},
                  0xFF,
                  "I:FF ",
                  {"Błędna postać liczby: x1", "Błędna postać liczby:  5"}}),
    [](const auto& info) { return info.param.name; });

// A refused IN loads FFh into A, a refused OUT leaves A alone, and both move past the instruction
// before the emulator stops.
TEST_F(PortsTest, PortNotDeclaredForTheDirectionIsAViolationWithoutDialogOrLog) {
  struct Case {
    const char* name;
    std::uint8_t opcode;  // DB in, D3 out
    std::uint8_t port;
    std::string message;
  };
  const Case cases[] = {
      {"in from an output port", 0xDB, 0x20, "Operacja z portem spoza dopuszczalnych: adres=20"},
      {"in from an undeclared port", 0xDB, 0xFF, "Operacja z portem spoza dopuszczalnych: adres=FF"},
      {"out to an input port", 0xD3, 0x0F, "Operacja z portem spoza dopuszczalnych: adres=0F"},
      {"out to an undeclared port", 0xD3, 0x10, "Operacja z portem spoza dopuszczalnych: adres=10"},
  };
  host.InOutPause = true;  // even with the box ticked a refused OUT shows only the violation
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous row left its message in the records and the state at UiStopped, so both are set
    // back before the next step.
    host.ClearRecords();
    emu.SetUiState(UiStepping);
    PlaceCode(0x0200, {c.opcode, c.port, 0x00});
    emu.State.PC = 0x0200;
    emu.State.A = 0x33;
    emu.StepOnce(true);
    EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
    // 33h differs from FFh, which makes it visible whether the refused instruction wrote A.
    EXPECT_EQ(emu.State.A, c.opcode == 0xDB ? 0xFF : 0x33);
    // The instruction still completes.
    EXPECT_EQ(emu.State.PC, 0x0202);
    EXPECT_EQ(emu.UiState, UiStopped);
    EXPECT_TRUE(LogIsEmpty());
  }
}

// The log entry does not depend on the box, only the message does. The first MVI and OUT pair runs
// with it clear, the second with it ticked.
TEST_F(PortsTest, OutLogsAndShowsTheByteOnlyWhenThePauseBoxIsTicked) {
  PlaceCode(0x0100, {0x3E, 0x41, 0xD3, 0x21, 0x3E, 0x0D, 0xD3, 0x4F, 0x00});  // mvi a; out 21h; mvi a; out 4Fh
  emu.State.PC = 0x0100;
  emu.StepOnce(true);
  emu.StepOnce(true);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.PortLog.Text(0x21), "O:41[A] ");

  host.InOutPause = true;
  emu.StepOnce(true);
  emu.StepOnce(true);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis do portu 4F bajtu 0D"});
  EXPECT_EQ(emu.PortLog.Text(0x4F), "O:0D ");
  // Four instructions of two bytes each lead from 0100h to 0108h.
  EXPECT_EQ(emu.State.PC, 0x0108);
  // The message is no error stop.
  EXPECT_EQ(emu.UiState, UiStepping);
}

// While the IN question or the OUT message is open, the listing selects the line of the
// instruction that is asking; after the step it selects the next instruction as always.
TEST_F(PortsTest, PortDialogsShowTheLineOfTheAskingInstruction) {
  PlaceCode(0x0100, {0x00,                // nop
                     0xDB, 0x05,          // 0101 in 05h
                     0xD3, 0x21,          // 0103 out 21h
                     0x00});              // 0105 nop
  // Finds the listing line whose first four characters are the address in hex. A missing line
  // gives -2, not the -1 that selectedWhileAsking starts with, so a missing line and a look that
  // never ran cannot compare equal.
  auto lineOf = [&](std::uint16_t address) {
    const std::string text = HexWordText(address);
    for (std::size_t i = 0; i < emu.Listing.Lines.size(); ++i) {
      if (emu.Listing.Lines[i].compare(0, 4, text) == 0) return static_cast<int>(i);
    }
    return -2;
  };
  host.InOutPause = true;
  int selectedWhileAsking = -1;
  std::string shownWhileAsking;
  // Runs while the dialog is open and takes both the index held by the listing and the last
  // selection sent to the host, because one could be updated without the other.
  auto look = [&] {
    selectedWhileAsking = emu.Listing.Selected;
    const auto selections = host.EventsStartingWith("Select Listing");
    shownWhileAsking = selections.empty() ? "" : selections.back();
  };
  struct Case {
    const char* name;
    std::uint16_t at, next;
  };
  for (const Case c : {Case{"in", 0x0101, 0x0103}, Case{"out", 0x0103, 0x0105}}) {
    SCOPED_TRACE(c.name);
    emu.State.PC = c.at;
    host.ClearRecords();
    // The IN question carries the callback in its own queued answer, while the OUT message has no
    // queued answer and is observed through DuringModal.
    if (c.at == 0x0101) {
      host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "7", look);
    } else {
      host.DuringModal = look;
    }
    emu.StepOnce(true);
    // Removed after the step so that it does not fire for a later window.
    host.DuringModal = nullptr;
    EXPECT_EQ(selectedWhileAsking, lineOf(c.at));
    EXPECT_EQ(shownWhileAsking, "Select Listing " + std::to_string(lineOf(c.at)));
    EXPECT_EQ(emu.Listing.Selected, lineOf(c.next));
  }
}

TEST_F(PortsTest, PauseMessageHoldsFreeRunningWithoutEndingIt) {
  PlaceCode(0x0100, {0xD3, 0x2A, 0x00});
  emu.State.PC = 0x0100;
  emu.State.A = 0x7F;
  emu.RunButtonClick();
  host.InOutPause = true;
  // Pressing Run produces events of its own; clearing them leaves just those of the tick below,
  // which the checks on the first and last event rely on.
  host.ClearRecords();
  emu.GeneralTimerTimer();
  // The timer goes off before the message and on again after it, so no further tick can run
  // instructions while the message is open.
  EXPECT_EQ(host.Events.front(), "Timer off");
  EXPECT_EQ(host.Events.back(), "Timer on");
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis do portu 2A bajtu 7F"});
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(emu.PortLog.Text(0x2A), "O:7F ");
}

TEST_F(PortsTest, DirectOutputWithoutPauseShowsNothing) {
  emu.PortOutput(0x40, 0x20);
  emu.PortOutput(0x40, 0x80);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.PortLog.Text(0x40), "O:20[ ] O:80 ");
}

// A character is shown for 20h to 7Eh inclusive; the rows sit on both sides of each edge, 1Fh and
// 20h, 7Eh and 7Fh. A bracket is not escaped, so 5Bh reads "[[]". Port 33h is in no declared
// range, which shows that logging itself does not check the port.
TEST_F(PortsTest, LogEntryShowsPrintableValuesWithTheirCharacter) {
  struct Case {
    bool isInput;
    std::uint8_t value;
    const char* entry;
  };
  const Case cases[] = {
      {true, 0x41, "I:41[A] "}, {false, 0x0D, "O:0D "},   {false, 0x20, "O:20[ ] "}, {false, 0x1F, "O:1F "},
      {false, 0x7E, "O:7E[~] "}, {false, 0x7F, "O:7F "},  {true, 0xFF, "I:FF "},     {true, 0x00, "I:00 "},
      {true, 0x5B, "I:5B[[] "}, {false, 0xA0, "O:A0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    emu.PortLog.Clear();
    emu.LogPortOperation(0x33, c.isInput, c.value);
    EXPECT_EQ(emu.PortLog.Text(0x33), c.entry);
  }
}

// Inputs and outputs of a port share one sequence, and the entry for 08h in between does not
// disturb that of 07h.
TEST_F(PortsTest, EntriesAppendInOrderToTheirOwnPortOnly) {
  emu.LogPortOperation(0x07, true, 0x31);
  emu.LogPortOperation(0x07, false, 0x0A);
  emu.LogPortOperation(0x08, false, 0x32);
  emu.LogPortOperation(0x07, true, 0x7A);
  EXPECT_EQ(emu.PortLog.Text(0x07), "I:31[1] O:0A I:7A[z] ");
  EXPECT_EQ(emu.PortLog.Text(0x08), "O:32[2] ");
  EXPECT_EQ(emu.PortLog.Text(0x06), "");
}

// The order is by port number, not by time of use: 20h is written first but listed after 03h. A
// title and an empty line come first, then two lines per port, then a closing empty line.
TEST_F(PortsTest, ViewListsEveryUsedPortInOrderAndEmptiesAfterwards) {
  emu.PortOutput(0x20, 0x41);
  emu.PortOutput(0x20, 0x0D);
  host.ExpectInput("Wczytanie danych z portu: 03h", "Wartość", "", "7");
  emu.PortInput(0x03);

  std::vector<std::string> shown;
  host.ExpectTextView([&](const std::vector<std::string>& lines) {
    shown = lines;
    // While the window is open its content is the view's.
    EXPECT_EQ(emu.ViewLines, lines);
  });
  emu.ViewPortOperationsMenuItemClick();
  EXPECT_EQ(shown, (std::vector<std::string>{"Operacje na portach", "", "Port 03:", "I:07 ", "Port 20:",
                                             "O:41[A] O:0D ", ""}));
  EXPECT_TRUE(emu.ViewLines.empty());
}

// 00h and FFh are the ends of the port range, where a loop bound would go wrong. The view is also
// opened here while stopped, not stepping.
TEST_F(PortsTest, ViewCoversTheFirstAndLastPort) {
  emu.SetUiState(UiStopped);
  emu.LogPortOperation(0xFF, false, 0x01);
  emu.LogPortOperation(0x00, true, 0x02);
  std::vector<std::string> shown;
  host.ExpectTextView([&](const std::vector<std::string>& lines) { shown = lines; });
  emu.ViewPortOperationsMenuItemClick();
  EXPECT_EQ(shown, (std::vector<std::string>{"Operacje na portach", "", "Port 00:", "I:02 ", "Port FF:", "O:01 ",
                                             ""}));
}

// A port whose oldest entries were dropped says how many, above the entries it kept.
TEST_F(PortsTest, ViewSaysHowManyOlderEntriesAPortDropped) {
  // With the 41h below, port 21h gets kKeptEntries + 13 entries, so 13 are dropped and the 41h is
  // the newest one kept.
  for (std::size_t i = 0; i < PortOperationLog::kKeptEntries + 12; ++i) emu.PortOutput(0x21, 0x80);
  emu.PortOutput(0x21, 0x41);
  emu.PortOutput(0x22, 0x0D);
  std::vector<std::string> shown;
  host.ExpectTextView([&](const std::vector<std::string>& lines) { shown = lines; });
  emu.ViewPortOperationsMenuItemClick();
  // The eight lines are the title, an empty line, heading, dropped count and entries of 21h,
  // heading and entries of 22h, and the closing empty line. Port 22h dropped nothing and gets no
  // count line.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[2], "Port 21:");
  EXPECT_EQ(shown[3], "Pominięte starsze operacje: 13");
  EXPECT_EQ(shown[4].size(), 5 * PortOperationLog::kKeptEntries + 3);  // "O:80 " each, "O:41[A] " last
  // The last 13 characters are one entry of 5 and the final one of 8.
  EXPECT_EQ(shown[4].substr(shown[4].size() - 13), "O:80 O:41[A] ");
  EXPECT_EQ((std::vector<std::string>(shown.begin() + 5, shown.end())), (std::vector<std::string>{"Port 22:", "O:0D ", ""}));
}

TEST_F(PortsTest, ViewOfAnEmptyLogAndAfterReset) {
  std::vector<std::string> shown;
  host.ExpectTextView([&](const std::vector<std::string>& lines) { shown = lines; });
  emu.ViewPortOperationsMenuItemClick();
  EXPECT_EQ(shown, (std::vector<std::string>{"Operacje na portach", "", ""}));

  emu.PortOutput(0x22, 0x55);
  emu.ResetButtonClick();
  // Without this the lines of the first view, which are equal to those expected, could satisfy the
  // second check.
  shown.clear();
  host.ExpectTextView([&](const std::vector<std::string>& lines) { shown = lines; });
  emu.ViewPortOperationsMenuItemClick();
  EXPECT_EQ(shown, (std::vector<std::string>{"Operacje na portach", "", ""}));
}

// The view needs a loaded program and a stopped or stepping state together; each row breaks one of
// the two.
TEST_F(PortsTest, ViewIsIgnoredWhileRunningOrWithoutALoadedProgram) {
  struct Case {
    const char* name;
    int uiState;
    bool loaded;
  };
  const Case cases[] = {
      {"running", UiRunning, true},
      {"no project", UiNoProject, true},
      {"project open", UiProjectOpen, true},
      {"stopped, nothing loaded", UiStopped, false},
      {"stepping, nothing loaded", UiStepping, false},
  };
  // The log is filled first, so an absent window cannot be put down to there being nothing to
  // show.
  emu.PortOutput(0x22, 0x55);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearRecords();
    emu.SetUiState(c.uiState);
    emu.ProgramLoaded = c.loaded;
    emu.ViewPortOperationsMenuItemClick();  // the host fails the test if a window is shown
    EXPECT_TRUE(host.Events.empty());
    EXPECT_TRUE(emu.ViewLines.empty());
  }
}

}  // namespace
}  // namespace i8085::testing
