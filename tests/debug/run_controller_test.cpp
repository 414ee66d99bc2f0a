// The run controller: full speed in slices, step over, step out and run to cursor, and how each
// run ends.
#include "debug/run_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "debug/debugger_fixture.h"
#include "debug/listing_line_commands.h"

namespace i8085::testing {
namespace {

using Strings = std::vector<std::string>;

class RunControllerTest : public DebuggerTest {};

// ---------------------------------------------------------------- full speed

TEST_F(RunControllerTest, FullSpeedRunsInSlicesUntilTheProgramStops) {
  PlaceCode(0x0100, {0x3C,                // inr a
                     0xC2, 0x00, 0x01,    // jnz 0100h: 256 rounds
                     0x76});              // hlt
  emu.State.PC = 0x0100;
  host.ClearRecords();
  ASSERT_TRUE(run.StartFullSpeed());
  EXPECT_TRUE(run.Active());
  EXPECT_EQ(run.Mode(), RunMode::FullSpeed);
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(host.EditsReadOnly, true);
  EXPECT_EQ(host.TimerEnabled, false);  // the slices drive the run, not the 100 ms timer
  EXPECT_EQ(emu.State.A, 0x00);         // nothing runs before the first slice
  EXPECT_FALSE(run.StepOut());          // no other run starts while one is going
  EXPECT_FALSE(run.RunToCursor(0x0104));

  const SliceResult first = run.RunSlice(100);
  EXPECT_EQ(first.Stop, RunStop::Running);
  EXPECT_EQ(first.Steps, 100u);
  EXPECT_EQ(emu.State.A, 50);
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_TRUE(host.Messages.empty());

  EXPECT_EQ(Drive(), RunStop::ErrorStop);
  EXPECT_EQ(host.Messages, Strings{"Wykonanie instrukcji HLT"});
  EXPECT_EQ(emu.State.PC, 0x0104);
  EXPECT_EQ(run.Cycles().Instructions(), 513u);
  EXPECT_FALSE(run.Active());
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(host.EditsReadOnly, false);

  const SliceResult after = run.RunSlice(100);
  EXPECT_EQ(after.Stop, RunStop::Idle);
  EXPECT_EQ(after.Steps, 0u);
}

// As the Step button does, the first step of a run executes the instruction under a breakpoint at
// PC; free running by the timer (and the runner) stops there instead.
TEST_F(RunControllerTest, FirstStepPassesABreakpointAtTheStartOnlyWhenAsked) {
  PlaceCode(0x0100, {0x3C,                // inr a
                     0xC3, 0x00, 0x01});  // jmp 0100h
  emu.Breakpoints.Set(0x0100);
  struct Case {
    bool ignore;
    std::uint64_t steps;
    std::uint8_t a;
  };
  for (const Case c : {Case{true, 3, 0x01}, Case{false, 1, 0x00}}) {
    SCOPED_TRACE(c.ignore);
    emu.State.A = 0;
    emu.State.PC = 0x0100;
    host.ClearRecords();
    ASSERT_TRUE(run.StartFullSpeed(c.ignore));
    const SliceResult slice = run.RunSlice(100);
    EXPECT_EQ(slice.Stop, RunStop::ErrorStop);
    EXPECT_EQ(slice.Steps, c.steps);
    EXPECT_EQ(host.Messages, Strings{"Punkt zatrzymania"});
    EXPECT_EQ(emu.State.PC, 0x0100);
    EXPECT_EQ(emu.State.A, c.a);
  }
}

// A breakpoint set while a run is paused between slices stops the next slice, though the slices
// before it ran the same instructions without one.
TEST_F(RunControllerTest, BreakpointSetBetweenSlicesStopsTheNextOne) {
  PlaceCode(0x0100, {0x3C,                // inr a
                     0xC3, 0x00, 0x01});  // jmp 0100h
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.StartFullSpeed());
  EXPECT_EQ(run.RunSlice(100).Stop, RunStop::Running);
  EXPECT_EQ(emu.State.A, 50);
  emu.Breakpoints.Set(0x0101);
  const SliceResult slice = run.RunSlice(100);
  EXPECT_EQ(slice.Stop, RunStop::ErrorStop);
  EXPECT_EQ(slice.Steps, 2u);  // inr, and the step the breakpoint refused
  EXPECT_EQ(host.Messages, Strings{"Punkt zatrzymania"});
  EXPECT_EQ(emu.State.PC, 0x0101);
  EXPECT_EQ(emu.State.A, 51);
}

// The data-area question ends free running whatever the answer; Yes traces the code and runs nothing.
TEST_F(RunControllerTest, DataAreaQuestionEndsTheRun) {
  PlaceCode(0x0100, {0xC3, 0x00, 0x02});  // jmp 0200h
  Poke(0x0200, {0x3C, 0x76});              // inr a; hlt, not traced
  emu.Memory[0x0200].Kind = emu.Memory[0x0201].Kind = CellData;
  RebuildListing();
  struct Case {
    bool yes;
    RunStop stop;
    int uiState;
  };
  for (const Case c : {Case{false, RunStop::ErrorStop, UiStopped}, Case{true, RunStop::Ended, UiRunning}}) {
    SCOPED_TRACE(c.yes);
    emu.State.PC = 0x0100;
    host.ClearRecords();
    host.ExpectYesNo("Próba wykonania programu z obszaru danych", "Czy wykonać deasemblację od tego miejsca?", c.yes);
    ASSERT_TRUE(run.StartFullSpeed());
    EXPECT_EQ(Drive(), c.stop);
    EXPECT_FALSE(emu.Running);
    EXPECT_FALSE(run.Active());
    EXPECT_EQ(emu.UiState, c.uiState);  // the question leaves the button state as it was
    EXPECT_EQ(run.StateText(), "Zatrzymany");
    EXPECT_EQ(emu.State.PC, 0x0200);
    EXPECT_EQ(emu.State.A, 0x00);
  }
  // The traced code runs when the user runs again.
  EXPECT_EQ(emu.Memory[0x0200].Kind, CellInstruction);
  ASSERT_TRUE(run.StartFullSpeed());
  EXPECT_EQ(Drive(), RunStop::ErrorStop);
  EXPECT_EQ(emu.State.A, 0x01);
  EXPECT_EQ(host.Messages.back(), "Wykonanie instrukcji HLT");
}

// A slice tells the window where the machine is once, at its end; a message in the middle of a
// slice finds the window told everything the steps before it changed.
TEST_F(RunControllerTest, TheWindowIsToldTheStateAtTheEndOfASliceAndBeforeAMessage) {
  PlaceCode(0x0100, {0x3C,                // inr a
                     0xC3, 0x00, 0x01});  // jmp 0100h
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.StartFullSpeed());
  host.ClearRecords();
  ASSERT_EQ(run.RunSlice(101).Stop, RunStop::Running);
  EXPECT_EQ(emu.State.A, 51);
  EXPECT_EQ(host.EventsStartingWith("Reg A"), Strings{"Reg A=33"});
  EXPECT_EQ(host.EventsStartingWith("Reg PC"), Strings{"Reg PC=0101"});
  EXPECT_EQ(host.EventsStartingWith("Select Listing").back(),
            "Select Listing " + std::to_string(emu.ListSelected(ListId::Listing)));
  ASSERT_TRUE(ListingLineAddress(emu, emu.ListSelected(ListId::Listing)).has_value());
  EXPECT_EQ(*ListingLineAddress(emu, emu.ListSelected(ListId::Listing)), 0x0101);
  run.Stop();

