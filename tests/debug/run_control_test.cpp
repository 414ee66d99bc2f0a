#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

// ROM 0000h..0FFFh, RAM 1000h..FFFFh, input ports 00h..0Fh, output ports 10h..1Fh; a program
// loaded and stopped.
class RunControlTest : public EmulatorTest {
 protected:
  RunControlTest() {
    SetUpStoppedMachine();
  }

  std::ptrdiff_t IndexOf(const std::string& event) const {
    const auto it = std::find(host.Events.begin(), host.Events.end(), event);
    return it == host.Events.end() ? -1 : it - host.Events.begin();
  }
  bool TimerEventsHappened() const {
    return IndexOf("Timer on") >= 0 || IndexOf("Timer off") >= 0;
  }
  void ExpectRunControlButtonsEnabled() {
    for (ButtonId b : {ButtonId::Reset, ButtonId::Step, ButtonId::Run, ButtonId::Pause}) {
      EXPECT_TRUE(host.Buttons[b]) << static_cast<int>(b);
    }
  }
};

// ---------------------------------------------------------------- Step

// StepOnce says why the step stopped, as a value; the message is only for the user.
TEST_F(RunControlTest, StepOnceReturnsWhyItStopped) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> code;
    StopReason reason;
  };
  const Case cases[] = {
      {"nop", {0x00, 0x00}, StopReason::None},
      {"hlt", {0x76}, StopReason::Hlt},
      {"lda from RAM", {0x3A, 0x00, 0x20, 0x00}, StopReason::None},
      {"sta into ROM", {0x32, 0x00, 0x00, 0x00}, StopReason::WriteRefused},
      {"in from an output port", {0xDB, 0x10, 0x00}, StopReason::PortRefused},
      {"out to an input port", {0xD3, 0x01, 0x00}, StopReason::PortRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu.SetUiState(UiStepping);
    PlaceCode(0x0100, c.code);
    emu.State.PC = 0x0100;
    EXPECT_EQ(emu.StepOnce(true), c.reason);
  }
  emu.SetUiState(UiStepping);
  PlaceCode(0x0100, {0x00, 0x00});
  emu.Breakpoints.Set(0x0100);
  emu.State.PC = 0x0100;
  EXPECT_EQ(emu.StepOnce(false), StopReason::Breakpoint);
  emu.Breakpoints.Clear(0x0100);

  // The data-area question: No is an error stop, Yes traces the byte and is none.
  emu.SetUiState(UiStepping);
  emu.Memory[0x0100].Kind = CellData;
  host.ExpectYesNo("Próba wykonania programu z obszaru danych", "Czy wykonać deasemblację od tego miejsca?", false);
  EXPECT_EQ(emu.StepOnce(false), StopReason::DataArea);
  host.ExpectYesNo("Próba wykonania programu z obszaru danych", "Czy wykonać deasemblację od tego miejsca?", true);
  EXPECT_EQ(emu.StepOnce(false), StopReason::DataTraced);
  EXPECT_TRUE(host.AllAnswered());
}

TEST_F(RunControlTest, StepExecutesOneInstructionAndEntersStepping) {
  PlaceCode(0x0100, {0x3E, 0x42, 0x3E, 0x43});  // mvi a,42h; mvi a,43h
  emu.State.PC = 0x0100;
  emu.StepButtonClick();
  EXPECT_EQ(emu.State.A, 0x42);
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_EQ(emu.UiState, UiStepping);
  EXPECT_TRUE(host.Buttons[ButtonId::Reset]);
  EXPECT_FALSE(host.Buttons[ButtonId::OpenHex]);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_FALSE(TimerEventsHappened());
}

TEST_F(RunControlTest, StepExecutesTheInstructionUnderABreakpoint) {
  PlaceCode(0x0100, {0x3E, 0x42, 0x00});
  emu.Breakpoints.Set(0x0100);
  emu.State.PC = 0x0100;
  emu.StepButtonClick();
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.State.A, 0x42);
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_EQ(emu.UiState, UiStepping);
}

TEST_F(RunControlTest, StepEndingInAnErrorStopLeavesStopped) {
  PlaceCode(0x0100, {0x76});  // hlt
  emu.State.PC = 0x0100;
  emu.StepButtonClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Wykonanie instrukcji HLT"});
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(host.EditsReadOnly, false);
}

