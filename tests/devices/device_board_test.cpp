// The devices at work on the ports: what each reads and shows, that their ports never reach the
// port behind them (the dialog), that every transfer is logged, and that a step's changes undo.
#include <gtest/gtest.h>

#include "devices/device_board.h"

namespace i8085::testing {
namespace {

// What was behind the ports before the devices: it answers FFh and remembers what reached it.
struct BehindPorts final : PortDevice {
  std::vector<std::pair<std::uint8_t, int>> Reached;  // port, -1 for an IN or the byte of an OUT
  std::uint8_t Input(std::uint8_t port) override {
    Reached.emplace_back(port, -1);
    return 0xFF;
  }
  void Output(std::uint8_t port, std::uint8_t value) override { Reached.emplace_back(port, value); }
};

class DeviceBoardTest : public ::testing::Test {
 protected:
  DeviceBoardTest() {
    project.IoPortCount = 1;
    project.IoPorts[0] = {0x00, 0xFF};
    machine.UsePorts(project, behind);
  }
  DeviceBoard& Board(const char* deviceText) {
    const DeviceFileText parsed = ParseDeviceText(deviceText);
    EXPECT_TRUE(parsed.Errors.empty());
    board.reset();  // one board at a time: each hands the ports back to what it found
    board = std::make_unique<DeviceBoard>(
        machine, parsed.Devices, [this](std::uint8_t port, bool in, std::uint8_t value) { log.push_back({port, in, value}); },
        [this](InterruptSource source) { raised.push_back(source); });
    return *board;
  }
  struct Logged {
    std::uint8_t Port;
    bool In;
    std::uint8_t Value;
    bool operator==(const Logged&) const = default;
  };