  PlaceCode(0x0200, {0x06, 0x05,          // mvi b,05h
                     0x32, 0x00, 0x01,    // sta 0100h: a store into ROM
                     0x76});
  emu.State.PC = 0x0200;
  ASSERT_TRUE(run.StartFullSpeed());
  host.ClearRecords();
  EXPECT_EQ(run.RunSlice(100).Stop, RunStop::ErrorStop);
  const auto told = std::find(host.Events.begin(), host.Events.end(), "Reg B=05");
  const auto message = std::find_if(host.Events.begin(), host.Events.end(),
                                    [](const std::string& e) { return e.starts_with("Msg "); });
  ASSERT_NE(message, host.Events.end());
  EXPECT_LT(told, message);
  EXPECT_EQ(host.Messages, Strings{"Zapis danych w obszar inny niż pamięć RAM: adres=0100"});
}

TEST_F(RunControllerTest, StopEndsTheRunBetweenSlicesAsPauseDoes) {
  PlaceCode(0x0100, {0x3C, 0xC3, 0x00, 0x01});  // inr a; jmp 0100h
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.StartFullSpeed());
  run.RunSlice(10);
  run.Stop();
  EXPECT_FALSE(run.Active());
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(host.EditsReadOnly, false);
  EXPECT_EQ(run.RunSlice(10).Stop, RunStop::Idle);
  EXPECT_EQ(emu.State.A, 5);
  EXPECT_TRUE(host.Messages.empty());
}

