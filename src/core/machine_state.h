#pragma once
// The state of the emulated machine: the register file with its flags and interrupt fields, and
// the 64 KiB memory image with one annotation record per address.

#include <array>
#include <cstdint>

namespace i8085 {

enum class Reg { PC, SP, A, B, C, D, E, H, L };

// Interrupt sources in the order used wherever they are listed. RSTV has no request latch.
enum class InterruptSource {
  TRAP, RST1, RST2, RST3, RST4, RST5, RST6, RST7, RST5_5, RST6_5, RST7_5, RSTV
};
inline constexpr int kRequestSourceCount = 11;  // TRAP .. RST7_5: the ones with a request button
inline constexpr int kInterruptSourceCount = 12;

enum CellKind : std::uint8_t {
  CellEmpty = 0,
  CellInstruction = 1,
  CellOperand = 2,
  CellData = 3,
  CellLoaded = 4,
};

enum MemoryKind : std::uint8_t { MemNone = 0, MemRom = 1, MemRam = 2 };

// What a step reads of a cell, four bytes, so that the whole image stays small and dense. The listing
// texts of a cell (LabelText, CodeText, AsmText) live beside the image (loader/cell_texts.h): most
// cells have none. All zero bytes are a cell's state at program start.
struct ByteData {
  std::uint8_t Value = 0;
  CellKind Kind = CellEmpty;
  MemoryKind MemKind = MemNone;
  bool Changed = false;
};

inline constexpr std::size_t kMemorySize = 65536;
using MemoryImage = std::array<ByteData, kMemorySize>;

// The seven flags as booleans, in the order the flag boxes are read.
struct FlagSet {
  bool S = false, Z = false, UI = false, AC = false, P = false, V = false, CY = false;
  friend bool operator==(const FlagSet&, const FlagSet&) = default;
};

struct ProcessorStateRecT {
  std::uint16_t PC = 0;
  std::uint16_t SP = 0;
  std::uint8_t A = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
  std::uint8_t F = 0;  // always ComposeFlags() of the seven flags below
  bool CarryFlag = false;
  bool ParityFlag = false;
  bool ZeroFlag = false;
  bool SignumFlag = false;
  bool AuxCarryFlag = false;
  bool OverflowFlag = false;
  bool UIFlag = false;
  bool ProgramLost = false;
  bool IntEnabled = false;
  bool RST55Masked = true;
  bool RST65Masked = true;
  bool RST75Masked = true;
  std::array<bool, kRequestSourceCount> IntRequest{};
  bool SIDLine = false;
  bool SODLine = false;

  // F := S·128 + Z·64 + UI·32 + AC·16 + P·4 + V·2 + CY; bit 3 stays 0.
  void ComposeFlags() {
    F = static_cast<std::uint8_t>(SignumFlag << 7 | ZeroFlag << 6 | UIFlag << 5 | AuxCarryFlag << 4 |
                                  ParityFlag << 2 | OverflowFlag << 1 | CarryFlag);
  }
  // The seven flags from the bits of F; bit 3 is ignored.
  void ExpandFlags() {
    SignumFlag = F & 0x80;
    ZeroFlag = F & 0x40;
    UIFlag = F & 0x20;
    AuxCarryFlag = F & 0x10;
    ParityFlag = F & 0x04;
    OverflowFlag = F & 0x02;
    CarryFlag = F & 0x01;
  }

  FlagSet Flags() const {
    return {SignumFlag, ZeroFlag, UIFlag, AuxCarryFlag, ParityFlag, OverflowFlag, CarryFlag};
  }
  void SetFlags(const FlagSet& f) {
    SignumFlag = f.S;
    ZeroFlag = f.Z;
    UIFlag = f.UI;
    AuxCarryFlag = f.AC;
    ParityFlag = f.P;
    OverflowFlag = f.V;
    CarryFlag = f.CY;
  }

  std::uint16_t BC() const { return static_cast<std::uint16_t>(B << 8 | C); }
  std::uint16_t DE() const { return static_cast<std::uint16_t>(D << 8 | E); }
  std::uint16_t HL() const { return static_cast<std::uint16_t>(H << 8 | L); }

  std::uint8_t& Reg8(Reg r) {
    switch (r) {
      case Reg::B: return B;
      case Reg::C: return C;
      case Reg::D: return D;
      case Reg::E: return E;
      case Reg::H: return H;
      case Reg::L: return L;
      default: return A;  // PC and SP are not 8-bit registers; no caller passes them
    }
  }

  // The value of a register as the edits show it (8-bit registers widened).
  std::uint16_t Get(Reg r) const {
    switch (r) {
      case Reg::PC: return PC;
      case Reg::SP: return SP;
      case Reg::A: return A;
      case Reg::B: return B;
      case Reg::C: return C;
      case Reg::D: return D;
      case Reg::E: return E;
      case Reg::H: return H;
      case Reg::L: return L;
    }
    return 0;
  }
};

}  // namespace i8085