TEST_F(RunControlTest, LostProgramRefusesStepUntilReset) {
  PlaceCode(0x0000, {0xC3, 0x00, 0x08});  // jmp 0800h, where nothing is listed
  Poke(0x0800, {0x3E, 0x55});            // mvi a,55h, unlisted
  emu.StepButtonClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Program totalnie trafił w krzaki."});
  ASSERT_TRUE(emu.State.ProgramLost);
  EXPECT_EQ(emu.UiState, UiStopped);

  // Run is not refused...
  host.ClearRecords();
  emu.RunButtonClick();
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_TRUE(host.Messages.empty());

  // ...but Step is, and executes nothing.
  emu.StepButtonClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Program się zgubił, musisz go zresetować."});
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(emu.State.PC, 0x0800);
  EXPECT_EQ(emu.State.A, 0x00);

  // Reset forgets it: the next Step runs from 0000h again.
  emu.ResetButtonClick();
  EXPECT_FALSE(emu.State.ProgramLost);
  host.ClearRecords();
  emu.StepButtonClick();
  EXPECT_EQ(emu.State.PC, 0x0800);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Program totalnie trafił w krzaki."});
}

// ---------------------------------------------------------------- Run, Pause and the timer

TEST_F(RunControlTest, RunArmsTheTimerAndExecutesNothingAtOnce) {
  PlaceCode(0x0100, {0x3E, 0x42, 0x00});
  emu.State.PC = 0x0100;
  host.ClearRecords();
  emu.RunButtonClick();
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, true);
  EXPECT_EQ(host.EditsReadOnly, true);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_FALSE(host.Buttons[ButtonId::Reset]);
  EXPECT_TRUE(host.Buttons[ButtonId::Pause]);
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_TRUE(host.EventsStartingWith("Reg ").empty());
}

TEST_F(RunControlTest, EachTickStepsWithTheTimerOffAndRearmsIt) {
  PlaceCode(0x0100, {0xDB, 0x05, 0x3C, 0x00});  // in 05h; inr a
  emu.State.PC = 0x0100;
  emu.RunButtonClick();

  host.ClearRecords();
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "9");
  emu.GeneralTimerTimer();
  EXPECT_EQ(emu.State.A, 0x09);
  // The question came while the timer was off; the timer came back only after the step.
  const auto input = IndexOf("Input Wczytanie danych z portu: 05h | Wartość | ");
  ASSERT_GE(input, 0);
  EXPECT_EQ(IndexOf("Timer off"), 0);
  EXPECT_EQ(host.Events.back(), "Timer on");
  EXPECT_LT(input, static_cast<std::ptrdiff_t>(host.Events.size()) - 1);

  emu.GeneralTimerTimer();
  EXPECT_EQ(emu.State.A, 0x0A);
  EXPECT_EQ(emu.State.PC, 0x0103);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(host.TimerEnabled, true);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(RunControlTest, PauseStopsFreeRunning) {
  PlaceCode(0x0100, {0x00, 0x00});
  emu.State.PC = 0x0100;
  emu.RunButtonClick();
  emu.GeneralTimerTimer();
  emu.PauseButtonClick();
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(host.EditsReadOnly, false);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(emu.State.PC, 0x0101);
  ExpectRunControlButtonsEnabled();
}

TEST_F(RunControlTest, BreakpointStopsTheFirstTickWithoutExecuting) {
  PlaceCode(0x0100, {0x3E, 0x42, 0x3C, 0x00});  // mvi a,42h; inr a
  emu.Breakpoints.Set(0x0100);
  emu.State.PC = 0x0100;
  emu.RunButtonClick();
  host.ClearRecords();
  emu.GeneralTimerTimer();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Punkt zatrzymania"});
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(IndexOf("Timer on"), -1);
  EXPECT_EQ(emu.UiState, UiStopped);

  // Step past the breakpoint, then run on.
  emu.StepButtonClick();
  EXPECT_EQ(emu.State.A, 0x42);
  emu.RunButtonClick();
  emu.GeneralTimerTimer();
  EXPECT_EQ(emu.State.A, 0x43);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(host.TimerEnabled, true);
}

