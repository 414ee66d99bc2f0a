#pragma once
// A project's devices at work on the machine's ports: an IN or OUT on a device's port goes to the
// device and never asks anybody, every other port to what was behind the ports before (the input
// dialog, a script). Every transfer is logged as before, and every change of a device's state is
// noted in the machine's journal, so that stepping back undoes it with the step.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device_file.h"
#include "machine/machine.h"

namespace i8085 {

class DeviceBoard final : public PortDevice {
 public:
  using Logger = std::function<void(std::uint8_t port, bool isInput, std::uint8_t value)>;
  using Raiser = std::function<void(InterruptSource)>;
  // Takes the machine's ports until destroyed. The devices must have passed CheckDevicePorts.
  DeviceBoard(Machine& machine, std::vector<DeviceConfig> devices, Logger log, Raiser raise);
  ~DeviceBoard() override;
  DeviceBoard(const DeviceBoard&) = delete;
  DeviceBoard& operator=(const DeviceBoard&) = delete;

  std::uint8_t Input(std::uint8_t port) override;
  void Output(std::uint8_t port, std::uint8_t value) override;

  const std::vector<DeviceConfig>& Devices() const { return devices_; }

  // What the devices show. A digit's lit segments: bit 0 a … bit 6 g, bit 7 the point.
  std::uint8_t LitSegments(std::size_t device, int digit) const;
  std::uint8_t LitLeds(std::size_t device) const;  // bit i: LED i lit
  std::uint8_t SwitchPositions(std::size_t device) const { return states_[device].Byte; }
  const std::string& TerminalOutput(std::size_t device) const { return states_[device].Output; }
  std::size_t TerminalWaiting(std::size_t device) const { return states_[device].Received.size(); }

  // What the user does between steps.
  void SetSwitch(std::size_t device, int index, bool up);
  void PressKey(std::size_t device, int key);  // 0..15; raises the keypad's request if it has one
  void Type(std::size_t device, std::string_view bytes);
  // Where a terminal gets more received bytes when none is waiting (the runner's console): appends
  // what it has, waiting for it; false at the end of its input. After that a read of the data, or a
  // second read of the status with nothing sent between, goes to what was behind the ports before
  // (the runner ends the run there as input ran out).
  // Each byte the program sends goes to `print` too, as it is sent.
  using LineSource = std::function<bool(std::string& more)>;
  void ConnectTerminal(std::size_t device, LineSource source, std::function<void(char)> print = {}) {
    states_[device].Source = std::move(source);
    states_[device].Print = std::move(print);
  }

  // Undoes a note of the board's (false for another's).
  bool UndoNote(const StepJournal::TakenNote& note);

  // A digit as a character: 0–9, A–F and a few letters by their segments, "." after it when the point
  // is lit; other patterns as their lit segments in brackets ("[abg]"); " " when dark.
  static std::string DigitText(std::uint8_t lit);

  static constexpr std::uint8_t kNoteKind = 100;
  // A terminal keeps the newest bytes it printed.
  static constexpr std::size_t kKeptOutput = std::size_t{1} << 20;

 private:
  enum class What : std::uint8_t { Digit, Select, Byte, Key, Printed, Taken };
  struct Change {
    std::uint8_t Device, Kind, Slot, Old, Old2;
  };
  struct State {
    std::array<std::uint8_t, kMaxDisplayDigits> Raw{};  // each digit's byte as written
    std::uint8_t Select = 0;                            // a multiplexed display's selected digits
    std::uint8_t Byte = 0;                              // LEDs as written, switch positions
    std::uint8_t Key = 0;
    bool Pressed = false;
    std::string Output;
    std::deque<std::uint8_t> Received;
    LineSource Source;
    std::function<void(char)> Print;
    bool Ended = false;  // its source has no more
    int LooksAtEnd = 0;  // status reads since then with nothing sent
  };
  void NoteChange(std::size_t device, What what, std::uint8_t slot, std::uint8_t old, std::uint8_t old2 = 0);
  // A byte waiting for the terminal, fetched from its source when none is; false when none will come.
  bool HasReceived(State& state);

  Machine& machine_;
  PortDevice* behind_;
  std::vector<DeviceConfig> devices_;
  std::vector<State> states_;
  Logger log_;
  Raiser raise_;
  std::array<std::int8_t, 256> readers_{}, writers_{};  // the device on each port, -1 for none
};

}  // namespace i8085
