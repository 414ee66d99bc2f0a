/*
 * Takes the emulator through long runs instead of single calls. The first test is one continuous
 * session in which each step relies on the state left by the one before: create, save, close,
 * reopen, load, step, run, pause, reset. Dialog answers are queued in the host before the click
 * that asks for them, and the selected listing line shows where the program stands. The second
 * test runs one program on two emulators, one with the recording host and one with a host that
 * only counts calls, and compares the machines at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

using Lines = std::vector<std::string>;

class SessionTest : public EmulatorTest {
 protected:
  // The thirteen buttons in ButtonId order, '1' for enabled.
  void ExpectButtons(const std::string& column) {
    // A fatal failure here leaves only this helper, not the calling test, but it keeps the loop
    // from reading an incomplete set of buttons.
    ASSERT_EQ(host.Buttons.size(), static_cast<std::size_t>(kButtonCount));
    for (int b = 0; b < kButtonCount; ++b) {
      EXPECT_EQ(host.Buttons[static_cast<ButtonId>(b)], column[static_cast<std::size_t>(b)] == '1') << "button " << b;
    }
  }
  std::string SelectedListingAddress() const {
    if (emu.Listing.Selected < 0) return "none";
    return emu.Listing.Lines[static_cast<std::size_t>(emu.Listing.Selected)].substr(0, 4);
  }

  TempDir dir;
};

// A user's whole session, from an empty window to a reset after free running.
TEST_F(SessionTest, CreateSaveReopenLoadStepRunPauseReset) {
  const std::string projectPath = dir.Path("lab1.MEM");
  const std::string hexPath = dir.Path("lab1.hex");
  // The main program fills 0000h..0008h: lxi at 0, mvi at 3, inr at 5 and jmp at 6, so it ends in
  // a loop between 0005h and 0006h. The end record is appended once, after all three blocks.
  WriteFileBytes(hexPath, HexRecords(0x0000, {0x31, 0x00, 0x20,     // lxi sp,2000h
                                              0x3E, 0x05,           // mvi a,05h
                                              0x3C,                 // inr a
                                              0xC3, 0x05, 0x00}) +  // jmp 0005h
                              HexRecords(0x0024, {0xC9}) +          // TRAP: ret
                              HexRecords(0x003C, {0xC9}) +          // RST 7.5: ret
                              ":00000001FF\r\n");

  emu.FormCreate();
  EXPECT_EQ(emu.UiState, UiNoProject);
  ExpectButtons("1100000000000");

  // Create: decimal and hexadecimal answers alike.
  host.ExpectInput("Nowy projekt emulacji", "Nazwa pliku", "", "lab1.proj");
  host.ExpectInput("Kod binarny", "Nazwa pliku hex", "", "lab1.hex");
  host.ExpectInput("Przestrzeń pamięci ROM", "Przestrzeń ROM [od]", "0000h", "0");
  // An answer without the h suffix is read as decimal, so 4095 gives the 0FFF expected in the
  // project list; "1000h" below is hexadecimal.
  host.ExpectInput("Przestrzeń pamięci ROM", "Przestrzeń ROM [do]", "7FFFh", "4095");
  host.ExpectInput("Przestrzeń pamięci RAM", "Przestrzeń RAM [od]", "8000h", "1000h");
  host.ExpectInput("Przestrzeń pamięci RAM", "Przestrzeń RAM [do]", "FFFFh", "FFFFh");
  emu.CreateProjectButtonClick();
  // The typed extension .proj has been replaced by .MEM.
  EXPECT_EQ(emu.ProjectFileName, "lab1.MEM");
  EXPECT_EQ(emu.ProjectList.Lines, (Lines{"HEX:lab1.hex", "ROM.1: od 0000 do 0FFF", "RAM.1: od 1000 do FFFF"}));
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  ExpectButtons("0011111110000");
  // The name given in the dialog has no folder; the full path makes the save below write into the
  // scratch folder.
  emu.ProjectFileName = projectPath;

  // Ports, interrupts, and the program file named by its full path.
  host.ExpectElementKind(ElementKind::InputPort);
  host.ExpectInput("Dodanie portu IN", "Przestrzeń PORT [od]", "00h", "00h");
  host.ExpectInput("Dodanie portu IN", "Przestrzeń PORT [do]", "1Fh", "0Fh");
  emu.AddObjectButtonClick();
  host.ExpectElementKind(ElementKind::OutputPort);
  host.ExpectInput("Dodanie portu OUT", "Przestrzeń PORT [od]", "00h", "10h");
  host.ExpectInput("Dodanie portu OUT", "Przestrzeń PORT [do]", "1Fh", "1Fh");
  emu.AddObjectButtonClick();
  // The braces set every source to false, so just the two named next are configured.
  std::array<bool, kInterruptSourceCount> sources{};
  sources[static_cast<int>(InterruptSource::TRAP)] = true;
  sources[static_cast<int>(InterruptSource::RST7_5)] = true;
  host.ExpectInterruptConfig(sources);
  emu.ConfigInterruptButtonClick();
  // Row 0 is the HEX line, and the edit button acts on the selected row, so this has to come
  // before the click.
  emu.ListSelectedByUser(ListId::Project, 0);
  host.ExpectInput("Zmiana nazwy pliku", "Nazwa pliku hex", "lab1.hex", hexPath);
  emu.EditObjectButtonClick();

  // The same list is expected again after reopening and after the reset. Port headings belong to
  // the display alone; they were absent before a port was added and are not written to the file.
  const Lines projectLines = {"HEX:" + hexPath,      "ROM.1: od 0000 do 0FFF", "RAM.1: od 1000 do FFFF",
                              "Porty wejścia:",      "INP.1: od 00 do 0F",     "Porty wyjścia:",
                              "OUT.1: od 10 do 1F",  "TRAP jest dostępne",     "RST 7.5 jest dostępne"};
  EXPECT_EQ(emu.ProjectList.Lines, projectLines);
  EXPECT_TRUE(emu.ProjectChanged);

  emu.SaveProjectButtonClick();
  EXPECT_FALSE(emu.ProjectChanged);
  // The file has its own form with CRLF line ends and a closing END: the row "ROM.1: od 0000 do
  // 0FFF" is saved as "ROM:0000:0FFF".
  EXPECT_EQ(ReadFileBytes(projectPath), "HEX:" + hexPath +
                                            "\r\nROM:0000:0FFF\r\nRAM:1000:FFFF\r\nIN:00:0F\r\nOUT:10:1F\r\n"
                                            "TRAP:\r\nRST7.5:\r\nEND\r\n");

  // Saved, so closing asks nothing.
  emu.CloseProjectButtonClick();
  EXPECT_EQ(emu.UiState, UiNoProject);
  EXPECT_TRUE(emu.ProjectList.Lines.empty());
  ExpectButtons("1100000000000");

  host.ExpectOpenFile(kOpenDialogFilters, projectPath);
  emu.OpenProjectButtonClick();
  // Closing emptied the list, so these lines can only come from the saved file.
  EXPECT_EQ(emu.ProjectList.Lines, projectLines);
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_FALSE(emu.ProjectChanged);

  // Load: the listing starts at the reset address; only the project's sources can be requested.
  emu.OpenHexButtonClick();
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.UiState, UiStopped);
  ExpectButtons("0011111111111");
  EXPECT_EQ(SelectedListingAddress(), "0000");
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_TRUE(host.RequestButtons[InterruptSource::TRAP]);
  EXPECT_TRUE(host.RequestButtons[InterruptSource::RST7_5]);
  EXPECT_FALSE(host.RequestButtons[InterruptSource::RST5_5]);
  EXPECT_FALSE(host.RequestButtons[InterruptSource::RST1]);

  // The first step runs the three-byte lxi, which sets SP to 2000h and PC to 0003h, and moves the
  // state from stopped to stepping.
  emu.StepButtonClick();
  EXPECT_EQ(emu.State.SP, 0x2000);
  EXPECT_EQ(emu.State.PC, 0x0003);
  EXPECT_EQ(emu.UiState, UiStepping);
  ExpectButtons("0000000001111");
  EXPECT_EQ(SelectedListingAddress(), "0003");
  emu.StepButtonClick();
  EXPECT_EQ(emu.State.A, 0x05);
  EXPECT_EQ(SelectedListingAddress(), "0005");

  // Changing A to 40h in mid-program makes the inr results below, 41h and 42h, depend on the edit
  // and not on the 05h that mvi loaded.
  emu.AEditEditingDone("40");
  EXPECT_EQ(emu.State.A, 0x40);

  emu.RunButtonClick();
  EXPECT_EQ(emu.UiState, UiRunning);
  ExpectButtons("0000000000111");
  EXPECT_EQ(host.TimerEnabled, true);
  EXPECT_EQ(host.EditsReadOnly, true);
  // Each row is the state after one timer tick, which runs one instruction: inr makes A 41h and
  // goes on to 0006h, jmp goes back to 0005h with A unchanged, and the next inr makes it 42h.
  const struct {
    std::uint8_t A;
    const char* Pc;
  } kTicks[] = {{0x41, "0006"}, {0x41, "0005"}, {0x42, "0006"}};  // inr a; jmp; inr a
  for (const auto& tick : kTicks) {
    emu.GeneralTimerTimer();
    EXPECT_EQ(emu.State.A, tick.A);
    EXPECT_EQ(SelectedListingAddress(), tick.Pc);
    EXPECT_EQ(host.TimerEnabled, true);
  }
  emu.AEditEditingDone("00");  // ignored while running
  EXPECT_EQ(emu.State.A, 0x42);

  // Pausing ends in the stopped state, not in stepping, and keeps PC at 0006h, the jmp that would
  // have run next.
  emu.PauseButtonClick();
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(host.EditsReadOnly, false);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(emu.State.PC, 0x0006);

  // Reset zeroes PC, SP and A, the edited value included, but keeps the loaded program and the
  // project.
  emu.ResetButtonClick();
  EXPECT_EQ(emu.UiState, UiStopped);
  ExpectButtons("0011111111111");
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(emu.State.SP, 0x0000);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_EQ(SelectedListingAddress(), "0000");
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.ProjectList.Lines, projectLines);

  // The records are never cleared in this test, so this covers the whole session.
  EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace i8085::testing

namespace i8085::testing {
namespace {

// A host without a display that counts every display call and every flag query it gets.
class CountingQuietHost : public QuietHost {
 public:
  // All overrides share one counter, so a single comparison with zero covers every kind of display
  // call below.
  int Calls = 0;
  void NotifyRegister(Reg) override { ++Calls; }
  void NotifyFlags() override { ++Calls; }
  void NotifyInterruptState() override { ++Calls; }
  void ListReset(ListId) override { ++Calls; }
  void ListLineChanged(ListId, int) override { ++Calls; }
  void ListSelectionChanged(ListId) override { ++Calls; }
  void SetButtonEnabled(ButtonId, bool) override { ++Calls; }
  void SetRegisterEditsReadOnly(bool) override { ++Calls; }
  void SetRequestButtonEnabled(InterruptSource, bool) override { ++Calls; }
  void SetTimerEnabled(bool) override { ++Calls; }
};

// Free running without a window costs no display call, and the machine comes out exactly as with
// the window: registers, flags, memory, stack and call list.
TEST_F(SessionTest, HostWithoutDisplayIsToldNothingAndRunsTheSame) {
  emu.Project.RomCount = 1;
  emu.Project.RomRanges[0] = {0x0000, 0x7FFF};
  emu.Project.RamCount = 1;
  emu.Project.RamRanges[0] = {0x8000, 0xFFFF};
  Load({{0x0000, {0x31, 0x00, 0x90,     // lxi sp,9000h
                  0x21, 0x00, 0x80,     // lxi h,8000h
                  0xC6, 0x07,           // loop: adi 07h
                  0x77,                 // mov m,a
                  0x23,                 // inx h
                  0xF5,                 // push psw
                  0xC1,                 // pop b
                  0xCD, 0x12, 0x00,     // call 0012h
                  0xC3, 0x06, 0x00,     // jmp loop
                  0x1F,                 // 0012h: rar
                  0xC9}}});             // ret
  CountingQuietHost quiet;
  Emulator headless(quiet);
  // Set before the load, because the comparison at the end takes in all RAM, even cells the loop
  // never writes, so both machines need the same starting contents.
  headless.SetRandomSeed(12345);
  // The ranges and the HEX file name must be in place before LoadProgram is called.
  headless.Project = emu.Project;
  headless.LoadProgram(emu.Project.HexFileName);
  // Calls made while loading do not count; everything from the run button on does.
  quiet.Calls = 0;

  for (Emulator* e : {&emu, &headless}) {
    e->RunButtonClick();
    // The limit ends a loop that never halts by itself, and the Running test leaves early if the
    // machine stops.
    for (int i = 0; i < 700 && e->Running; ++i) e->GeneralTimerTimer();
  }
  EXPECT_EQ(quiet.Calls, 0);
  const auto& a = emu.State;
  const auto& b = headless.State;
  EXPECT_EQ(std::vector<int>({a.PC, a.SP, a.A, a.B, a.C, a.H, a.L, a.F}),
            std::vector<int>({b.PC, b.SP, b.A, b.B, b.C, b.H, b.L, b.F}));
  EXPECT_EQ(a.Flags(), b.Flags());
  // Two setup steps leave 698 of the 700. That is 77 full rounds of nine, 693 steps, plus five
  // more: adi, mov, inx, push, pop. The last inx is among those five, so HL has grown 78 times.
  EXPECT_EQ(a.HL(), 0x8000 + 78);  // the loop ran: two steps, then nine a round
  // The counter is wider than an address: a 16-bit one would wrap from FFFFh to 0 and the loop
  // would never end.
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) {
    ASSERT_EQ(emu.Memory[address].Value, headless.Memory[address].Value) << address;
  }
  EXPECT_EQ(emu.CallQueueCount, headless.CallQueueCount);
  EXPECT_EQ(emu.Listing.Selected, headless.Listing.Selected);
}

}  // namespace
}  // namespace i8085::testing