TEST_F(RunControlTest, HltEndsTheRunAndRunAgainStopsOnItAtOnce) {
  PlaceCode(0x0100, {0x00, 0x76});  // nop; hlt
  emu.State.PC = 0x0100;
  emu.RunButtonClick();
  emu.GeneralTimerTimer();
  host.ClearRecords();
  emu.GeneralTimerTimer();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Wykonanie instrukcji HLT"});
  EXPECT_EQ(emu.State.PC, 0x0101);
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(IndexOf("Timer on"), -1);
  EXPECT_EQ(host.EditsReadOnly, false);
  EXPECT_EQ(emu.UiState, UiStopped);
  ExpectRunControlButtonsEnabled();

  emu.RunButtonClick();
  host.ClearRecords();
  emu.GeneralTimerTimer();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Wykonanie instrukcji HLT"});
  EXPECT_EQ(emu.State.PC, 0x0101);
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(RunControlTest, RequestRaisedWhileRunningIsEnteredAtTheNextTick) {
  PlaceCode(0x0100, {0x76});  // hlt: entering the interrupt replaces executing it
  PlaceCode(0x0024, {0x00});  // the TRAP vector
  emu.State.PC = 0x0100;
  emu.State.SP = 0x2000;
  emu.RunButtonClick();
  emu.RaiseRequest(InterruptSource::TRAP);
  host.ClearRecords();
  emu.GeneralTimerTimer();
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.State.PC, 0x0024);
  EXPECT_EQ(emu.Memory[0x1FFE].Value, 0x00);
  EXPECT_EQ(emu.Memory[0x1FFF].Value, 0x01);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(host.Events.back(), "Timer on");
}

TEST_F(RunControlTest, StepWhileRunningLeavesFreeRunningOn) {
  PlaceCode(0x0100, {0x3C, 0x3C, 0x3C, 0x00});  // inr a, three times
  emu.State.PC = 0x0100;
  emu.RunButtonClick();

  host.ClearRecords();
  emu.StepButtonClick();
  EXPECT_EQ(emu.State.A, 0x01);
  EXPECT_EQ(emu.UiState, UiStepping);
  EXPECT_TRUE(emu.Running);
  // The extra step ran with the timer off, and the timer was armed again after it.
  EXPECT_EQ(IndexOf("Timer off"), 0);
  EXPECT_EQ(host.Events.back(), "Timer on");
  EXPECT_TRUE(host.Buttons[ButtonId::Reset]);

  // Free running goes on in state 4.
  emu.GeneralTimerTimer();
  EXPECT_EQ(emu.State.A, 0x02);
  EXPECT_EQ(emu.UiState, UiStepping);
  EXPECT_EQ(host.TimerEnabled, true);

  // Run pressed again returns to state 5.
  emu.RunButtonClick();
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(host.TimerEnabled, true);
}

