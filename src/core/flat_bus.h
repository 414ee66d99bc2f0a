#pragma once
// The simplest bus: 64 KiB of RAM that refuses nothing, and every port there. Port input reads the
// byte last given to InputPorts; OUT calls whatever was set as Output. Enough to run a test program
// or to embed the processor in a small tool.

#include <array>
#include <cstdint>
#include <functional>

namespace i8085 {

class FlatBus final {
 public:
  std::array<std::uint8_t, 65536> Memory{};
  std::array<std::uint8_t, 256> InputPorts{};
  std::function<void(std::uint8_t port, std::uint8_t value)> Output;
  bool SidLevel = false;

  std::uint8_t Fetch(std::uint16_t address) const { return Memory[address]; }
  bool Read(std::uint16_t address, std::uint8_t& value) const {
    value = Memory[address];
    return true;
  }
  bool Write(std::uint16_t address, std::uint8_t value) {
    Memory[address] = value;
    return true;
  }
  bool In(std::uint8_t port, std::uint8_t& value) const {
    value = InputPorts[port];
    return true;
  }
  bool Out(std::uint8_t port, std::uint8_t value) {
    if (Output) Output(port, value);
    return true;
  }
  bool Sid() const { return SidLevel; }
};

}  // namespace i8085