// Stop while the IN dialog is open (the Pause key, closing the window): the IN completes, the run
// ends after its step. A slice asked for meanwhile by a timer does nothing.
TEST_F(RunControllerTest, StopDuringADialogEndsTheRunAfterThatStep) {
  PlaceCode(0x0100, {0xDB, 0x05,          // in 05h
                     0xC3, 0x00, 0x01});  // jmp 0100h
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.StartFullSpeed());
  SliceResult nested;
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "7", [&] {
    nested = run.RunSlice(100);
    run.Stop();
  });
  const SliceResult slice = run.RunSlice(100);
  EXPECT_EQ(nested.Stop, RunStop::Running);
  EXPECT_EQ(nested.Steps, 0u);
  EXPECT_EQ(slice.Stop, RunStop::Stopped);
  EXPECT_EQ(slice.Steps, 1u);
  EXPECT_EQ(emu.State.A, 0x07);
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(run.RunSlice(100).Stop, RunStop::Idle);
}

// A program that reads a port in a loop asks again at once at full speed: Anuluj is the way out.
// The cancelled IN still delivers FFh and is logged; only the run ends. Free running by the timer
// keeps the old way (the next tick asks again).
TEST_F(RunControllerTest, CancelledInDialogEndsTheRunAfterItsStep) {
  PlaceCode(0x0100, {0xDB, 0x05,          // in 05h
                     0xC3, 0x00, 0x01});  // jmp 0100h
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.StartFullSpeed());
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "7");
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", std::nullopt);
  const SliceResult slice = run.RunSlice(100);
  EXPECT_EQ(slice.Stop, RunStop::Stopped);
  EXPECT_EQ(slice.Steps, 3u);
  EXPECT_EQ(emu.State.A, 0xFF);
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_EQ(emu.PortLog.Text(5), "I:07 I:FF ");
  EXPECT_FALSE(run.Active());
  EXPECT_EQ(emu.UiState, UiStopped);

  run.Run();
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", std::nullopt);
  run.Tick();  // jmp
  run.Tick();  // in, cancelled
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(emu.UiState, UiRunning);
}

// With "Pause na In/OUT " ticked, a loop of OUTs at full speed shows its message again the moment it
// is closed, and the message blocks Zatrzymaj: Escape or the close button ends the run behind that
// OUT, OK goes on. Every kind of run ends so; free running by the timer keeps asking.
TEST_F(RunControllerTest, DismissedOutMessageEndsTheRunAfterItsStep) {
  PlaceCode(0x0100, {0xD3, 0x10,          // out 10h
                     0x04,                // inr b
                     0xC3, 0x00, 0x01});  // jmp 0100h
  struct Case {
    const char* name;
    std::function<bool()> start;
  };
  const Case cases[] = {
      {"full speed", [&] { return run.StartFullSpeed(); }},
      {"run to cursor", [&] { return run.RunToCursor(0x0200); }},
  };
  host.InOutPause = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu.State.PC = 0x0100;
    emu.State.A = 0x08;
    emu.State.B = 0;
    emu.PortLog.Clear();
    host.ClearRecords();
    host.MessageAnswers = {MessageAnswer::Ok, MessageAnswer::Dismissed};
    ASSERT_TRUE(c.start());
    const SliceResult slice = run.RunSlice(100);
    EXPECT_EQ(slice.Stop, RunStop::Stopped);
    EXPECT_EQ(slice.Steps, 4u);
    EXPECT_EQ(host.Messages, Strings(2, "Zapis do portu 10 bajtu 08"));
    EXPECT_EQ(emu.State.PC, 0x0102);  // the OUT completed
    EXPECT_EQ(emu.State.B, 1);
    EXPECT_EQ(emu.PortLog.Text(0x10), "O:08 O:08 ");
    EXPECT_FALSE(run.Active());
    EXPECT_FALSE(emu.Running);
    EXPECT_EQ(emu.UiState, UiStopped);
  }

  run.Run();
  host.MessageAnswers = {MessageAnswer::Dismissed};
  run.Tick();  // inr b
  run.Tick();  // jmp
  run.Tick();  // out, dismissed
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(emu.State.PC, 0x0102);
}