  ProjectDescrRecT project;
  Machine machine;
  BehindPorts behind;
  std::unique_ptr<DeviceBoard> board;
  std::vector<Logged> log;
  std::vector<InterruptSource> raised;
};

TEST_F(DeviceBoardTest, DisplaysLightTheSegmentsTheirWiringSays) {
  const struct {
    const char* Device;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> Outs;
    std::vector<std::string> Shown;
  } cases[] = {
      {"wyswietlacz porty=10,11", {{0x10, 0x7F}, {0x11, 0x86}}, {"8", "1."}},
      {"wyswietlacz porty=10,11 niski", {{0x10, 0x80}, {0x11, 0xFF}}, {"8", " "}},
      // Bit 0 drives the point, bit 7 segment a.
      {"wyswietlacz porty=10 segmenty=pgfedcba", {{0x10, 0x61}}, {"1."}},
      {"wyswietlacz porty=10", {{0x10, 0x43}}, {"[abg]"}},
      // Select digits 0 and 2, write them, then digit 1 alone.
      {"wyswietlacz wybor=20 dane=21 cyfry=3", {{0x20, 0x05}, {0x21, 0x5B}, {0x20, 0x02}, {0x21, 0x4F}}, {"2", "3", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Device);
    DeviceBoard& b = Board(c.Device);
    for (const auto& [port, value] : c.Outs) b.Output(port, value);
    std::vector<std::string> shown;
    for (int digit = 0; digit < b.Devices()[0].DigitCount(); ++digit) shown.push_back(DeviceBoard::DigitText(b.LitSegments(0, digit)));
    EXPECT_EQ(shown, c.Shown);
  }
  EXPECT_TRUE(behind.Reached.empty());
}

TEST_F(DeviceBoardTest, LedsSwitchesAndKeysAnswerTheirPortsWithoutTheDialog) {
  DeviceBoard& b = Board(
      "diody port=30 niski\n"
      "przelaczniki port=40 stan=A5\n"
      "klawiatura port=50 przerwanie=RST6.5\n");
  b.Output(0x30, 0x0F);
  EXPECT_EQ(b.LitLeds(0), 0xF0);
  EXPECT_EQ(b.Input(0x40), 0xA5);
  b.SetSwitch(1, 1, true);
  b.SetSwitch(1, 7, false);
  EXPECT_EQ(b.Input(0x40), 0x27);
  EXPECT_EQ(b.Input(0x50), 0x00);
  b.PressKey(2, 0xC);
  EXPECT_EQ(raised, std::vector<InterruptSource>{InterruptSource::RST6_5});
  EXPECT_EQ(b.Input(0x50), 0x8C);  // the read that sees the press takes it
  EXPECT_EQ(b.Input(0x50), 0x0C);
  // A port without a device reaches what was behind the ports.
  EXPECT_EQ(b.Input(0x41), 0xFF);
  b.Output(0x31, 0x12);
  EXPECT_EQ(behind.Reached, (std::vector<std::pair<std::uint8_t, int>>{{0x41, -1}, {0x31, 0x12}}));
  const std::vector<Logged> expected = {{0x30, false, 0x0F}, {0x40, true, 0xA5}, {0x40, true, 0x27},
                                        {0x50, true, 0x00},  {0x50, true, 0x8C}, {0x50, true, 0x0C}};
  EXPECT_EQ(log, expected);
}

TEST_F(DeviceBoardTest, TheTerminalSaysWhenAByteWaitsAndEndsWithItsSource) {
  DeviceBoard& b = Board("terminal dane=60 status=61");
  EXPECT_EQ(b.Input(0x61), 0x02);  // ready to send, nothing received
  b.Type(0, "ok");
  EXPECT_EQ(b.Input(0x61), 0x03);
  EXPECT_EQ(b.Input(0x60), 'o');
  EXPECT_EQ(b.Input(0x60), 'k');
  EXPECT_EQ(b.Input(0x61), 0x02);
  for (char c : std::string("Zażółć")) b.Output(0x60, static_cast<std::uint8_t>(c));
  EXPECT_EQ(b.TerminalOutput(0), "Zażółć");
  // A console: its lines, then the end of its input, where a read goes on to the port behind.
  std::vector<std::string> lines = {"ab", ""};
  b.ConnectTerminal(0, [&](std::string& more) {
    if (lines.empty()) return false;
    more = lines.front();
    lines.erase(lines.begin());
    return true;
  });
  EXPECT_EQ(b.Input(0x60), 'a');
  EXPECT_EQ(b.Input(0x61), 0x03);
  EXPECT_EQ(b.Input(0x60), 'b');
  // A byte sent after the end still finds the line ready; looking again with nothing sent waits for input.
  EXPECT_EQ(b.Input(0x61), 0x02);
  b.Output(0x60, '.');
  EXPECT_EQ(b.Input(0x61), 0x02);
  EXPECT_TRUE(behind.Reached.empty());
  EXPECT_EQ(b.Input(0x61), 0xFF);
  EXPECT_EQ(b.Input(0x60), 0xFF);
  EXPECT_EQ(behind.Reached, (std::vector<std::pair<std::uint8_t, int>>{{0x61, -1}, {0x60, -1}}));
}

TEST_F(DeviceBoardTest, AStepsChangesToTheDevicesUndo) {
  DeviceBoard& b = Board(
      "wyswietlacz wybor=20 dane=21 cyfry=2\n"
      "diody port=30\n"
      "klawiatura port=50\n"
      "terminal dane=60 status=61\n");
  StepJournal journal;
  machine.UseJournal(&journal);
  b.Type(3, "xy");
  b.PressKey(2, 5);
  auto step = [&](auto&& what) {
    journal.Begin(machine.Processor.State);
    what();
    journal.End(machine.Processor.State, StepResult{});
  };
  step([&] { b.Output(0x20, 0x03); });
  step([&] {
    b.Output(0x21, 0x06);
    b.Output(0x30, 0x81);
    b.Output(0x60, '!');
    EXPECT_EQ(b.Input(0x60), 'x');
    EXPECT_EQ(b.Input(0x50), 0x85);
  });
  auto undo = [&] {
    for (const auto& note : journal.TakeNotes()) EXPECT_TRUE(b.UndoNote(note));
    journal.TakeStep();
  };
  undo();
  EXPECT_EQ(b.LitSegments(0, 0), 0x00);
  EXPECT_EQ(b.LitLeds(1), 0x00);
  EXPECT_EQ(b.TerminalOutput(3), "");
  EXPECT_EQ(b.TerminalWaiting(3), 2u);
  EXPECT_EQ(b.Input(0x50), 0x85);  // pressed again
  machine.UseJournal(nullptr);
}

}  // namespace
}  // namespace i8085::testing