// While free running goes on, every step and every handler that opens a modal dialog runs with the
// timer off: the host fires a tick from inside each dialog whenever the timer is armed, as a real
// dialog's event loop would, and no such tick may arrive. Each case starts in free running with
// PC at 0100h.
TEST_F(RunControlTest, NoTickArrivesWhileAHandlerShowsADialog) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> code;  // placed at 0100h
    std::function<void()> act;       // scripts the answers and calls the handler
    std::uint16_t pc;                // PC afterwards: exactly one step, or none
    bool running;                    // free running still on afterwards
    const char* port05Log = "";      // exactly one IN, where the case reads port 05h
  };
  const Case cases[] = {
      {"Step on an IN", {0xDB, 0x05, 0x04, 0x04},
       [this] {
         host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "41h");
         emu.StepButtonClick();
       },
       0x0102, true, "I:41[A] "},
      {"Step on an OUT with the pause box ticked", {0xD3, 0x10, 0x04},
       [this] {
         host.InOutPause = true;
         emu.StepButtonClick();
       },
       0x0102, true},
      {"Step on HLT: the error stop ends free running", {0x76},
       [this] { emu.StepButtonClick(); }, 0x0100, false},
      {"A tick on an IN", {0xDB, 0x05, 0x04},
       [this] {
         host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "41h");
         emu.GeneralTimerTimer();
       },
       0x0102, true, "I:41[A] "},
      {"The memory menu's address question", {0x04},
       [this] {
         emu.SetUiState(UiStepping);
         host.ExpectInput("", "Adres", "", "zz");
         host.ExpectInput("", "Adres", "zz", std::nullopt);
         emu.ShowMemoryMenuItemClick();
       },
       0x0100, true},
      {"The PC edit's message", {0x04},
       [this] {
         emu.SetUiState(UiStepping);
         emu.PCEditEditingDone("0F00");
       },
       0x0100, true},
      {"The call list", {0x04},
       [this] {
         emu.SetUiState(UiStepping);
         emu.ViewCallStackMenuItemClickClick();
       },
       0x0100, true},
      {"The port log window", {0x04},
       [this] {
         emu.SetUiState(UiStepping);
         host.ExpectTextView();
         emu.ViewPortOperationsMenuItemClick();
       },
       0x0100, true},
      {"The information box", {0x04}, [this] { emu.InfoButtonClick(); }, 0x0100, true},
  };
  int ticksInsideDialogs = 0;
  host.DuringModal = [this, &ticksInsideDialogs] {
    if (host.TimerEnabled != true) return;
    ++ticksInsideDialogs;
    emu.GeneralTimerTimer();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.code.size(); ++i) Poke(static_cast<std::uint16_t>(0x0100 + i), {c.code[i]});
    for (std::uint16_t a = 0x0100; a < 0x0100 + c.code.size(); a += OpcodeTable[emu.Memory[a].Value].Length) {
      MarkInstruction(a);
    }
    emu.State.PC = 0x0100;
    emu.PortLog = {};
    host.InOutPause = false;
    emu.SetUiState(UiStopped);
    emu.RunButtonClick();
    ticksInsideDialogs = 0;
    host.ClearRecords();

    c.act();

    EXPECT_EQ(ticksInsideDialogs, 0);
    EXPECT_EQ(emu.State.PC, c.pc);
    EXPECT_EQ(emu.Running, c.running);
    EXPECT_EQ(host.TimerEnabled, c.running);
    EXPECT_EQ(emu.PortLog.Text(0x05), c.port05Log);
    EXPECT_FALSE(host.Messages.empty() && host.EventsStartingWith("Input").empty() &&
                 host.EventsStartingWith("TextView").empty())
        << "the case opened no dialog";
  }
}

TEST_F(RunControlTest, ResetDuringFreeRunningStopsAndResetsTheMachine) {
  // call 0200h; ...; 0200h: out 10h; inr a
  PlaceCode(0x0000, {0xCD, 0x00, 0x02});
  PlaceCode(0x0200, {0xD3, 0x10, 0x3C, 0x00});
  emu.State.SP = 0x2000;
  emu.State.A = 0x31;
  emu.RunButtonClick();
  emu.StepButtonClick();  // state 4 with the timer still on, so Reset is enabled
  emu.GeneralTimerTimer();
  ASSERT_EQ(emu.CallQueueCount, 1);
  ASSERT_EQ(emu.PortLog.Text(0x10), "O:31[1] ");
  emu.ShowDataAt(0x3000);

  host.ClearRecords();
  emu.ResetButtonClick();
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(emu.State.SP, 0x0000);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_EQ(emu.CallQueueCount, 0);
  EXPECT_EQ(emu.PortLog.Text(0x10), "");
  EXPECT_TRUE(emu.DataView.Lines.empty());
  EXPECT_TRUE(emu.StackView.Lines.empty());
  EXPECT_EQ(emu.Listing.Selected, 0);  // the line of 0000h
  EXPECT_EQ(host.EditsReadOnly, false);
  // The program in ROM survives.
  EXPECT_EQ(emu.Memory[0x0200].Value, 0xD3);
}

// ---------------------------------------------------------------- small whole programs