TEST_F(RunControllerTest, RunHandsAFastRunOverToTheTimer) {
  PlaceCode(0x0100, {0x3C, 0xC3, 0x00, 0x01});
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.StartFullSpeed());
  run.RunSlice(4);
  run.Run();
  EXPECT_FALSE(run.Active());
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, true);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(run.RunSlice(10).Stop, RunStop::Idle);
  run.Tick();
  EXPECT_EQ(emu.State.A, 3);
  EXPECT_EQ(run.Cycles().Instructions(), 5u);
}

TEST_F(RunControllerTest, RunForStopsAtTheStopOrWhenItsTimeIsUp) {
  PlaceCode(0x0100, {0x3C, 0xC2, 0x00, 0x01, 0x76});  // inr a; jnz 0100h; hlt
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.StartFullSpeed());
  const SliceResult untilStop = run.RunFor(std::chrono::seconds(10));
  EXPECT_EQ(untilStop.Stop, RunStop::ErrorStop);
  EXPECT_EQ(untilStop.Steps, 513u);

  // Far more steps than one look at the clock covers: every one of them is counted.
  PlaceCode(0x0300, {0x01, 0x00, 0x10,    // lxi b,1000h
                     0x0B,                // 0303 dcx b
                     0x78,                // mov a,b
                     0xB1,                // ora c
                     0xC2, 0x03, 0x03,    // jnz 0303h
                     0x76});              // hlt
  emu.State.PC = 0x0300;
  ASSERT_TRUE(run.StartFullSpeed());
  const SliceResult longRun = run.RunFor(std::chrono::seconds(10));
  EXPECT_EQ(longRun.Stop, RunStop::ErrorStop);
  EXPECT_EQ(longRun.Steps, 1u + 4u * 0x1000 + 1u);

  PlaceCode(0x0200, {0xC3, 0x00, 0x02});  // jmp 0200h, forever
  emu.State.PC = 0x0200;
  ASSERT_TRUE(run.StartFullSpeed());
  const SliceResult timeUp = run.RunFor(std::chrono::milliseconds(1));
  EXPECT_EQ(timeUp.Stop, RunStop::Running);
  EXPECT_GT(timeUp.Steps, 0u);
  EXPECT_TRUE(run.Active());
}

// A window shows the run each time a RunFor returns. The loop's period, two steps (and 512 for B),
// divides any whole number of the chunks the run is made of: a run that ended only at the end of a
// chunk would show B and PC frozen, however long it ran.
TEST_F(RunControllerTest, RunForEndsOnTimeAtWhateverStepTheRunHasReached) {
  PlaceCode(0x0100, {0x04,                // inr b
                     0xC3, 0x00, 0x01});  // jmp 0100h
  emu.State.PC = 0x0100;
  emu.State.B = 0;
  ASSERT_TRUE(run.StartFullSpeed());
  std::set<std::uint8_t> shownB;
  std::uint64_t steps = 0;
  for (int look = 0; look < 50 && shownB.size() < 3; ++look) {
    const SliceResult slice = run.RunFor(std::chrono::milliseconds(2));
    ASSERT_EQ(slice.Stop, RunStop::Running);
    steps += slice.Steps;
    shownB.insert(emu.State.B);
    EXPECT_EQ(emu.State.B, static_cast<std::uint8_t>((steps + 1) / 2));
  }
  EXPECT_EQ(shownB.size(), 3u);
}

