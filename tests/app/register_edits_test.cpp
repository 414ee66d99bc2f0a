/*
 * Drives the emulator's register edits as a user would and checks the stored value, the views that
 * follow and the events the host records. The fixture stops a short program at 0100h; Type finds a
 * register's handler in one table and calls it with the text, then a test reads emu for the result
 * and host for messages and events. Host records pile up, so they are cleared before an edit whose
 * events are to be checked. The last two tests go on to step an instruction, to see that a ticked
 * carry box reaches the processor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

using Lines = std::vector<std::string>;
using EditHandler = void (Emulator::*)(const std::string&);
using ClickHandler = void (Emulator::*)();

struct Edit {
  const char* Name;
  EditHandler Handler;
  Reg Register;
};

// EditOf indexes this table by the value of Reg, so the rows must keep the enum's order; two
// swapped rows would send text to the wrong handler.
constexpr Edit kEdits[] = {
    {"PC", &Emulator::PCEditEditingDone, Reg::PC}, {"SP", &Emulator::SPEditEditingDone, Reg::SP},
    {"A", &Emulator::AEditEditingDone, Reg::A},    {"B", &Emulator::BEditEditingDone, Reg::B},
    {"C", &Emulator::CEditEditingDone, Reg::C},    {"D", &Emulator::DEditEditingDone, Reg::D},
    {"E", &Emulator::EEditEditingDone, Reg::E},    {"H", &Emulator::HEditEditingDone, Reg::H},
    {"L", &Emulator::LEditEditingDone, Reg::L},
};

const Edit& EditOf(Reg reg) { return kEdits[static_cast<int>(reg)]; }

// How the edit shows the register: two or four upper-case digits.
std::string Shown(const Emulator& emu, Reg reg) {
  // Get serves both register widths, so a byte register is narrowed before it is formatted: SP
  // holding 2345h gives "Reg SP=2345", A holding FFh gives "Reg A=FF".
  const auto value = emu.State.Get(reg);
  return std::string("Reg ") + RegName(reg) + "=" +
         (reg == Reg::PC || reg == Reg::SP ? HexWordText(value) : HexByteText(static_cast<std::uint8_t>(value)));
}

// ROM 0000h..0FFFh, RAM above; a short program at 0100h, the program stopped at its start.
class RegisterEditTest : public EmulatorTest {
 protected:
  RegisterEditTest() {
    MapMemory(0x0000, 0x0FFF, MemRom);
    MapMemory(0x1000, 0xFFFF, MemRam);
    PlaceCode(0x0100, {0x21, 0x34, 0x12, 0x3E, 0x05, 0x00});  // lxi h,1234h; mvi a,05h; nop
    auto& s = emu.State;
    s.PC = 0x0100;
    s.SP = 0x2000;
    s.A = 0x5A;
    // These bytes make BC 1234h, DE 5678h and HL 9ABCh; the pair tests below count on them.
    s.B = 0x12, s.C = 0x34, s.D = 0x56, s.E = 0x78, s.H = 0x9A, s.L = 0xBC;
    emu.SetUiState(UiStopped);
    // Cleared last, so that no event of the setup shows up in a test's exact comparison.
    host.ClearRecords();
  }

  void Type(Reg reg, const std::string& text) { (emu.*EditOf(reg).Handler)(text); }

  // The address is the first four characters of the selected line. A negative index means no
  // selection and has to be caught before the cast to an unsigned type.
  std::string SelectedDataAddress() const {
    if (emu.DataView.Selected < 0) return "none";
    return emu.DataView.Lines[static_cast<std::size_t>(emu.DataView.Selected)].substr(0, 4);
  }
  std::string SelectedListingAddress() const {
    if (emu.Listing.Selected < 0) return "none";
    return emu.Listing.Lines[static_cast<std::size_t>(emu.Listing.Selected)].substr(0, 4);
  }
};

// Digits beyond the register's width are dropped from the left: "1FF" in A leaves FFh, "12345" in
// SP leaves 2345h, "100" in D leaves 00h. Empty text counts as zero and is no error.
TEST_F(RegisterEditTest, BareHexIsStoredCutToTheRegistersWidth) {
  const struct {
    Reg Register;
    const char* Text;
    std::uint16_t Value;
  } kCases[] = {
      {Reg::A, "ff", 0xFF},      {Reg::A, "1FF", 0xFF},     {Reg::A, "", 0x00},       {Reg::A, "10", 0x10},
      {Reg::SP, "12345", 0x2345}, {Reg::SP, "FFFF0", 0xFFF0}, {Reg::SP, "abcd", 0xABCD}, {Reg::SP, "", 0x0000},
      {Reg::B, "3", 0x03},       {Reg::C, "7e", 0x7E},      {Reg::D, "100", 0x00},    {Reg::E, "Ab", 0xAB},
      {Reg::H, "80", 0x80},      {Reg::L, "0001", 0x01},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(RegName(c.Register)) + " <- \"" + c.Text + "\"");
    host.ClearRecords();
    // The fixture starts out stopped, so this also proves that edits are taken while stepping.
    emu.SetUiState(UiStepping);
    Type(c.Register, c.Text);
    EXPECT_EQ(emu.State.Get(c.Register), c.Value);
    EXPECT_TRUE(host.Messages.empty());
    ASSERT_FALSE(host.Events.empty());
    EXPECT_EQ(host.Events.back(), Shown(emu, c.Register));  // the edit shows the stored value
  }
}

// An h suffix, a 0x or $ prefix, a sign or a space anywhere makes the text invalid here, although
// the project dialogs do take answers such as "1000h".
TEST_F(RegisterEditTest, TextThatIsNotBareHexIsRefusedAndTheOldValueShownAgain) {
  const struct {
    Reg Register;
    const char* Text;
  } kCases[] = {
      {Reg::PC, "103h"}, {Reg::SP, "0x20"}, {Reg::A, "12h"}, {Reg::B, " 1"}, {Reg::C, "-1"},
      {Reg::D, "1 2"},   {Reg::E, "G"},     {Reg::H, "$10"}, {Reg::L, "ff "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(RegName(c.Register));
    host.ClearRecords();
    const auto before = emu.State.Get(c.Register);
    Type(c.Register, c.Text);
    EXPECT_EQ(emu.State.Get(c.Register), before);
    // The whole list is compared: the message comes first, then the old value is shown, and no
    // view is refreshed in between.
    EXPECT_EQ(host.Events, (Lines{std::string("Msg Błędna postać liczby: ") + c.Text, Shown(emu, c.Register)}));
  }
}

// "103" would be valid for each register, for PC too since mvi starts at 0103h, so only the state
// can be what blocks it. The bad text shows that the state is tested before the format, as no
// message appears.
TEST_F(RegisterEditTest, EditsAreIgnoredUnlessStoppedOrStepping) {
  for (int state : {UiNoProject, UiProjectOpen, UiRunning}) {
    emu.SetUiState(state);
    for (const Edit& edit : kEdits) {
      SCOPED_TRACE(std::string(edit.Name) + " in state " + std::to_string(state));
      host.ClearRecords();
      const auto before = emu.State.Get(edit.Register);
      (emu.*edit.Handler)("103");
      (emu.*edit.Handler)("bad text");
      EXPECT_EQ(emu.State.Get(edit.Register), before);
      EXPECT_TRUE(host.Events.empty());
    }
  }
}

// The window ends at the new stack top: its 24 lines have 3000h on the last one, index 23, and
// that line is selected.
TEST_F(RegisterEditTest, SpEditBringsTheStackWindowToTheNewTop) {
  Type(Reg::SP, "3000");
  ASSERT_EQ(emu.StackView.Lines.size(), 24u);
  EXPECT_EQ(emu.StackView.Lines.back().substr(0, 4), "3000");
  EXPECT_EQ(emu.StackView.Selected, 23);
  EXPECT_EQ(host.EventsStartingWith("Select StackView"), Lines{"Select StackView 23"});
  EXPECT_EQ(host.Events.back(), "Reg SP=3000");
}

// The rows build on each other, so their order matters: B=20h with the fixture's C=34h gives
// 2034h, then C=0 with the new B gives 2000h. In the same way L=1 gives 3001h only because H was
// set to 30h one row before.
TEST_F(RegisterEditTest, PairRegisterEditShowsTheDataThePairPointsAt) {
  const struct {
    Reg Register;
    const char* Text;
    const char* Address;  // the pair after the edit
  } kCases[] = {
      {Reg::B, "20", "2034"}, {Reg::C, "0", "2000"}, {Reg::D, "10", "1078"},
      {Reg::E, "FF", "10FF"}, {Reg::H, "30", "30BC"}, {Reg::L, "1", "3001"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(RegName(c.Register));
    host.ClearRecords();
    Type(c.Register, c.Text);
    EXPECT_EQ(SelectedDataAddress(), c.Address);
    EXPECT_EQ(host.EventsStartingWith("Select DataView").size(), 1u);
    EXPECT_EQ(host.Events.back(), Shown(emu, c.Register));
  }
}

// A belongs to no address pair, so the exact list allows its own display and nothing more.
TEST_F(RegisterEditTest, AccumulatorEditRefreshesNothingElse) {
  Type(Reg::A, "c3");
  EXPECT_EQ(host.Events, Lines{"Reg A=C3"});
}

TEST_F(RegisterEditTest, PcEditIsAcceptedOntoAListingLine) {
  // A cell marked as data gets its own listing line once the listing is rebuilt, which makes 0200h
  // a place PC may go to.
  emu.Memory[0x0200].Kind = CellData;
  emu.Texts.SetData(0x0200, 0xFF);
  RebuildListing();
  const struct {
    const char* Text;
    std::uint16_t Pc;
  } kCases[] = {{"103", 0x0103}, {"0200", 0x0200}, {"10105", 0x0105}};  // a data line counts too
  // The text is cut to 16 bits before the listing is searched: "10105" becomes 0105h, the address
  // of the nop.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Text);
    host.ClearRecords();
    Type(Reg::PC, c.Text);
    EXPECT_EQ(emu.State.PC, c.Pc);
    EXPECT_EQ(SelectedListingAddress(), HexWordText(c.Pc));
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_EQ(host.Events.back(), "Reg PC=" + HexWordText(c.Pc));
  }
}

// Addresses 0101h and 0102h lie inside the three-byte lxi at 0100h, so no listing line starts
// there.
TEST_F(RegisterEditTest, PcEditOffTheListingIsAbandonedWithoutStopping) {
  for (int state : {UiStopped, UiStepping}) {
    for (const char* text : {"101", "102", "500"}) {  // two operand bytes and an empty place
      SCOPED_TRACE(std::string(text) + " in state " + std::to_string(state));
      emu.SetUiState(state);
      // A line is selected first, so the -1 expected below proves that the failed edit cleared the
      // selection.
      emu.SelectListingLine(0x0100);
      host.ClearRecords();
      Type(Reg::PC, text);
      EXPECT_EQ(emu.State.PC, 0x0100);
      EXPECT_EQ(host.Messages, Lines{"Nowe miejsce nie wskazuje na instrukcję, zmiana zaniechana"});
      EXPECT_EQ(emu.Listing.Selected, -1);
      EXPECT_EQ(emu.UiState, state);
      // ErrorStop would switch the timer off and make the edits writable; the absence of both
      // events shows that this refusal only reports and leaves the state alone.
      EXPECT_TRUE(host.EventsStartingWith("Timer").empty());
      EXPECT_TRUE(host.EventsStartingWith("Edits").empty());
      EXPECT_EQ(host.Events.back(), "Reg PC=0100");
    }
  }
}

TEST_F(RegisterEditTest, PairClicksShowTheirDataOnlyWhenStoppedOrStepping) {
  const struct {
    const char* Name;
    ClickHandler Click;
    const char* Address;
  } kClicks[] = {{"BC", &Emulator::BCEditClick, "1234"},
                 {"DE", &Emulator::DEEditClick, "5678"},
                 {"HL", &Emulator::HLEditClick, "9ABC"}};
  for (const auto& click : kClicks) {
    for (int state = UiNoProject; state <= UiRunning; ++state) {
      SCOPED_TRACE(std::string(click.Name) + " in state " + std::to_string(state));
      emu.SetUiState(state);
      // Dropped on each pass, or a selection left from an earlier state could pass for the result
      // of this click.
      emu.DataView.Selected = -1;
      host.ClearRecords();
      (emu.*click.Click)();
      if (state == UiStopped || state == UiStepping) {
        EXPECT_EQ(SelectedDataAddress(), click.Address);
        EXPECT_EQ(host.EventsStartingWith("Select DataView").size(), 1u);
      } else {
        EXPECT_EQ(SelectedDataAddress(), "none");
        EXPECT_TRUE(host.Events.empty());
      }
    }
  }
}

TEST_F(RegisterEditTest, TickedCarryBoxDecidesTheNextJump) {
  PlaceCode(0x0100, {0xDA, 0x00, 0x02, 0x00});  // jc 0200h; nop
  PlaceCode(0x0200, {0x00});
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked);
    emu.State.PC = 0x0100;
    // The step at the end of a pass leaves the stepping state, so each pass goes back to stopped.
    emu.SetUiState(UiStopped);
    host.FlagBoxes = {};
    // All flags are cleared through the same handler first, so the carry seen by jc comes from the
    // next click and not from the pass before.
    emu.FlagCheckBoxClick(host.FlagBoxes);
    host.FlagBoxes.CY = ticked;
    emu.FlagCheckBoxClick(host.FlagBoxes);
    emu.StepButtonClick();
    EXPECT_TRUE(host.Messages.empty());
    // A taken jump lands on 0200h; otherwise PC moves past the three bytes of jc to 0103h.
    EXPECT_EQ(emu.State.PC, ticked ? 0x0200 : 0x0103);
  }
}

TEST_F(RegisterEditTest, TickedCarryBoxIsPushedWithTheFlagByte) {
  PlaceCode(0x0100, {0xF5, 0x00});  // push psw
  host.FlagBoxes.CY = true;
  emu.FlagCheckBoxClick(host.FlagBoxes);
  emu.StepButtonClick();
  EXPECT_TRUE(host.Messages.empty());
  // From 2000h the push stores A at 1FFFh and the flag byte below it at 1FFEh, where SP then
  // points. Carry is bit 0, so the byte is 01h with every other flag clear.
  EXPECT_EQ(emu.State.SP, 0x1FFE);
  EXPECT_EQ(emu.Memory[0x1FFF].Value, 0x5A);  // A
  EXPECT_EQ(emu.Memory[0x1FFE].Value, 0x01);  // F: CY alone
}

}  // namespace
}  // namespace i8085::testing