TEST_F(RunControlTest, DecimalAdditionWithDaa) {
  struct Case {
    std::uint8_t a, b, sum;
    bool cy, ac, z;
  };
  const Case cases[] = {
      {0x38, 0x45, 0x83, false, true, false},
      {0x19, 0x28, 0x47, false, false, false},  // carry out of the low digit
      {0x99, 0x01, 0x00, true, true, true},
      {0x55, 0x55, 0x10, true, true, false},
  };
  emu.SetUiState(UiStepping);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "+" + std::to_string(c.b));
    PlaceCode(0x0100, {0x3E, c.a, 0xC6, c.b, 0x27, 0x00});  // mvi a; adi; daa
    emu.State.PC = 0x0100;
    for (int i = 0; i < 3; ++i) emu.StepOnce(true);
    EXPECT_EQ(emu.State.A, c.sum);
    EXPECT_EQ(emu.State.CarryFlag, c.cy);
    EXPECT_EQ(emu.State.AuxCarryFlag, c.ac);
    EXPECT_EQ(emu.State.ZeroFlag, c.z);
    EXPECT_EQ(emu.State.PC, 0x0105);
    EXPECT_TRUE(host.Messages.empty());
  }
}

TEST_F(RunControlTest, LoopCallingASubroutineThatSavesItsRegisters) {
  PlaceCode(0x0000, {
                        0x31, 0x00, 0x20,  // 0000 lxi sp,2000h
                        0x01, 0xAA, 0x03,  // 0003 lxi b,03AAh
                        0x21, 0x00, 0x18,  // 0006 lxi h,1800h
                        0xCD, 0x20, 0x00,  // 0009 call 0020h
                        0x05,              // 000C dcr b
                        0xC2, 0x09, 0x00,  // 000D jnz 0009h
                        0x76,              // 0010 hlt
                    });
  PlaceCode(0x0020, {
                        0xC5,  // 0020 push b
                        0x70,  // 0021 mov m,b
                        0x23,  // 0022 inx h
                        0xC1,  // 0023 pop b
                        0xC9,  // 0024 ret
                    });
  emu.SetUiState(UiStepping);

  for (int i = 0; i < 4; ++i) emu.StepOnce(true);  // up to the call
  EXPECT_EQ(emu.State.PC, 0x0020);
  ASSERT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(emu.CallQueue[0].FromAddress, 0x0009);
  EXPECT_EQ(emu.CallQueue[0].TargetAddress, 0x0020);
  EXPECT_EQ(emu.CallQueue[0].CallKind, 0);
  EXPECT_EQ(emu.StackView.Lines[0], "1FE9  00");
  EXPECT_EQ(emu.StackView.Lines[21], "1FFE  0C");
  EXPECT_EQ(emu.StackView.Lines[22], "1FFF  00");
  EXPECT_EQ(emu.StackView.Selected, 21);

  emu.StepOnce(true);  // push b
  EXPECT_EQ(emu.State.SP, 0x1FFC);
  EXPECT_EQ(emu.StackView.Lines[19], "1FFC  AA");
  EXPECT_EQ(emu.StackView.Lines[20], "1FFD  03");
  EXPECT_EQ(emu.StackView.Selected, 19);

  emu.StepOnce(true);  // mov m,b
  EXPECT_EQ(emu.Memory[0x1800].Value, 0x03);
  ASSERT_GE(emu.DataView.Selected, 0);
  EXPECT_EQ(emu.DataView.Lines[static_cast<std::size_t>(emu.DataView.Selected)], "1800  03");

  for (int i = 0; i < 60 && emu.State.PC != 0x0010; ++i) emu.StepOnce(true);
  ASSERT_EQ(emu.State.PC, 0x0010);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.Memory[0x1800].Value, 0x03);
  EXPECT_EQ(emu.Memory[0x1801].Value, 0x02);
  EXPECT_EQ(emu.Memory[0x1802].Value, 0x01);
  EXPECT_EQ(emu.Memory[0x1803].Value, 0x00);
  EXPECT_EQ(emu.State.HL(), 0x1803);
  EXPECT_EQ(emu.State.B, 0x00);
  EXPECT_EQ(emu.State.C, 0xAA);
  EXPECT_EQ(emu.State.SP, 0x2000);
  EXPECT_TRUE(emu.State.ZeroFlag);
  EXPECT_EQ(emu.CallQueueCount, 0);
  // The stack window still shows what the last push wrote, with SP highlighted again.
  EXPECT_EQ(emu.StackView.Lines[19], "1FFC  AA");
  EXPECT_EQ(emu.StackView.Lines[20], "1FFD  01");
  EXPECT_EQ(emu.StackView.Lines[21], "1FFE  0C");
  EXPECT_EQ(emu.StackView.Selected, 23);
  // Each store into the data window rebuilt it at the stored byte.
  EXPECT_EQ(emu.DataView.Lines[0], "1802  01");
  EXPECT_EQ(emu.DataView.Selected, 0);
  EXPECT_EQ(emu.UiState, UiStepping);

  emu.StepOnce(true);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Wykonanie instrukcji HLT"});
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(RunControlTest, PortsAnsweredInDecimalAndHexAndTheSumSentOut) {
  // in 05h; mov b,a; in 05h; add b; out 12h
  PlaceCode(0x0100, {0xDB, 0x05, 0x47, 0xDB, 0x05, 0x80, 0xD3, 0x12, 0x00});
  emu.State.PC = 0x0100;
  emu.SetUiState(UiStepping);
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "100");
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "1Ch");
  for (int i = 0; i < 5; ++i) emu.StepOnce(true);
  EXPECT_EQ(emu.State.A, 0x80);
  EXPECT_EQ(emu.State.PC, 0x0108);
  EXPECT_EQ(emu.PortLog.Text(0x05), "I:64[d] I:1C ");
  EXPECT_EQ(emu.PortLog.Text(0x12), "O:80 ");
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.UiState, UiStepping);
}