TEST_F(RunControllerTest, CommandsActOnlyWhereRunIsEnabled) {
  PlaceCode(0x0100, {0xCD, 0x00, 0x02, 0x00});  // call 0200h
  PlaceCode(0x0200, {0xC9});
  emu.State.PC = 0x0100;
  emu.CallQueuePush(0x0000, 0x0100, 0);
  for (int state : {UiNoProject, UiProjectOpen}) {
    SCOPED_TRACE(state);
    emu.SetUiState(state);
    EXPECT_FALSE(run.StartFullSpeed());
    EXPECT_FALSE(run.StepOver());
    EXPECT_FALSE(run.StepOut());
    EXPECT_FALSE(run.RunToCursor(0x0103));
    run.Step();
    run.Run();
    run.Stop();  // closing the window with no program must not make it look stopped
    EXPECT_FALSE(run.Active());
    EXPECT_EQ(emu.UiState, state);
    EXPECT_FALSE(emu.Running);
    EXPECT_EQ(emu.State.PC, 0x0100);
    EXPECT_TRUE(host.Messages.empty());
  }
}

TEST_F(RunControllerTest, StateInWordsFollowsTheButtonsAndTheRun) {
  PlaceCode(0x0100, {0x3C, 0xC3, 0x00, 0x01});  // inr a; jmp 0100h
  emu.State.PC = 0x0100;
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* text;
    bool canStart;
  };
  const Case cases[] = {
      {"no project", [&] { emu.SetUiState(UiNoProject); }, "Brak projektu", false},
      {"project open", [&] { emu.SetUiState(UiProjectOpen); }, "Projekt otwarty, program nie załadowany", false},
      {"loaded", [&] { emu.SetUiState(UiStopped); }, "Zatrzymany", true},
      {"stepping", [&] { run.Step(); }, "Praca krokowa", true},
      {"running by the timer", [&] { run.Run(); }, "Praca ciągła", true},
      {"a step while running", [&] { run.Step(); }, "Praca ciągła", true},
      {"full speed", [&] { run.StartFullSpeed(); }, "Pełna szybkość", false},
      {"paused", [&] { run.Stop(); }, "Zatrzymany", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.action();
    EXPECT_EQ(run.StateText(), c.text);
    EXPECT_EQ(run.CanStart(), c.canStart);
  }
  // While an error stop's message is open the run is over, though its slice has not returned.
  PlaceCode(0x0200, {0x76});  // hlt
  emu.State.PC = 0x0200;
  std::string duringMessage;
  host.DuringModal = [&] { duringMessage = run.StateText(); };
  ASSERT_TRUE(run.StartFullSpeed());
  EXPECT_EQ(Drive(), RunStop::ErrorStop);
  EXPECT_EQ(duringMessage, "Zatrzymany");
}

// ---------------------------------------------------------------- step over

// A program of calls of every kind, each to a routine that marks a register.
class StepOverTest : public RunControllerTest {
 protected:
  StepOverTest() {
    PlaceCode(0x0028, {0x0C, 0xC9});                  // rst 5: inr c; ret
    PlaceCode(0x0040, {0x14, 0xC9});                  // rstv: inr d; ret
    PlaceCode(0x0100, {0xCD, 0x00, 0x02,              // 0100 call 0200h
                       0xCC, 0x00, 0x02,              // 0103 cz 0200h
                       0xEF,                          // 0106 rst 5
                       0xCB,                          // 0107 rstv
                       0x00,                          // 0108 nop
                       0x76});                        // 0109 hlt
    PlaceCode(0x0200, {0xCD, 0x00, 0x03, 0xC9});      // call 0300h; ret
    PlaceCode(0x0300, {0x04, 0xC9});                  // inr b; ret
    Support(InterruptSource::RSTV);
    emu.State.SP = 0x2000;
    emu.CallQueuePush(0x0000, 0x0100, 0);  // stepping over comes back to this depth, not to 0
  }
};

