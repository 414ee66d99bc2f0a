#pragma once
// The devices a project puts on its ports, as its device file lists them: a text file of its own
// beside the project file (the project file's format stays as it is), one device a line:
//
//   # comment
//   wyswietlacz porty=10,11 segmenty=abcdefgp       one port a digit, digits left to right
//   wyswietlacz wybor=20 dane=21 cyfry=4 niski      a digit-select port (bit i: digit i) and a segment port
//   diody port=30 niski                             8 LEDs; "niski": lit by a 0
//   przelaczniki port=40 stan=A5                    8 switches and their positions
//   klawiatura port=50 przerwanie=RST6.5            a hexadecimal keypad
//   terminal dane=60 status=61                      a serial line (the status port may be left out)
//
// Ports and the switches' positions are hexadecimal. "segmenty" names the segment each bit drives,
// bit 0 first (a–g and p for the point); the default is abcdefgp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine_state.h"
#include "project/project.h"

namespace i8085 {

enum class DeviceKind { Display, Leds, Switches, Keypad, Terminal };

struct DeviceConfig {
  DeviceKind Kind = DeviceKind::Leds;
  // Display: a port a digit, or (Multiplexed) the select port then the segment port. Leds, Switches,
  // Keypad: the one port. Terminal: the data port, then the status port if it has one.
  std::vector<std::uint8_t> Ports;
  bool Multiplexed = false;
  int Digits = 1;  // a multiplexed display's digits
  // The segment each bit drives, bit 0 first: 'a'..'g', 'p' for the point.
  std::array<char, 8> Segments{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'p'};
  bool ActiveLow = false;                     // Display, Leds: a segment or LED lit by a 0
  std::uint8_t Positions = 0;                 // Switches: bit i set when switch i is up
  std::optional<InterruptSource> Interrupt;   // Keypad: the request a key press raises

  bool operator==(const DeviceConfig&) const = default;
  // The ports it reads and those it writes, in the project's terms.
  bool Reads(std::uint8_t port) const;
  bool Writes(std::uint8_t port) const;
  int DigitCount() const { return Multiplexed ? Digits : static_cast<int>(Ports.size()); }
};

inline constexpr int kMaxDisplayDigits = 8;
inline constexpr std::size_t kMaxDevices = 32;

// The name a device has in the file and in messages ("wyswietlacz", "diody"…).
std::string_view DeviceKeyword(DeviceKind kind);

struct DeviceFileText {
  std::vector<DeviceConfig> Devices;
  std::vector<std::string> Errors;  // "wiersz 3: …", one a line that was left out
};
DeviceFileText ParseDeviceText(std::string_view text);
// The file's text, each line ended by CR LF as the project file's are; parsing it gives the devices back.
std::string FormatDeviceText(const std::vector<DeviceConfig>& devices);

// The device file of a project file: its name with the extension ".urz".
std::string DeviceFilePath(const std::string& projectPath);

// Why the devices cannot sit on the project's ports (a device on a port the project does not declare
// with the direction it needs, or two devices on one port), one message each; none when they can.
std::vector<std::string> CheckDevicePorts(const std::vector<DeviceConfig>& devices, const ProjectDescrRecT& project);

}  // namespace i8085
