/*
 * Checks how the emulator's UI state governs the buttons, how an error stop leaves running, and
 * the wording of confirmations and number errors. The tests set the state directly and read the
 * effects from the host's button map, events and messages.
 */
#include <gtest/gtest.h>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

using UiStateTest = EmulatorTest;

TEST_F(UiStateTest, EachStateEnablesItsColumnOfButtons) {
  // Buttons in ButtonId order; one string per state, '1' = enabled.
  const char* const kColumns[] = {
      "1100000000000",  // 1: no project
      "0011111110000",  // 2: project open
      "0011111111111",  // 3: stopped
      "0000000001111",  // 4: stepping
      "0000000000111",  // 5: running
  };
  // States count from 1 and columns from 0, hence the state - 1 below.
  for (int state = 1; state <= 5; ++state) {
    SCOPED_TRACE(state);
    emu.SetUiState(state);
    EXPECT_EQ(emu.UiState, state);
    ASSERT_EQ(host.Buttons.size(), static_cast<std::size_t>(kButtonCount));
    for (int b = 0; b < kButtonCount; ++b) {
      EXPECT_EQ(host.Buttons[static_cast<ButtonId>(b)], kColumns[state - 1][b] == '1') << "button " << b;
    }
  }
}

TEST_F(UiStateTest, SettingTheSameStateOrAnUnknownOneTouchesNoButton) {
  emu.SetUiState(UiStopped);
  // With the map emptied, any button set afterwards would reappear in it.
  host.Buttons.clear();
  emu.SetUiState(UiStopped);
  EXPECT_TRUE(host.Buttons.empty());
  // An unknown state is still stored, though no button changes.
  emu.SetUiState(9);
  EXPECT_TRUE(host.Buttons.empty());
  EXPECT_EQ(emu.UiState, 9);
  EXPECT_TRUE(emu.IsUiState(9));
}

TEST_F(UiStateTest, ErrorStopEndsRunningShowsTheMessageAndStops) {
  emu.SetUiState(UiRunning);
  emu.Running = true;
  host.ClearRecords();
  emu.ErrorStop(StopReason::Hlt, "Wykonanie instrukcji HLT");
  EXPECT_FALSE(emu.Running);
  // The order is part of the check: the timer is off before the message appears, and the edits
  // become writable after it.
  EXPECT_EQ(host.Events, (std::vector<std::string>{"Timer off", "Msg Wykonanie instrukcji HLT", "Edits writable"}));
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_TRUE(host.Buttons[ButtonId::Reset]);
}

TEST_F(UiStateTest, ConfirmationsUseTheirCaptionAndQuestion) {
  host.ExpectYesNo("Czy potwierdzasz operację?", "Nazwa pliku nie jest unikalna, nadpisać?", true);
  EXPECT_TRUE(emu.ConfirmOperation("Nazwa pliku nie jest unikalna, nadpisać?"));
  // The discard question is asked with its own fixed text, and the answer is returned unchanged.
  host.ExpectYesNo("Czy potwierdzasz operację?", "Zmiany w projekcie nie zostały zapisane, zaniechać?", false);
  EXPECT_FALSE(emu.ConfirmDiscardChanges());
}

TEST_F(UiStateTest, NumberFormatErrorQuotesTheText) {
  emu.NumberFormatError("1000x");
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Błędna postać liczby: 1000x"});
}

}  // namespace
}  // namespace i8085::testing
