#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

class MemoryViewsTest : public EmulatorTest {
 protected:
  MemoryViewsTest() {
    MapMemory(0x0000, 0xFFFF, MemRam);
    emu.SetUiState(UiStepping);
  }

  // The window holds 24 lines for the consecutive addresses from `first` (wrapping), each starting
  // with its address and two blanks.
  static void ExpectWindow(const TextList& view, std::uint16_t first) {
    ASSERT_EQ(view.Lines.size(), 24u);
    for (int j = 0; j < 24; ++j) {
      SCOPED_TRACE(j);
      EXPECT_TRUE(view.Lines[static_cast<std::size_t>(j)].starts_with(
          HexWordText(static_cast<std::uint16_t>(first + j)) + "  "));
    }
  }
  // The text of the selected line, empty when none is selected.
  static std::string SelectedLine(const TextList& view) {
    if (view.Selected < 0 || view.Selected >= static_cast<int>(view.Lines.size())) return "";
    return view.Lines[static_cast<std::size_t>(view.Selected)];
  }
  bool Happened(const std::string& event) const {
    return std::find(host.Events.begin(), host.Events.end(), event) != host.Events.end();
  }
};

// ---------------------------------------------------------------- data window

TEST_F(MemoryViewsTest, FirstShowFillsTwentyFourLinesFromTheAddress) {
  Poke(0x0100, {0x3E, 0x07});
  Poke(0x0117, {0xA5});
  Poke(0x0118, {0x99});  // just below the window
  emu.ShowDataAt(0x0100);
  ExpectWindow(emu.DataView, 0x0100);
  EXPECT_EQ(emu.DataView.Lines[0], "0100  3E");
  EXPECT_EQ(emu.DataView.Lines[1], "0101  07");
  EXPECT_EQ(emu.DataView.Lines[2], "0102  00");
  EXPECT_EQ(emu.DataView.Lines[23], "0117  A5");
  EXPECT_EQ(emu.DataView.Selected, 0);
  EXPECT_EQ(emu.DataViewAddress, 0x0100);
  EXPECT_EQ(emu.DataViewFirst, 0x0100);
  EXPECT_EQ(emu.DataViewLast, 0x0117);
  EXPECT_TRUE(emu.DataViewFilled);
}

TEST_F(MemoryViewsTest, MovesOnlyWhenTheAddressIsOutsideOrAShownCellChanged) {
  emu.ShowDataAt(0x0100);

  // Inside the window and nothing changed: only the highlight moves.
  host.ClearRecords();
  emu.ShowDataAt(0x0110);
  ExpectWindow(emu.DataView, 0x0100);
  EXPECT_EQ(emu.DataView.Selected, 16);
  EXPECT_EQ(emu.DataViewAddress, 0x0110);
  EXPECT_FALSE(Happened("Reset DataView"));

  // A store outside the window is no reason to move.
  emu.GetMachine().Write(0x0300, 0x11);
  emu.ShowDataAt(0x0108);
  ExpectWindow(emu.DataView, 0x0100);
  EXPECT_EQ(emu.DataView.Selected, 8);
  EXPECT_FALSE(Happened("Reset DataView"));

  // A store to a shown cell: rebuilt at the requested address, showing the new byte.
  emu.GetMachine().Write(0x0105, 0x77);
  emu.ShowDataAt(0x0105);
  ExpectWindow(emu.DataView, 0x0105);
  EXPECT_EQ(emu.DataView.Lines[0], "0105  77");
  EXPECT_EQ(emu.DataView.Selected, 0);
  EXPECT_TRUE(Happened("Reset DataView"));

  // The rebuild cleared the change, so the next show inside only highlights.
  host.ClearRecords();
  emu.ShowDataAt(0x0110);
  ExpectWindow(emu.DataView, 0x0105);
  EXPECT_EQ(SelectedLine(emu.DataView), "0110  00");
  EXPECT_FALSE(Happened("Reset DataView"));

  // Outside: rebuilt there.
  emu.ShowDataAt(0x0200);
  ExpectWindow(emu.DataView, 0x0200);
  EXPECT_EQ(emu.DataView.Selected, 0);
  EXPECT_EQ(emu.DataViewFirst, 0x0200);
  EXPECT_EQ(emu.DataViewLast, 0x0217);
  EXPECT_TRUE(Happened("Reset DataView"));
}

