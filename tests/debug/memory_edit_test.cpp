// Changing a byte of memory from the data window.
#include "debug/memory_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "debug/debugger_fixture.h"

namespace i8085::testing {
namespace {

using Strings = std::vector<std::string>;

// The data window shows 0FF8h..100Fh: ROM up to 0FFFh, then RAM, with no memory at 1008h..100Fh.
// The stack window shows 0FEAh..1001h.
class MemoryEditTest : public DebuggerTest {
 protected:
  MemoryEditTest() {
    MapMemory(0x1008, 0x100F, MemNone);
    PlaceCode(0x1000, {0x3E, 0x05});  // mvi a,05h, traced, in RAM
    emu.ShowDataAt(0x0FF8);
    emu.State.SP = 0x1001;
    emu.RefreshStackView(false);
    host.ClearRecords();
  }

  static constexpr int kLineOf1000 = 8;  // in the data window; 22 in the stack window
  MemoryEditor editor{emu};
};

TEST_F(MemoryEditTest, WritesRamAndEveryMemoryWindowShowsTheNewByte) {
  const std::string listingLine = emu.Listing.Lines[0];
  const int selected = emu.DataView.Selected;
  host.ExpectInput("Zmiana zawartości pamięci: 1000h", "Wartość", "3Eh", "0C9h");
  editor.DataMemoryListBoxDblClick(kLineOf1000);

  EXPECT_EQ(emu.Memory[0x1000].Value, 0xC9);
  EXPECT_EQ(emu.DataView.Lines[kLineOf1000], "1000  C9");
  EXPECT_EQ(emu.StackView.Lines[22], "1000  C9");
  EXPECT_EQ(host.EventsStartingWith("Line "), (Strings{"Line DataView 8", "Line StackView 22"}));
  EXPECT_TRUE(host.EventsStartingWith("Reset ").empty());
  // The windows stay where they were, and the traced listing line keeps its text.
  EXPECT_EQ(emu.DataViewFirst, 0x0FF8);
  EXPECT_EQ(emu.DataView.Selected, selected);
  EXPECT_EQ(emu.Listing.Lines[0], listingLine);
  EXPECT_FALSE(emu.Memory[0x1000].Changed);
  EXPECT_TRUE(host.Messages.empty());
}

// The IN dialog's numbers; a rejected text is offered again as typed, Cancel changes nothing.
TEST_F(MemoryEditTest, TakesTheNumbersOfTheInDialog) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> replies;
    std::uint8_t value;
    Strings messages;
  };
  const Case cases[] = {
      {"decimal", {"200"}, 0xC8, {}},
      {"hex with h", {"ffh"}, 0xFF, {}},
      {"empty is 0", {""}, 0x00, {}},
      {"hex without h, then with", {"1F", "1FH"}, 0x1F, {"Błędna postać liczby: 1F"}},
      {"no byte, then cancel", {"300", std::nullopt}, 0x3E,
       {"Wartość musi mieścić się w bajcie (od 0 do 255): 300"}},
      {"cancel", {std::nullopt}, 0x3E, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu.Memory[0x1000].Value = 0x3E;
    host.ClearRecords();
    std::string preset = "3Eh";
    for (const auto& reply : c.replies) {
      host.ExpectInput("Zmiana zawartości pamięci: 1000h", "Wartość", preset, reply);
      if (reply) preset = *reply;
    }
    editor.DataMemoryListBoxDblClick(kLineOf1000);
    EXPECT_TRUE(host.AllAnswered());
    EXPECT_EQ(emu.Memory[0x1000].Value, c.value);
    EXPECT_EQ(host.Messages, c.messages);
  }
}

TEST_F(MemoryEditTest, RomAndAddressesWithoutMemoryAreRefusedWithTheReason) {
  struct Case {
    int line;
    std::uint16_t address;
    std::string message;
  };
  for (const Case& c : {Case{0, 0x0FF8, "Pod adresem 0FF8 jest pamięć ROM, której nie można zmieniać."},
                        Case{23, 0x100F, "Pod adresem 100F nie ma pamięci, nie ma czego zmienić."}}) {
    SCOPED_TRACE(c.address);
    host.ClearRecords();
    const std::uint8_t before = emu.Memory[c.address].Value;
    const std::string shown = emu.DataView.Lines[static_cast<std::size_t>(c.line)];
    editor.DataMemoryListBoxDblClick(c.line);  // no dialog is scripted: none may be shown
    EXPECT_EQ(host.Messages, Strings{c.message});
    EXPECT_EQ(emu.Memory[c.address].Value, before);
    EXPECT_EQ(emu.DataView.Lines[static_cast<std::size_t>(c.line)], shown);
  }
}

TEST_F(MemoryEditTest, ActsOnlyWhereTheContextMenuDoes) {
  emu.SetUiState(UiRunning);
  editor.DataMemoryListBoxDblClick(kLineOf1000);
  emu.SetUiState(UiStepping);
  editor.DataMemoryListBoxDblClick(-1);
  editor.DataMemoryListBoxDblClick(24);
  emu.ProgramLoaded = false;
  editor.DataMemoryListBoxDblClick(kLineOf1000);
  EXPECT_TRUE(host.Events.empty());
  EXPECT_EQ(emu.Memory[0x1000].Value, 0x3E);
}

}  // namespace
}  // namespace i8085::testing
