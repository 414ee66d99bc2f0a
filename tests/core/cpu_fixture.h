#pragma once
// What the processor's table tests share: a register file written as one value, loading it into a
// Cpu and reading it back, and a bus whose memory map and ports can refuse. Nothing here knows an
// emulator, a host or a listing.

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/flat_bus.h"

namespace i8085::cputest {

// F as PUSH PSW stores it: S Z UI AC 0 P V CY.
inline constexpr std::uint8_t S = 0x80, Z = 0x40, UI = 0x20, AC = 0x10, P = 0x04, V = 0x02, CY = 0x01;
inline constexpr std::uint8_t kAllFlags = S | Z | UI | AC | P | V | CY;

struct Regs {
  std::uint8_t A = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0, F = 0;
  std::uint16_t SP = 0xF000, PC = 0x0100;
  friend bool operator==(const Regs&, const Regs&) = default;
};

// The set flags by name, so that a failure shows which flag is wrong.
inline std::string FlagNames(std::uint8_t f) {
  std::string text;
  for (const auto& [bit, name] : {std::pair{S, "S"}, std::pair{Z, "Z"}, std::pair{UI, "UI"}, std::pair{AC, "AC"},
                                  std::pair{P, "P"}, std::pair{V, "V"}, std::pair{CY, "CY"}}) {
    if ((f & bit) == 0) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  if (f & 0x08) text += " bit3";
  return text;
}

// The flags named, e.g. "Z AC P CY", as F holds them.
inline std::uint8_t Flags(const std::string& names) {
  std::uint8_t f = 0;
  std::size_t at = 0;
  while (at < names.size()) {
    const std::size_t end = std::min(names.find(' ', at), names.size());
    const std::string name = names.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    if (name == "S") f |= S;
    else if (name == "Z") f |= Z;
    else if (name == "UI") f |= UI;
    else if (name == "AC") f |= AC;
    else if (name == "P") f |= P;
    else if (name == "V") f |= V;
    else if (name == "CY") f |= CY;
    else ADD_FAILURE() << "unknown flag name " << name;
  }
  return f;
}

inline std::string Text(const Regs& r) {
  char text[96];
  std::snprintf(text, sizeof text, "A=%02X B=%02X C=%02X D=%02X E=%02X H=%02X L=%02X SP=%04X PC=%04X", r.A, r.B,
                r.C, r.D, r.E, r.H, r.L, r.SP, r.PC);
  return std::string(text) + " F=[" + FlagNames(r.F) + "]";
}

inline void Load(Cpu& cpu, const Regs& r) {
  auto& s = cpu.State;
  s.A = r.A, s.B = r.B, s.C = r.C, s.D = r.D, s.E = r.E, s.H = r.H, s.L = r.L;
  s.SP = r.SP;
  s.PC = r.PC;
  s.F = r.F;
  s.ExpandFlags();
  s.ComposeFlags();
}

// The registers with F as the seven flags say; a step that sets a flag without recomposing F fails.
inline Regs Read(const Cpu& cpu) {
  const auto& s = cpu.State;
  ProcessorStateRecT composed = s;
  composed.ComposeFlags();
  EXPECT_EQ(FlagNames(s.F), FlagNames(composed.F)) << "F not recomposed from the flags";
  return {s.A, s.B, s.C, s.D, s.E, s.H, s.L, composed.F, s.SP, s.PC};
}

// Registers as after one instruction of `length` bytes from r.
inline Regs After(Regs r, std::uint16_t length) {
  r.PC = static_cast<std::uint16_t>(r.PC + length);
  return r;
}
inline Regs With(Regs r, auto change) {
  change(r);
  return r;
}

struct Poke {
  std::uint16_t Address;
  std::uint8_t Value;
};

inline std::vector<RefusedAccess> RefusedOf(const StepResult& result) {
  return {result.Refused.begin(), result.Refused.begin() + result.RefusedCount};
}

inline std::string Text(const RefusedAccess& a) {
  char text[48];
  std::snprintf(text, sizeof text, "%s %s %04X", a.Where == RefusedAccess::Space::Port ? "port" : "memory",
                a.Dir == RefusedAccess::Direction::Read ? "read" : "write", a.Address);
  return text;
}
inline std::vector<std::string> Texts(const std::vector<RefusedAccess>& accesses) {
  std::vector<std::string> texts;
  for (const auto& a : accesses) texts.push_back(Text(a));
  return texts;
}

// A flat bus with a memory map: every address RAM and every port present unless a test says
// otherwise. A read is refused where there is no memory, a write wherever there is no RAM, and IN
// or OUT on a removed port, as a project's machine does.
class MappedBus {
 public:
  enum class Kind { Ram, Rom, None };
  FlatBus Flat;

  void Map(std::uint16_t from, std::uint16_t to, Kind kind) {
    for (std::uint32_t a = from; a <= to; ++a) {
      noRead_[a] = kind == Kind::None;
      noWrite_[a] = kind != Kind::Ram;
    }
  }
  void RemovePort(std::uint8_t port) { noPort_[port] = true; }
  void Place(std::uint16_t at, const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) Flat.Memory[at++] = b;
  }
  std::uint8_t& operator[](std::uint16_t address) { return Flat.Memory[address]; }

  std::uint8_t Fetch(std::uint16_t address) const { return Flat.Fetch(address); }
  bool Read(std::uint16_t address, std::uint8_t& value) const {
    return !noRead_[address] && Flat.Read(address, value);
  }
  bool Write(std::uint16_t address, std::uint8_t value) { return !noWrite_[address] && Flat.Write(address, value); }
  bool In(std::uint8_t port, std::uint8_t& value) const { return !noPort_[port] && Flat.In(port, value); }
  bool Out(std::uint8_t port, std::uint8_t value) { return !noPort_[port] && Flat.Out(port, value); }
  bool Sid() const { return Flat.Sid(); }

 private:
  std::bitset<65536> noRead_, noWrite_;
  std::bitset<256> noPort_;
};

// Places the code at before.PC, loads the registers and executes one step.
inline StepResult StepOne(Cpu& cpu, MappedBus& bus, const std::vector<std::uint8_t>& code, const Regs& before) {
  bus.Place(before.PC, code);
  Load(cpu, before);
  return cpu.Step(bus);
}

}  // namespace i8085::cputest