TEST_F(MemoryViewsTest, ChangedFlagsAreClearedByEveryShow) {
  emu.ShowDataAt(0x0100);
  emu.GetMachine().Write(0x0300, 0x11);
  emu.ShowDataAt(0x0101);  // only highlights, but forgets the store at 0300h
  EXPECT_FALSE(emu.Memory[0x0300].Changed);
  // 0300h now inside the window: no stale change makes a later show inside it rebuild.
  emu.ShowDataAt(0x02F0);
  host.ClearRecords();
  emu.ShowDataAt(0x0300);
  ExpectWindow(emu.DataView, 0x02F0);
  EXPECT_EQ(SelectedLine(emu.DataView), "0300  11");
  EXPECT_FALSE(Happened("Reset DataView"));
}

// Whether a shown cell changed is answered from the list of written cells while it is short and by
// looking at the window's cells once it is longer than the window: both ways must agree.
TEST_F(MemoryViewsTest, FewOrManyStoresRebuildOnlyWhenOneHitTheWindow) {
  const struct {
    const char* name;
    int storesOutside;
    bool oneInside;
  } kCases[] = {{"OneOutside", 1, false},  {"OneInside", 0, true},     {"ManyOutside", 40, false},
                {"ManyAndOneInside", 40, true}, {"WindowSizeOutside", 24, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    emu.ShowDataAt(0x0100);
    for (int i = 0; i < c.storesOutside; ++i) emu.GetMachine().Write(static_cast<std::uint16_t>(0x0400 + i), 0x22);
    if (c.oneInside) emu.GetMachine().Write(0x0117, 0x33);
    host.ClearRecords();
    emu.ShowDataAt(0x0110);
    ExpectWindow(emu.DataView, c.oneInside ? 0x0110 : 0x0100);
    EXPECT_EQ(Happened("Reset DataView"), c.oneInside);
  }
}

struct ClampCase {
  const char* name;
  std::uint16_t address;
  std::uint16_t first;
  int selected;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class DataViewClampTest : public MemoryViewsTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(DataViewClampTest, NeverWrapsPastTheTop) {
  const auto& c = GetParam();
  Poke(0xFFFF, {0xC9});
  emu.ShowDataAt(c.address);
  ExpectWindow(emu.DataView, c.first);
  EXPECT_EQ(emu.DataViewFirst, c.first);
  EXPECT_EQ(emu.DataViewLast, static_cast<std::uint16_t>(c.first + 23));
  EXPECT_EQ(emu.DataView.Selected, c.selected);
  EXPECT_EQ(emu.DataViewAddress, c.address);
  if (c.first == 0xFFE8) {
    EXPECT_EQ(emu.DataView.Lines[23], "FFFF  C9");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataViewClampTest,
                         ::testing::Values(ClampCase{"FFF0", 0xFFF0, 0xFFE8, 8}, ClampCase{"FFE7", 0xFFE7, 0xFFE7, 0},
                                           ClampCase{"FFE8", 0xFFE8, 0xFFE8, 0},
                                           ClampCase{"FFFF", 0xFFFF, 0xFFE8, 23}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MemoryViewsTest, ClampedWindowThenAnAddressJustBelowIt) {
  emu.ShowDataAt(0xFFF0);
  emu.ShowDataAt(0xFFE7);
  ExpectWindow(emu.DataView, 0xFFE7);
  EXPECT_EQ(emu.DataViewLast, 0xFFFE);
  EXPECT_EQ(emu.DataView.Selected, 0);
}

// ---------------------------------------------------------------- following the next instruction

struct FollowCase {
  const char* name;
  std::uint16_t at;                   // a nop here, the instruction under test right after it
  std::vector<std::uint8_t> next;     // the instruction at the new PC
  std::optional<std::uint16_t> shown; // the address the window then highlights; none: it stays
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class FollowOperandTest : public MemoryViewsTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowOperandTest, AfterTheStepTheWindowShowsWhatTheNextInstructionUses) {
  const auto& c = GetParam();
  Poke(c.at, {0x00});
  MarkInstruction(c.at);
  const auto next = static_cast<std::uint16_t>(c.at + 1);
  for (std::size_t i = 0; i < c.next.size(); ++i) {
    Poke(static_cast<std::uint16_t>(next + i), {c.next[i]});
  }
  MarkInstruction(next);
  emu.State.B = 0x34;
  emu.State.C = 0x56;
  emu.State.D = 0x45;
  emu.State.E = 0x67;
  emu.State.H = 0x23;
  emu.State.L = 0x45;
  emu.ShowDataAt(0x0800);
  emu.State.PC = c.at;

  emu.StepOnce(true);
  ASSERT_EQ(emu.State.PC, next);
  const std::uint16_t expected = c.shown.value_or(0x0800);
  EXPECT_EQ(emu.DataViewAddress, expected);
  EXPECT_EQ(SelectedLine(emu.DataView).substr(0, 4), HexWordText(expected));
  if (!c.shown) {
    ExpectWindow(emu.DataView, 0x0800);
  }
  EXPECT_TRUE(host.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, FollowOperandTest,
    ::testing::Values(
        FollowCase{"Lda", 0x0100, {0x3A, 0x34, 0x12}, 0x1234},
        FollowCase{"Sta", 0x0100, {0x32, 0x00, 0x90}, 0x9000},
        FollowCase{"Lhld", 0x0100, {0x2A, 0xCD, 0xAB}, 0xABCD},
        FollowCase{"Shld", 0x0100, {0x22, 0x10, 0x20}, 0x2010},
        FollowCase{"LxiB", 0x0100, {0x01, 0x02, 0x70}, 0x7002},
        FollowCase{"LxiD", 0x0100, {0x11, 0x03, 0x70}, 0x7003},
        FollowCase{"LxiH", 0x0100, {0x21, 0x04, 0x70}, 0x7004},
        FollowCase{"MovAM", 0x0100, {0x7E}, 0x2345},
        FollowCase{"MovMB", 0x0100, {0x70}, 0x2345},
        FollowCase{"MviM", 0x0100, {0x36, 0x99}, 0x2345},
        FollowCase{"InrM", 0x0100, {0x34}, 0x2345},
        FollowCase{"CmpM", 0x0100, {0xBE}, 0x2345},
        FollowCase{"LdaxB", 0x0100, {0x0A}, 0x3456},
        FollowCase{"StaxB", 0x0100, {0x02}, 0x3456},
        FollowCase{"LdaxD", 0x0100, {0x1A}, 0x4567},
        FollowCase{"StaxD", 0x0100, {0x12}, 0x4567},
        FollowCase{"Lhlx", 0x0100, {0xED}, 0x4567},
        FollowCase{"Shlx", 0x0100, {0xD9}, 0x4567},
        FollowCase{"OperandWrapsAtTheTop", 0xFFFD, {0x3A, 0x34, 0x12}, 0x1234},
        FollowCase{"LxiSpStays", 0x0100, {0x31, 0x00, 0x30}, std::nullopt},
        FollowCase{"MovABStays", 0x0100, {0x78}, std::nullopt},
        FollowCase{"InxHStays", 0x0100, {0x23}, std::nullopt},
        FollowCase{"JmpStays", 0x0100, {0xC3, 0x00, 0x05}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_F(MemoryViewsTest, FirstStepWithAnEmptyWindowFillsItAtTheOperand) {
  PlaceCode(0x0100, {0x00, 0x3A, 0x34, 0x12});
  emu.State.PC = 0x0100;
  emu.StepOnce(true);
  ExpectWindow(emu.DataView, 0x1234);
  EXPECT_EQ(emu.DataView.Selected, 0);
}

TEST_F(MemoryViewsTest, StoreShowsItsAddressWithTheNewByte) {
  PlaceCode(0x0100, {0x32, 0x00, 0x09, 0x00});  // sta 0900h; nop
  emu.State.A = 0x5A;
  emu.State.PC = 0x0100;
  emu.ShowDataAt(0x0800);
  emu.StepOnce(true);
  ExpectWindow(emu.DataView, 0x0900);
  EXPECT_EQ(emu.DataView.Lines[0], "0900  5A");
  EXPECT_EQ(emu.DataView.Selected, 0);
}

// ---------------------------------------------------------------- stack window

TEST_F(MemoryViewsTest, StackWindowEndsAtSp) {
  Poke(0x1FE9, {0x01});
  Poke(0x2000, {0x02});
  emu.State.SP = 0x2000;
  emu.RefreshStackView(false);
  ExpectWindow(emu.StackView, 0x1FE9);
  EXPECT_EQ(emu.StackView.Lines[0], "1FE9  01");
  EXPECT_EQ(emu.StackView.Lines[23], "2000  02");
  EXPECT_EQ(emu.StackView.Selected, 23);
  EXPECT_EQ(emu.StackViewFirst, 0x1FE9);
  EXPECT_TRUE(emu.StackViewFilled);
}

TEST_F(MemoryViewsTest, PushRewritesTheLinesInPlaceAndLxiSpRebuilds) {
  // push b; lxi sp,3000h; nop
  PlaceCode(0x0100, {0xC5, 0x31, 0x00, 0x30, 0x00});
  emu.State.PC = 0x0100;
  emu.State.SP = 0x2000;
  emu.State.B = 0xAB;
  emu.State.C = 0xCD;
  emu.RefreshStackView(false);

  host.ClearRecords();
  emu.StepOnce(true);
  EXPECT_EQ(emu.State.SP, 0x1FFE);
  ExpectWindow(emu.StackView, 0x1FE9);
  EXPECT_EQ(emu.StackView.Lines[21], "1FFE  CD");
  EXPECT_EQ(emu.StackView.Lines[22], "1FFF  AB");
  EXPECT_EQ(emu.StackView.Selected, 21);
  EXPECT_FALSE(Happened("Reset StackView"));

  host.ClearRecords();
  emu.StepOnce(true);
  ExpectWindow(emu.StackView, 0x2FE9);
  EXPECT_EQ(emu.StackView.Selected, 23);
  EXPECT_TRUE(Happened("Reset StackView"));
}

TEST_F(MemoryViewsTest, StackWindowWrapsBelowZero) {
  Poke(0xFFEE, {0xEE});
  Poke(0xFFFF, {0xFF});
  Poke(0x0000, {0x10});
  Poke(0x0005, {0x15});
  emu.State.SP = 0x0005;
  emu.RefreshStackView(false);
  ExpectWindow(emu.StackView, 0xFFEE);
  EXPECT_EQ(emu.StackView.Lines[0], "FFEE  EE");
  EXPECT_EQ(emu.StackView.Lines[17], "FFFF  FF");
  EXPECT_EQ(emu.StackView.Lines[18], "0000  10");
  EXPECT_EQ(emu.StackView.Lines[23], "0005  15");
  EXPECT_EQ(emu.StackView.Selected, 23);

  // A push across the wrap stays in the same window.
  emu.State.SP = 0xFFFF;  // as a push from 0001h leaves it
  emu.GetMachine().Write(0x0000, 0x43);
  emu.GetMachine().Write(0xFFFF, 0x21);
  emu.RefreshStackView(true);
  ExpectWindow(emu.StackView, 0xFFEE);
  EXPECT_EQ(emu.StackView.Lines[17], "FFFF  21");
  EXPECT_EQ(emu.StackView.Lines[18], "0000  43");
  EXPECT_EQ(emu.StackView.Selected, 17);
}

TEST_F(MemoryViewsTest, StackWindowShowsOnlyWhatStackInstructionsWrote) {
  // mov m,a into the shown stack area; pop b; push d
  PlaceCode(0x0100, {0x77, 0xC1, 0xD5, 0x00});
  emu.State.SP = 0x2000;
  Poke(0x2000, {0x11, 0x22});
  emu.RefreshStackView(false);
  emu.State.PC = 0x0100;
  emu.State.A = 0x99;
  emu.State.H = 0x1F;
  emu.State.L = 0xF0;
  emu.State.D = 0x12;
  emu.State.E = 0x34;

  emu.StepOnce(true);  // mov m,a
  EXPECT_EQ(emu.Memory[0x1FF0].Value, 0x99);
  EXPECT_EQ(emu.StackView.Lines[7], "1FF0  00");

  emu.StepOnce(true);  // pop b: SP 2002h, the window moves along without rereading the old lines
  EXPECT_EQ(emu.State.SP, 0x2002);
  ExpectWindow(emu.StackView, 0x1FEB);
  EXPECT_EQ(emu.StackView.Selected, 23);
  EXPECT_EQ(emu.StackView.Lines[5], "1FF0  99");  // a rebuild reads every byte afresh

  emu.StepOnce(true);  // push d: rewritten in place
  ExpectWindow(emu.StackView, 0x1FEB);
  EXPECT_EQ(emu.StackView.Lines[21], "2000  34");
  EXPECT_EQ(emu.StackView.Lines[22], "2001  12");
  EXPECT_EQ(emu.StackView.Selected, 21);
}

TEST_F(MemoryViewsTest, PopInsideTheWindowKeepsTheOldLines) {
  // pop b: SP stays inside the window, so the lines are neither rewritten nor rebuilt
  PlaceCode(0x0100, {0xC1, 0x00});
  emu.State.SP = 0x1FF0;
  emu.RefreshStackView(false);  // 1FD9h..1FF0h
  emu.State.SP = 0x1FE0;
  emu.RefreshStackView(false);
  Poke(0x1FE0, {0x5A});  // behind the window's back
  emu.State.PC = 0x0100;
  emu.StepOnce(true);
  EXPECT_EQ(emu.State.SP, 0x1FE2);
  ExpectWindow(emu.StackView, 0x1FD9);
  EXPECT_EQ(emu.StackView.Lines[7], "1FE0  00");
  EXPECT_EQ(emu.StackView.Selected, 9);
}

TEST_F(MemoryViewsTest, PushIntoTheDataWindowRebuildsItAtTheHighlightedAddress) {
  PlaceCode(0x0100, {0xC5, 0x00});  // push b; nop
  emu.State.PC = 0x0100;
  emu.State.SP = 0x2000;
  emu.State.B = 0xAB;
  emu.State.C = 0xCD;
  emu.ShowDataAt(0x1FF0);  // 1FF0h..2007h
  emu.ShowDataAt(0x1FF4);  // highlight only
  ASSERT_EQ(emu.DataViewFirst, 0x1FF0);

  emu.StepOnce(true);
  ExpectWindow(emu.DataView, 0x1FF4);
  EXPECT_EQ(emu.DataView.Selected, 0);
  EXPECT_EQ(emu.DataViewAddress, 0x1FF4);
  EXPECT_EQ(emu.DataView.Lines[10], "1FFE  CD");
  EXPECT_EQ(emu.DataView.Lines[11], "1FFF  AB");
}

TEST_F(MemoryViewsTest, ResetEmptiesBothWindowsAndTheNextUseFillsAfresh) {
  emu.ShowDataAt(0x0100);
  emu.State.SP = 0x2000;
  emu.RefreshStackView(false);
  host.ClearRecords();

  emu.ResetMachine();
  EXPECT_TRUE(emu.DataView.Lines.empty());
  EXPECT_TRUE(emu.StackView.Lines.empty());
  EXPECT_FALSE(emu.DataViewFilled);
  EXPECT_FALSE(emu.StackViewFilled);
  EXPECT_TRUE(Happened("Reset DataView"));
  EXPECT_TRUE(Happened("Reset StackView"));

  // 0110h lay inside the old window, but the empty window is filled from it.
  emu.ShowDataAt(0x0110);
  ExpectWindow(emu.DataView, 0x0110);
  EXPECT_EQ(emu.DataView.Selected, 0);
  // SP is 0 after the reset.
  emu.RefreshStackView(false);
  ExpectWindow(emu.StackView, 0xFFE9);
  EXPECT_EQ(emu.StackView.Selected, 23);
}

// ---------------------------------------------------------------- "Wyświetl pamięć od adresu"

struct AddressQueryCase {
  const char* name;
  std::vector<std::optional<std::string>> replies;  // nullopt cancels
  std::optional<std::uint16_t> shown;
  std::vector<std::string> messages;
};

void PrintTo(const AddressQueryCase& c, std::ostream* os) { *os << c.name; }

class ShowMemoryCommandTest : public MemoryViewsTest, public ::testing::WithParamInterface<AddressQueryCase> {};

TEST_P(ShowMemoryCommandTest, AsksForTheAddressUntilItIsValid) {
  const auto& c = GetParam();
  std::string preset;
  for (const auto& reply : c.replies) {
    host.ExpectInput("", "Adres", preset, reply);
    preset = reply.value_or("");
  }
  emu.ShowMemoryMenuItemClick();
  EXPECT_TRUE(host.AllAnswered());
  EXPECT_EQ(host.Messages, c.messages);
  if (c.shown) {
    ExpectWindow(emu.DataView, *c.shown);
    EXPECT_EQ(emu.DataViewAddress, *c.shown);
    EXPECT_EQ(emu.DataView.Selected, 0);
  } else {
    EXPECT_TRUE(emu.DataView.Lines.empty());
    EXPECT_FALSE(emu.DataViewFilled);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ShowMemoryCommandTest,
    ::testing::Values(AddressQueryCase{"Decimal", {"1000"}, 0x03E8, {}},
                      AddressQueryCase{"Hex", {"1000h"}, 0x1000, {}},
                      AddressQueryCase{"BadThenGood", {"1000x", "1000h"}, 0x1000, {"Błędna postać liczby: 1000x"}},
                      AddressQueryCase{"Cancelled", {std::nullopt}, std::nullopt, {}},
                      AddressQueryCase{"BadThenCancelled", {"65536", std::nullopt}, std::nullopt,
                                       {"Błędna postać liczby: 65536"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(MemoryViewsTest, ShowMemoryCommandActsOnlyWhenStoppedOrStepping) {
  for (int state : {UiNoProject, UiProjectOpen, UiStopped, UiStepping, UiRunning}) {
    SCOPED_TRACE(state);
    emu.SetUiState(state);
    emu.ResetMachine();
    const bool acts = state == UiStopped || state == UiStepping;
    if (acts) host.ExpectInput("", "Adres", "", "20h");
    emu.ShowMemoryMenuItemClick();  // the host fails the test on an unexpected dialog
    EXPECT_EQ(emu.DataViewFilled, acts);
    if (acts) {
      EXPECT_EQ(SelectedLine(emu.DataView).substr(0, 4), "0020");
    }
  }
}

}  // namespace
}  // namespace i8085::testing
