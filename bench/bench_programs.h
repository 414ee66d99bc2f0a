#pragma once
// Programs the benchmarks share: the two loops that measure full speed, Intel HEX files written
// from a memory image, and assembler sources of a long student program's size.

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

// Blocks of code that fill memory from 0000h to FFFFh: every block a label, a loop with a
// conditional jump back, a call to the next block, a word operand naming a table, and the table.
inline std::string SourceFilling64KiB() {
  std::string text = "; every address of memory placed\n        org 0\n";
  constexpr int kBlockBytes = 32;  // 3+2+1+1+3+3+3+1 code bytes, 15 data bytes
  const int blocks = 65536 / kBlockBytes;
  for (int b = 0; b < blocks; ++b) {
    const std::string n = std::to_string(b);
    const std::string next = std::to_string((b + 1) % blocks);
    text += "blok" + n + ":\n";
    text += "        lxi h,tab" + n + "      ; the table\n";
    text += "        mvi b,15\n";
    text += "petla" + n + ": add m\n";
    text += "        dcr b\n";
    text += "        jnz petla" + n + "\n";
    text += "        call blok" + next + "\n";
    text += "        jmp blok" + next + "\n";
    text += "        ret\n";
    text += "tab" + n + ":  db 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n";
  }
  return text;
}

// A source of 64 KiB of text, the size a long student program reaches: straight code with labels
// and comments, a loop every few lines.
inline std::string Source64KiBText() {
  std::string text = "        org 0\n";
  for (int i = 0; text.size() < 65536; ++i) {
    const std::string n = std::to_string(i);
    text += "krok" + n + ": mvi a," + std::to_string(i % 256) + "     ; wartość początkowa\n";
    text += "        add b            ; dodaj licznik\n";
    text += "        jnz krok" + n + "\n";
  }
  return text + "        hlt\n";
}

}  // namespace i8085::bench
