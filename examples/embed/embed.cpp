// Embedding the 8085 core in a program of your own: a flat 64 KiB of RAM, a HEX file loaded into
// it, and the processor stepped from 0000h until HLT, every byte sent to port 01h written to
// standard output. It uses the core library alone (CMake target i8085_core).
//
//   i8085-embed FILE.hex [--steps N]
//
// Exit status: 0 at HLT, 1 for a wrong command line, 2 when the file cannot be read, 3 when N steps
// ran without reaching HLT.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "core/cpu.h"
#include "core/flat_bus.h"

namespace {

constexpr std::uint8_t kHlt = 0x76;
constexpr std::uint8_t kConsolePort = 0x01;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte at `at` of an Intel HEX record, or -1 when the two characters are not hex digits.
int ByteAt(const std::string& line, std::size_t at) {
  if (at + 1 >= line.size()) return -1;
  const int high = HexDigit(line[at]), low = HexDigit(line[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Places the data records of an Intel HEX file in memory. Returns an error text, empty on success.
std::string LoadHex(const std::string& name, std::array<std::uint8_t, 65536>& memory) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "cannot open " + name;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (line[0] != ':') return where + "not an Intel HEX record";
    const int count = ByteAt(line, 1);
    if (count < 0 || line.size() != 11 + 2 * static_cast<std::size_t>(count)) return where + "bad record length";
    int sum = 0;
    for (std::size_t at = 1; at < line.size(); at += 2) {
      const int byte = ByteAt(line, at);
      if (byte < 0) return where + "not a hex digit";
      sum += byte;
    }
    if (sum % 256 != 0) return where + "bad checksum";
    const int address = ByteAt(line, 3) << 8 | ByteAt(line, 5);
    const int type = ByteAt(line, 7);
    if (type == 1) return {};
    if (type != 0) continue;  // extended addresses and start records mean nothing in 64 KiB
    for (int i = 0; i < count; ++i) {
      memory[static_cast<std::uint16_t>(address + i)] = static_cast<std::uint8_t>(ByteAt(line, 9 + 2 * i));
    }
  }
  if (in.bad()) return "cannot read " + name;
  return {};
}

int Usage() {
  std::cerr << "usage: i8085-embed FILE.hex [--steps N]\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  std::optional<std::uint64_t> limit;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--steps" && i + 1 < argc) {
      char* end = nullptr;
      const std::string count = argv[++i];
      const unsigned long long n = std::strtoull(count.c_str(), &end, 10);
      if (count.empty() || *end != '\0' || count[0] == '-') return Usage();
      limit = n;
    } else if (file.empty() && !arg.starts_with("-")) {
      file = arg;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();

  i8085::FlatBus bus;
  if (const std::string error = LoadHex(file, bus.Memory); !error.empty()) {
    std::cerr << "i8085-embed: " << error << "\n";
    return 2;
  }
  bus.Output = [](std::uint8_t port, std::uint8_t value) {
    if (port == kConsolePort) std::putchar(value);
  };

  i8085::Cpu cpu;  // PC = 0000h, as after a reset
  for (std::uint64_t steps = 0; !limit || steps < *limit; ++steps) {
    const i8085::StepResult step = cpu.Step(bus);
    if (step.Kind == i8085::StepResult::KindT::Instruction && step.Opcode == kHlt) {
      std::fflush(stdout);
      return 0;
    }
  }
  std::fflush(stdout);
  std::cerr << "i8085-embed: no HLT within " << *limit << " steps\n";
  return 3;
}