TEST_F(RunControlTest, StoreIntoRomIsReportedOnceAndStopsTheRun) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> code;  // one instruction, placed at 0100h with a nop after it
    std::uint16_t next;
    std::string message;
    std::uint8_t at1000;  // the first RAM byte: the writable half of a straddling store lands there
  };
  const Case cases[] = {
      {"sta", {0x32, 0x00, 0x08}, 0x0103, "Zapis danych w obszar inny niż pamięć RAM: adres=0800", 0x00},
      {"shld", {0x22, 0x00, 0x08}, 0x0103, "Zapis danych w obszar inny niż pamięć RAM: adres=0800", 0x00},
      {"shld across the end of ROM", {0x22, 0xFF, 0x0F}, 0x0103,
       "Zapis danych w obszar inny niż pamięć RAM: adres=0FFF", 0x08},
      {"mvi m", {0x36, 0x77}, 0x0102, "Zapis danych w obszar inny niż pamięć RAM: adres=0801", 0x00},
      {"push into the end of ROM", {0xC5}, 0x0101, "Zapis danych w obszar inny niż pamięć RAM: adres=0FFF",
       0x12},
  };
  Poke(0x0800, {0xEE, 0xEF});
  Poke(0x0FFF, {0xE0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu.SetUiState(UiStopped);
    Poke(0x1000, {0x00});
    for (std::size_t i = 0; i < c.code.size(); ++i) Poke(static_cast<std::uint16_t>(0x0100 + i), {c.code[i]});
    Poke(static_cast<std::uint16_t>(0x0100 + c.code.size()), {0x00});
    MarkInstruction(0x0100);
    MarkInstruction(static_cast<std::uint16_t>(0x0100 + c.code.size()));
    emu.State.PC = 0x0100;
    emu.State.SP = 0x1001;
    emu.State.A = 0x5A;
    emu.State.B = 0x12;
    emu.State.C = 0x34;
    emu.State.H = 0x08;
    emu.State.L = 0x01;
    emu.RunButtonClick();
    host.ClearRecords();
    emu.GeneralTimerTimer();
    EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
    EXPECT_EQ(emu.State.PC, c.next);
    EXPECT_FALSE(emu.Running);
    EXPECT_EQ(host.TimerEnabled, false);
    EXPECT_EQ(emu.UiState, UiStopped);
    EXPECT_EQ(emu.Memory[0x0800].Value, 0xEE);
    EXPECT_EQ(emu.Memory[0x0801].Value, 0xEF);
    EXPECT_EQ(emu.Memory[0x0FFF].Value, 0xE0);
    EXPECT_EQ(emu.Memory[0x1000].Value, c.at1000);
  }
}

}  // namespace
}  // namespace i8085::testing
