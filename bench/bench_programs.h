#pragma once
// Programs the benchmarks share: the two loops that measure full speed, and Intel HEX files
// written from a memory image.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/number_text.h"

namespace i8085::bench {

// Writes the image, from address 0000h on, as a HEX file in the temporary folder; returns its path.
inline std::string HexFile(const std::vector<std::uint8_t>& image, const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < image.size(); i += 16) {
    const std::size_t n = std::min<std::size_t>(16, image.size() - i);
    unsigned sum = static_cast<unsigned>(n + (i >> 8) + (i & 0xFF));
    out << ':' << HexByteText(static_cast<std::uint8_t>(n)) << HexWordText(static_cast<std::uint16_t>(i)) << "00";
    for (std::size_t j = 0; j < n; ++j) {
      out << HexByteText(image[i + j]);
      sum += image[i + j];
    }
    out << HexByteText(static_cast<std::uint8_t>(-sum)) << "\r\n";
  }
  out << ":00000001FF\r\n";
  return path.string();
}

// 255 NOPs and a jump back to 0000h.
inline std::vector<std::uint8_t> NopLoop() {
  std::vector<std::uint8_t> program(255, 0x00);
  program.insert(program.end(), {0xC3, 0x00, 0x00});  // jmp 0000h
  return program;
}

// Reads, arithmetic, stores through HL and to a fixed address, the stack, and a conditional jump;
// RAM from 8000h up and the stack below 0000h (wrapping to FFFFh) must be writable.
inline std::vector<std::uint8_t> MixedLoop() {
  return {
      0x21, 0x00, 0x80,  // lxi h,8000h
      0x7E,              // loop: mov a,m
      0xC6, 0x03,        // adi 03h
      0x77,              // mov m,a
      0xA8,              // xra b
      0x07,              // rlc
      0x47,              // mov b,a
      0x32, 0x00, 0x81,  // sta 8100h
      0xC5,              // push b
      0xD1,              // pop d
      0x2D,              // dcr l: stays within 8000h..80FFh
      0xC2, 0x03, 0x00,  // jnz loop
      0x0C,              // inr c
      0xC3, 0x03, 0x00,  // jmp loop
  };
}

}  // namespace i8085::bench