TEST_F(StepOverTest, RunsTheCalledCodeAndStopsBehindTheCall) {
  struct Case {
    const char* name;
    std::uint16_t pc;
    bool z, v;
    bool run;  // a run was started (a call instruction), or it was one Step
    std::uint16_t after;
    std::uint8_t b, c, d;
  };
  const Case cases[] = {
      {"call, with a nested call", 0x0100, false, false, true, 0x0103, 1, 0, 0},
      {"conditional call taken", 0x0103, true, false, true, 0x0106, 1, 0, 0},
      {"conditional call not taken", 0x0103, false, false, true, 0x0106, 0, 0, 0},
      {"rst", 0x0106, false, false, true, 0x0107, 0, 1, 0},
      {"rstv with V set", 0x0107, false, true, true, 0x0108, 0, 0, 1},
      {"rstv with V clear", 0x0107, false, false, true, 0x0108, 0, 0, 0},
      {"anything else is Step", 0x0108, false, false, false, 0x0109, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu.State.B = emu.State.C = emu.State.D = 0;
    emu.State.PC = c.pc;
    host.FlagBoxes.Z = c.z;
    emu.FlagCheckBoxClick(host.FlagBoxes);
    host.FlagBoxes.V = c.v;
    emu.FlagCheckBoxClick(host.FlagBoxes);
    emu.SetUiState(UiStopped);
    EXPECT_EQ(run.StepOver(), c.run);
    if (c.run) {
      EXPECT_EQ(Drive(1), RunStop::Reached);
    }
    EXPECT_EQ(emu.State.PC, c.after);
    EXPECT_EQ(emu.CallQueueCount, 1);
    EXPECT_EQ(emu.State.SP, 0x2000);
    EXPECT_EQ(emu.State.B, c.b);
    EXPECT_EQ(emu.State.C, c.c);
    EXPECT_EQ(emu.State.D, c.d);
    EXPECT_EQ(emu.UiState, UiStepping);
    EXPECT_EQ(host.EditsReadOnly, false);
    EXPECT_FALSE(emu.Running);
    EXPECT_FALSE(run.Active());
    EXPECT_TRUE(host.Messages.empty());
  }
}

// The call at 0500h is reached again from inside itself: its return address comes back one level
// too deep first, which must not end the run.
TEST_F(StepOverTest, StopsOnlyWhenTheCallQueueIsBackAtItsDepth) {
  PlaceCode(0x0400, {0x1D,                // dcr e
                     0xC8,                // rz
                     0xC3, 0x00, 0x05});  // jmp 0500h
  PlaceCode(0x0500, {0xCD, 0x00, 0x04,    // call 0400h
                     0xC9});              // 0503: ret
  emu.State.E = 2;
  emu.State.PC = 0x0500;
  ASSERT_TRUE(run.StepOver());
  EXPECT_EQ(Drive(1), RunStop::Reached);
  EXPECT_EQ(emu.State.PC, 0x0503);
  EXPECT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(emu.State.E, 0);
  EXPECT_EQ(run.Cycles().Instructions(), 8u);  // call dcr rz jmp call dcr rz ret
}

TEST_F(StepOverTest, BreakpointOrHltInTheCalledCodeStopsIt) {
  struct Case {
    const char* name;
    std::uint16_t at;
    std::uint8_t opcode;
    bool breakPoint;
    std::string message;
  };
  for (const Case& c : {Case{"breakpoint", 0x0300, 0x04, true, "Punkt zatrzymania"},
                        Case{"hlt", 0x0300, 0x76, false, "Wykonanie instrukcji HLT"}}) {
    SCOPED_TRACE(c.name);
    PlaceCode(c.at, {c.opcode, 0xC9});
    emu.Breakpoints.ClearAll();  // the case before may have left one at the same address
    if (c.breakPoint) emu.Breakpoints.Set(c.at);
    emu.State.PC = 0x0100;
    emu.State.SP = 0x2000;
    emu.CallQueueCount = 1;
    host.ClearRecords();
    ASSERT_TRUE(run.StepOver());
    EXPECT_EQ(Drive(), RunStop::ErrorStop);
    EXPECT_EQ(host.Messages, Strings{c.message});
    EXPECT_EQ(emu.State.PC, c.at);
    EXPECT_EQ(emu.CallQueueCount, 3);
    EXPECT_EQ(emu.UiState, UiStopped);
  }
}

// ---------------------------------------------------------------- step out

TEST_F(StepOverTest, StepOutLeavesTheInnermostCallOneLevelAtATime) {
  emu.CallQueueCount = 0;
  emu.State.PC = 0x0100;
  run.Step();  // call 0200h
  run.Step();  // call 0300h
  ASSERT_EQ(emu.State.PC, 0x0300);
  ASSERT_EQ(emu.CallQueueCount, 2);

  ASSERT_TRUE(run.StepOut());
  EXPECT_EQ(Drive(1), RunStop::Reached);
  EXPECT_EQ(emu.State.PC, 0x0203);
  EXPECT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(emu.State.B, 1);
  EXPECT_EQ(emu.UiState, UiStepping);

  ASSERT_TRUE(run.StepOut());
  EXPECT_EQ(Drive(1), RunStop::Reached);
  EXPECT_EQ(emu.State.PC, 0x0103);
  EXPECT_EQ(emu.CallQueueCount, 0);
  EXPECT_TRUE(host.Messages.empty());

  EXPECT_FALSE(run.StepOut());
  EXPECT_EQ(host.Messages, Strings{RunController::kNothingToLeave});
  EXPECT_EQ(emu.State.PC, 0x0103);
  EXPECT_FALSE(run.Active());
}

// Step over and step out are steps: a lost program refuses them as it refuses Step. Full speed
// is a run and runs into the step's own checks, as Run does.
TEST_F(StepOverTest, LostProgramRefusesTheStepsButNotTheRun) {
  PlaceCode(0x0600, {0xC3, 0x00, 0x08});  // jmp 0800h, where nothing is listed
  emu.State.PC = 0x0600;
  run.Step();
  ASSERT_TRUE(emu.State.ProgramLost);
  emu.State.PC = 0x0100;  // as if edited back onto the call
  for (auto command : {&RunController::StepOver, &RunController::StepOut}) {
    host.ClearRecords();
    EXPECT_FALSE((run.*command)());
    EXPECT_EQ(host.Messages, Strings{"Program się zgubił, musisz go zresetować."});
    EXPECT_EQ(emu.State.PC, 0x0100);
    EXPECT_EQ(emu.UiState, UiStopped);
  }
  EXPECT_TRUE(run.StartFullSpeed());
}

// ---------------------------------------------------------------- run to cursor

TEST_F(RunControllerTest, RunToCursorStopsWherePcReachesTheAddressWithoutAMark) {
  PlaceCode(0x0100, {0x3C,                // inr a
                     0x04,                // inr b
                     0xC3, 0x00, 0x01});  // 0102 jmp 0100h
  emu.State.PC = 0x0100;
  ASSERT_TRUE(run.RunToCursor(0x0102));
  EXPECT_EQ(Drive(), RunStop::Reached);
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_EQ(emu.State.A, 1);
  EXPECT_EQ(emu.UiState, UiStepping);
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0102));
  for (const auto& line : emu.Listing.Lines) EXPECT_EQ(line[5], ' ') << line;

  // Started on the cursor's own address, it goes round once.
  ASSERT_TRUE(run.RunToCursor(0x0102));
  EXPECT_EQ(Drive(), RunStop::Reached);
  EXPECT_EQ(emu.State.A, 2);
  EXPECT_EQ(emu.State.B, 2);

  // The selected listing line is the cursor.
  emu.ListSelectedByUser(ListId::Listing, 1);
  ASSERT_TRUE(run.RunToSelectedLine());
  EXPECT_EQ(Drive(), RunStop::Reached);
  EXPECT_EQ(emu.State.PC, 0x0101);
  EXPECT_EQ(emu.State.A, 3);

  // A breakpoint on the way stops it first.
  emu.Breakpoints.Set(0x0101);
  ASSERT_TRUE(run.RunToCursor(0x0102));
  EXPECT_EQ(Drive(), RunStop::Reached);  // the first step passes the breakpoint it starts on
  ASSERT_TRUE(run.RunToCursor(0x0102));
  EXPECT_EQ(Drive(), RunStop::ErrorStop);
  EXPECT_EQ(emu.State.PC, 0x0101);
  EXPECT_EQ(host.Messages, Strings{"Punkt zatrzymania"});

  emu.ListSelectedByUser(ListId::Listing, -1);
  EXPECT_FALSE(run.RunToSelectedLine());
}

}  // namespace
}  // namespace i8085::testing
