#pragma once
// The 256 opcodes of the 8085, the ten undocumented ones included. One row per opcode holds every
// fact the executor, the code tracer, the memory views and the T-state counter need, so no second
// table can drift.

#include <array>
#include <cstdint>
#include <string_view>

namespace i8085 {

enum class OperandKind : std::int32_t { None = 0, Byte = 1, Word = 2, Address = 3 };

// How control may leave an instruction, as the code tracer sees it.
enum FlowKind : std::uint32_t {
  FlowNext = 0,
  FlowBranch = 1,
  FlowJump = 2,
  FlowRst0 = 3, FlowRst1, FlowRst2, FlowRst3, FlowRst4, FlowRst5, FlowRst6, FlowRst7,
  FlowEnd = 11,
};

// One identity per row, in opcode order; 0 belongs to no row and stands for an unrecognised opcode.
// The bits of F, as PUSH PSW stores it.
inline constexpr std::uint8_t kFlagS = 0x80, kFlagZ = 0x40, kFlagUI = 0x20, kFlagAC = 0x10, kFlagP = 0x04,
                              kFlagV = 0x02, kFlagCY = 0x01;

enum class InstructionId : std::uint32_t {
  Unrecognised = 0,
  Nop, LxiB, StaxB, InxB, InrB, DcrB, MviB, Rlc,
  Dsub, DadB, LdaxB, DcxB, InrC, DcrC, MviC, Rrc,
  Arhl, LxiD, StaxD, InxD, InrD, DcrD, MviD, Ral,
  Rdel, DadD, LdaxD, DcxD, InrE, DcrE, MviE, Rar,
  Rim, LxiH, Shld, InxH, InrH, DcrH, MviH, Daa,
  Ldhi, DadH, Lhld, DcxH, InrL, DcrL, MviL, Cma,
  Sim, LxiSp, Sta, InxSp, InrM, DcrM, MviM, Stc,
  Ldsi, DadSp, Lda, DcxSp, InrA, DcrA, MviA, Cmc,
  MovBB, MovBC, MovBD, MovBE, MovBH, MovBL, MovBM, MovBA,
  MovCB, MovCC, MovCD, MovCE, MovCH, MovCL, MovCM, MovCA,
  MovDB, MovDC, MovDD, MovDE, MovDH, MovDL, MovDM, MovDA,
  MovEB, MovEC, MovED, MovEE, MovEH, MovEL, MovEM, MovEA,
  MovHB, MovHC, MovHD, MovHE, MovHH, MovHL, MovHM, MovHA,
  MovLB, MovLC, MovLD, MovLE, MovLH, MovLL, MovLM, MovLA,
  MovMB, MovMC, MovMD, MovME, MovMH, MovML, Hlt, MovMA,
  MovAB, MovAC, MovAD, MovAE, MovAH, MovAL, MovAM, MovAA,
  AddB, AddC, AddD, AddE, AddH, AddL, AddM, AddA,
  AdcB, AdcC, AdcD, AdcE, AdcH, AdcL, AdcM, AdcA,
  SubB, SubC, SubD, SubE, SubH, SubL, SubM, SubA,
  SbbB, SbbC, SbbD, SbbE, SbbH, SbbL, SbbM, SbbA,
  AnaB, AnaC, AnaD, AnaE, AnaH, AnaL, AnaM, AnaA,
  XraB, XraC, XraD, XraE, XraH, XraL, XraM, XraA,
  OraB, OraC, OraD, OraE, OraH, OraL, OraM, OraA,
  CmpB, CmpC, CmpD, CmpE, CmpH, CmpL, CmpM, CmpA,
  Rnz, PopB, Jnz, Jmp, Cnz, PushB, Adi, Rst0,
  Rz, Ret, Jz, Rstv, Cz, Call, Aci, Rst1,
  Rnc, PopD, Jnc, Out, Cnc, PushD, Sui, Rst2,
  Rc, Shlx, Jc, In, Cc, Jnui, Sbi, Rst3,
  Rpo, PopH, Jpo, Xthl, Cpo, PushH, Ani, Rst4,
  Rpe, Pchl, Jpe, Xchg, Cpe, Lhlx, Xri, Rst5,
  Rp, PopPsw, Jp, Di, Cp, PushPsw, Ori, Rst6,
  Rm, Sphl, Jm, Ei, Cm, Jui, Cpi, Rst7,
};

struct OpcodeDescrRecT {
  std::uint8_t Length;
  InstructionId Identity;
  std::array<char, 8> Text;  // padded with NUL; "push psw" fills all eight
  OperandKind Operand;
  FlowKind Flow;
  // Clock periods of the instruction. A conditional jump, call or return, and RSTV, takes
  // TStatesNotTaken when it does not transfer control; every other row has the two equal.
  std::uint8_t TStates;
  std::uint8_t TStatesNotTaken;
  // The flags the instruction may change, as bits of F (S Z UI AC 0 P V CY). A flag is counted
  // when some state makes the instruction give it a new value, so "ana" counts AC (always set)
  // and "add" counts UI (always cleared).
  std::uint8_t ChangedFlags;

  constexpr std::string_view TextView() const {
    std::size_t n = 0;
    while (n < Text.size() && Text[n] != '\0') ++n;
    return {Text.data(), n};
  }
};

namespace detail {

// Builds a row as the opcode table is written: the text without its trailing blank. An operand
// row gets the blank back unless its text already ends in the comma of lxi/mvi. The last columns
// are the changed flags and the T-states: one count, or the taken and the not-taken count of a
// conditional transfer.
constexpr OpcodeDescrRecT Row(InstructionId id, std::string_view text, std::uint8_t length,
                              OperandKind operand, FlowKind flow, std::uint8_t changedFlags,
                              std::uint8_t tStates, std::uint8_t tStatesNotTaken = 0) {
  OpcodeDescrRecT row{length, id, {}, operand, flow, tStates,
                      tStatesNotTaken != 0 ? tStatesNotTaken : tStates, changedFlags};
  std::size_t n = 0;
  for (char c : text) row.Text[n++] = c;
  if (operand != OperandKind::None && text.back() != ',') row.Text[n] = ' ';
  return row;
}

constexpr std::array<OpcodeDescrRecT, 256> MakeOpcodeTable() {
  using Id = InstructionId;
  using enum OperandKind;
  // The flag columns: the arithmetic and logic group and POP PSW set all seven; the rest as named.
  constexpr std::uint8_t NoFlags = 0;
  constexpr std::uint8_t AllFlags = kFlagS | kFlagZ | kFlagUI | kFlagAC | kFlagP | kFlagV | kFlagCY;
  constexpr std::uint8_t IncDecFlags = kFlagS | kFlagZ | kFlagUI | kFlagAC | kFlagP;  // CY and V stay
  constexpr std::uint8_t DadFlags = kFlagUI | kFlagV | kFlagCY;
  constexpr std::uint8_t DsubFlags = kFlagS | kFlagZ | kFlagUI | kFlagP | kFlagV | kFlagCY;  // AC stays
  constexpr std::uint8_t RdelFlags = kFlagS | kFlagZ | kFlagP | kFlagCY;
  constexpr std::uint8_t DaaFlags = kFlagS | kFlagZ | kFlagAC | kFlagP | kFlagCY;  // V and UI stay
  constexpr std::uint8_t CarryOnly = kFlagCY;   // rotates, stc, cmc, arhl
  return {{
    /* 00 */ Row(Id::Nop,      "nop",      1, None,     FlowNext,   NoFlags,      4),
    /* 01 */ Row(Id::LxiB,     "lxi b,",   3, Word,     FlowNext,   NoFlags,     10),
    /* 02 */ Row(Id::StaxB,    "stax b",   1, None,     FlowNext,   NoFlags,      7),
    /* 03 */ Row(Id::InxB,     "inx b",    1, None,     FlowNext,   NoFlags,      6),
    /* 04 */ Row(Id::InrB,     "inr b",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 05 */ Row(Id::DcrB,     "dcr b",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 06 */ Row(Id::MviB,     "mvi b,",   2, Byte,     FlowNext,   NoFlags,      7),
    /* 07 */ Row(Id::Rlc,      "rlc",      1, None,     FlowNext,   CarryOnly,     4),
    /* 08 */ Row(Id::Dsub,     "dsub",     1, None,     FlowNext,   DsubFlags,   10),
    /* 09 */ Row(Id::DadB,     "dad b",    1, None,     FlowNext,   DadFlags,    10),
    /* 0A */ Row(Id::LdaxB,    "ldax b",   1, None,     FlowNext,   NoFlags,      7),
    /* 0B */ Row(Id::DcxB,     "dcx b",    1, None,     FlowNext,   NoFlags,      6),
    /* 0C */ Row(Id::InrC,     "inr c",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 0D */ Row(Id::DcrC,     "dcr c",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 0E */ Row(Id::MviC,     "mvi c,",   2, Byte,     FlowNext,   NoFlags,      7),
    /* 0F */ Row(Id::Rrc,      "rrc",      1, None,     FlowNext,   CarryOnly,     4),
    /* 10 */ Row(Id::Arhl,     "arhl",     1, None,     FlowNext,   CarryOnly,     7),
    /* 11 */ Row(Id::LxiD,     "lxi d,",   3, Word,     FlowNext,   NoFlags,     10),
    /* 12 */ Row(Id::StaxD,    "stax d",   1, None,     FlowNext,   NoFlags,      7),
    /* 13 */ Row(Id::InxD,     "inx d",    1, None,     FlowNext,   NoFlags,      6),
    /* 14 */ Row(Id::InrD,     "inr d",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 15 */ Row(Id::DcrD,     "dcr d",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 16 */ Row(Id::MviD,     "mvi d,",   2, Byte,     FlowNext,   NoFlags,      7),
    /* 17 */ Row(Id::Ral,      "ral",      1, None,     FlowNext,   CarryOnly,     4),
    /* 18 */ Row(Id::Rdel,     "rdel",     1, None,     FlowNext,   RdelFlags,   10),
    /* 19 */ Row(Id::DadD,     "dad d",    1, None,     FlowNext,   DadFlags,    10),
    /* 1A */ Row(Id::LdaxD,    "ldax d",   1, None,     FlowNext,   NoFlags,      7),
    /* 1B */ Row(Id::DcxD,     "dcx d",    1, None,     FlowNext,   NoFlags,      6),
    /* 1C */ Row(Id::InrE,     "inr e",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 1D */ Row(Id::DcrE,     "dcr e",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 1E */ Row(Id::MviE,     "mvi e,",   2, Byte,     FlowNext,   NoFlags,      7),
    /* 1F */ Row(Id::Rar,      "rar",      1, None,     FlowNext,   CarryOnly,     4),
    /* 20 */ Row(Id::Rim,      "rim",      1, None,     FlowNext,   NoFlags,      4),
    /* 21 */ Row(Id::LxiH,     "lxi h,",   3, Word,     FlowNext,   NoFlags,     10),
    /* 22 */ Row(Id::Shld,     "shld",     3, Word,     FlowNext,   NoFlags,     16),
    /* 23 */ Row(Id::InxH,     "inx h",    1, None,     FlowNext,   NoFlags,      6),
    /* 24 */ Row(Id::InrH,     "inr h",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 25 */ Row(Id::DcrH,     "dcr h",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 26 */ Row(Id::MviH,     "mvi h,",   2, Byte,     FlowNext,   NoFlags,      7),
    /* 27 */ Row(Id::Daa,      "daa",      1, None,     FlowNext,   DaaFlags,     4),
    /* 28 */ Row(Id::Ldhi,     "ldhi",     2, Byte,     FlowNext,   NoFlags,     10),
    /* 29 */ Row(Id::DadH,     "dad h",    1, None,     FlowNext,   DadFlags,    10),
    /* 2A */ Row(Id::Lhld,     "lhld",     3, Word,     FlowNext,   NoFlags,     16),
    /* 2B */ Row(Id::DcxH,     "dcx h",    1, None,     FlowNext,   NoFlags,      6),
    /* 2C */ Row(Id::InrL,     "inr l",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 2D */ Row(Id::DcrL,     "dcr l",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 2E */ Row(Id::MviL,     "mvi l,",   2, Byte,     FlowNext,   NoFlags,      7),
    /* 2F */ Row(Id::Cma,      "cma",      1, None,     FlowNext,   NoFlags,      4),
    /* 30 */ Row(Id::Sim,      "sim",      1, None,     FlowNext,   NoFlags,      4),
    /* 31 */ Row(Id::LxiSp,    "lxi sp,",  3, Word,     FlowNext,   NoFlags,     10),
    /* 32 */ Row(Id::Sta,      "sta",      3, Word,     FlowNext,   NoFlags,     13),
    /* 33 */ Row(Id::InxSp,    "inx sp",   1, None,     FlowNext,   NoFlags,      6),
    /* 34 */ Row(Id::InrM,     "inr m",    1, None,     FlowNext,   IncDecFlags, 10),
    /* 35 */ Row(Id::DcrM,     "dcr m",    1, None,     FlowNext,   IncDecFlags, 10),
    /* 36 */ Row(Id::MviM,     "mvi m,",   2, Byte,     FlowNext,   NoFlags,     10),
    /* 37 */ Row(Id::Stc,      "stc",      1, None,     FlowNext,   CarryOnly,     4),
    /* 38 */ Row(Id::Ldsi,     "ldsi",     2, Byte,     FlowNext,   NoFlags,     10),
    /* 39 */ Row(Id::DadSp,    "dad sp",   1, None,     FlowNext,   DadFlags,    10),
    /* 3A */ Row(Id::Lda,      "lda",      3, Word,     FlowNext,   NoFlags,     13),
    /* 3B */ Row(Id::DcxSp,    "dcx sp",   1, None,     FlowNext,   NoFlags,      6),
    /* 3C */ Row(Id::InrA,     "inr a",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 3D */ Row(Id::DcrA,     "dcr a",    1, None,     FlowNext,   IncDecFlags,  4),
    /* 3E */ Row(Id::MviA,     "mvi a,",   2, Byte,     FlowNext,   NoFlags,      7),
    /* 3F */ Row(Id::Cmc,      "cmc",      1, None,     FlowNext,   CarryOnly,     4),
    /* 40 */ Row(Id::MovBB,    "mov b,b",  1, None,     FlowNext,   NoFlags,      4),
    /* 41 */ Row(Id::MovBC,    "mov b,c",  1, None,     FlowNext,   NoFlags,      4),
    /* 42 */ Row(Id::MovBD,    "mov b,d",  1, None,     FlowNext,   NoFlags,      4),
    /* 43 */ Row(Id::MovBE,    "mov b,e",  1, None,     FlowNext,   NoFlags,      4),
    /* 44 */ Row(Id::MovBH,    "mov b,h",  1, None,     FlowNext,   NoFlags,      4),
    /* 45 */ Row(Id::MovBL,    "mov b,l",  1, None,     FlowNext,   NoFlags,      4),
    /* 46 */ Row(Id::MovBM,    "mov b,m",  1, None,     FlowNext,   NoFlags,      7),
    /* 47 */ Row(Id::MovBA,    "mov b,a",  1, None,     FlowNext,   NoFlags,      4),
    /* 48 */ Row(Id::MovCB,    "mov c,b",  1, None,     FlowNext,   NoFlags,      4),
    /* 49 */ Row(Id::MovCC,    "mov c,c",  1, None,     FlowNext,   NoFlags,      4),
    /* 4A */ Row(Id::MovCD,    "mov c,d",  1, None,     FlowNext,   NoFlags,      4),
    /* 4B */ Row(Id::MovCE,    "mov c,e",  1, None,     FlowNext,   NoFlags,      4),
    /* 4C */ Row(Id::MovCH,    "mov c,h",  1, None,     FlowNext,   NoFlags,      4),
    /* 4D */ Row(Id::MovCL,    "mov c,l",  1, None,     FlowNext,   NoFlags,      4),
    /* 4E */ Row(Id::MovCM,    "mov c,m",  1, None,     FlowNext,   NoFlags,      7),
    /* 4F */ Row(Id::MovCA,    "mov c,a",  1, None,     FlowNext,   NoFlags,      4),
    /* 50 */ Row(Id::MovDB,    "mov d,b",  1, None,     FlowNext,   NoFlags,      4),
    /* 51 */ Row(Id::MovDC,    "mov d,c",  1, None,     FlowNext,   NoFlags,      4),
    /* 52 */ Row(Id::MovDD,    "mov d,d",  1, None,     FlowNext,   NoFlags,      4),
    /* 53 */ Row(Id::MovDE,    "mov d,e",  1, None,     FlowNext,   NoFlags,      4),
    /* 54 */ Row(Id::MovDH,    "mov d,h",  1, None,     FlowNext,   NoFlags,      4),
    /* 55 */ Row(Id::MovDL,    "mov d,l",  1, None,     FlowNext,   NoFlags,      4),
    /* 56 */ Row(Id::MovDM,    "mov d,m",  1, None,     FlowNext,   NoFlags,      7),
    /* 57 */ Row(Id::MovDA,    "mov d,a",  1, None,     FlowNext,   NoFlags,      4),
    /* 58 */ Row(Id::MovEB,    "mov e,b",  1, None,     FlowNext,   NoFlags,      4),
    /* 59 */ Row(Id::MovEC,    "mov e,c",  1, None,     FlowNext,   NoFlags,      4),
    /* 5A */ Row(Id::MovED,    "mov e,d",  1, None,     FlowNext,   NoFlags,      4),
    /* 5B */ Row(Id::MovEE,    "mov e,e",  1, None,     FlowNext,   NoFlags,      4),
    /* 5C */ Row(Id::MovEH,    "mov e,h",  1, None,     FlowNext,   NoFlags,      4),
    /* 5D */ Row(Id::MovEL,    "mov e,l",  1, None,     FlowNext,   NoFlags,      4),
    /* 5E */ Row(Id::MovEM,    "mov e,m",  1, None,     FlowNext,   NoFlags,      7),
    /* 5F */ Row(Id::MovEA,    "mov e,a",  1, None,     FlowNext,   NoFlags,      4),
    /* 60 */ Row(Id::MovHB,    "mov h,b",  1, None,     FlowNext,   NoFlags,      4),
    /* 61 */ Row(Id::MovHC,    "mov h,c",  1, None,     FlowNext,   NoFlags,      4),
    /* 62 */ Row(Id::MovHD,    "mov h,d",  1, None,     FlowNext,   NoFlags,      4),
    /* 63 */ Row(Id::MovHE,    "mov h,e",  1, None,     FlowNext,   NoFlags,      4),
    /* 64 */ Row(Id::MovHH,    "mov h,h",  1, None,     FlowNext,   NoFlags,      4),
    /* 65 */ Row(Id::MovHL,    "mov h,l",  1, None,     FlowNext,   NoFlags,      4),
    /* 66 */ Row(Id::MovHM,    "mov h,m",  1, None,     FlowNext,   NoFlags,      7),
    /* 67 */ Row(Id::MovHA,    "mov h,a",  1, None,     FlowNext,   NoFlags,      4),
    /* 68 */ Row(Id::MovLB,    "mov l,b",  1, None,     FlowNext,   NoFlags,      4),
    /* 69 */ Row(Id::MovLC,    "mov l,c",  1, None,     FlowNext,   NoFlags,      4),
    /* 6A */ Row(Id::MovLD,    "mov l,d",  1, None,     FlowNext,   NoFlags,      4),
    /* 6B */ Row(Id::MovLE,    "mov l,e",  1, None,     FlowNext,   NoFlags,      4),
    /* 6C */ Row(Id::MovLH,    "mov l,h",  1, None,     FlowNext,   NoFlags,      4),
    /* 6D */ Row(Id::MovLL,    "mov l,l",  1, None,     FlowNext,   NoFlags,      4),
    /* 6E */ Row(Id::MovLM,    "mov l,m",  1, None,     FlowNext,   NoFlags,      7),
    /* 6F */ Row(Id::MovLA,    "mov l,a",  1, None,     FlowNext,   NoFlags,      4),
    /* 70 */ Row(Id::MovMB,    "mov m,b",  1, None,     FlowNext,   NoFlags,      7),
    /* 71 */ Row(Id::MovMC,    "mov m,c",  1, None,     FlowNext,   NoFlags,      7),
    /* 72 */ Row(Id::MovMD,    "mov m,d",  1, None,     FlowNext,   NoFlags,      7),
    /* 73 */ Row(Id::MovME,    "mov m,e",  1, None,     FlowNext,   NoFlags,      7),
    /* 74 */ Row(Id::MovMH,    "mov m,h",  1, None,     FlowNext,   NoFlags,      7),
    /* 75 */ Row(Id::MovML,    "mov m,l",  1, None,     FlowNext,   NoFlags,      7),
    /* 76 */ Row(Id::Hlt,      "hlt",      1, None,     FlowNext,   NoFlags,      5),
    /* 77 */ Row(Id::MovMA,    "mov m,a",  1, None,     FlowNext,   NoFlags,      7),
    /* 78 */ Row(Id::MovAB,    "mov a,b",  1, None,     FlowNext,   NoFlags,      4),
    /* 79 */ Row(Id::MovAC,    "mov a,c",  1, None,     FlowNext,   NoFlags,      4),
    /* 7A */ Row(Id::MovAD,    "mov a,d",  1, None,     FlowNext,   NoFlags,      4),
    /* 7B */ Row(Id::MovAE,    "mov a,e",  1, None,     FlowNext,   NoFlags,      4),
    /* 7C */ Row(Id::MovAH,    "mov a,h",  1, None,     FlowNext,   NoFlags,      4),
    /* 7D */ Row(Id::MovAL,    "mov a,l",  1, None,     FlowNext,   NoFlags,      4),
    /* 7E */ Row(Id::MovAM,    "mov a,m",  1, None,     FlowNext,   NoFlags,      7),
    /* 7F */ Row(Id::MovAA,    "mov a,a",  1, None,     FlowNext,   NoFlags,      4),
    /* 80 */ Row(Id::AddB,     "add b",    1, None,     FlowNext,   AllFlags,     4),
    /* 81 */ Row(Id::AddC,     "add c",    1, None,     FlowNext,   AllFlags,     4),
    /* 82 */ Row(Id::AddD,     "add d",    1, None,     FlowNext,   AllFlags,     4),
    /* 83 */ Row(Id::AddE,     "add e",    1, None,     FlowNext,   AllFlags,     4),
    /* 84 */ Row(Id::AddH,     "add h",    1, None,     FlowNext,   AllFlags,     4),
    /* 85 */ Row(Id::AddL,     "add l",    1, None,     FlowNext,   AllFlags,     4),
    /* 86 */ Row(Id::AddM,     "add m",    1, None,     FlowNext,   AllFlags,     7),
    /* 87 */ Row(Id::AddA,     "add a",    1, None,     FlowNext,   AllFlags,     4),
    /* 88 */ Row(Id::AdcB,     "adc b",    1, None,     FlowNext,   AllFlags,     4),
    /* 89 */ Row(Id::AdcC,     "adc c",    1, None,     FlowNext,   AllFlags,     4),
    /* 8A */ Row(Id::AdcD,     "adc d",    1, None,     FlowNext,   AllFlags,     4),
    /* 8B */ Row(Id::AdcE,     "adc e",    1, None,     FlowNext,   AllFlags,     4),
    /* 8C */ Row(Id::AdcH,     "adc h",    1, None,     FlowNext,   AllFlags,     4),
    /* 8D */ Row(Id::AdcL,     "adc l",    1, None,     FlowNext,   AllFlags,     4),
    /* 8E */ Row(Id::AdcM,     "adc m",    1, None,     FlowNext,   AllFlags,     7),
    /* 8F */ Row(Id::AdcA,     "adc a",    1, None,     FlowNext,   AllFlags,     4),
    /* 90 */ Row(Id::SubB,     "sub b",    1, None,     FlowNext,   AllFlags,     4),
    /* 91 */ Row(Id::SubC,     "sub c",    1, None,     FlowNext,   AllFlags,     4),
    /* 92 */ Row(Id::SubD,     "sub d",    1, None,     FlowNext,   AllFlags,     4),
    /* 93 */ Row(Id::SubE,     "sub e",    1, None,     FlowNext,   AllFlags,     4),
    /* 94 */ Row(Id::SubH,     "sub h",    1, None,     FlowNext,   AllFlags,     4),
    /* 95 */ Row(Id::SubL,     "sub l",    1, None,     FlowNext,   AllFlags,     4),
    /* 96 */ Row(Id::SubM,     "sub m",    1, None,     FlowNext,   AllFlags,     7),
    /* 97 */ Row(Id::SubA,     "sub a",    1, None,     FlowNext,   AllFlags,     4),
    /* 98 */ Row(Id::SbbB,     "sbb b",    1, None,     FlowNext,   AllFlags,     4),
    /* 99 */ Row(Id::SbbC,     "sbb c",    1, None,     FlowNext,   AllFlags,     4),
    /* 9A */ Row(Id::SbbD,     "sbb d",    1, None,     FlowNext,   AllFlags,     4),
    /* 9B */ Row(Id::SbbE,     "sbb e",    1, None,     FlowNext,   AllFlags,     4),
    /* 9C */ Row(Id::SbbH,     "sbb h",    1, None,     FlowNext,   AllFlags,     4),
    /* 9D */ Row(Id::SbbL,     "sbb l",    1, None,     FlowNext,   AllFlags,     4),
    /* 9E */ Row(Id::SbbM,     "sbb m",    1, None,     FlowNext,   AllFlags,     7),
    /* 9F */ Row(Id::SbbA,     "sbb a",    1, None,     FlowNext,   AllFlags,     4),
    /* A0 */ Row(Id::AnaB,     "ana b",    1, None,     FlowNext,   AllFlags,     4),
    /* A1 */ Row(Id::AnaC,     "ana c",    1, None,     FlowNext,   AllFlags,     4),
    /* A2 */ Row(Id::AnaD,     "ana d",    1, None,     FlowNext,   AllFlags,     4),
    /* A3 */ Row(Id::AnaE,     "ana e",    1, None,     FlowNext,   AllFlags,     4),
    /* A4 */ Row(Id::AnaH,     "ana h",    1, None,     FlowNext,   AllFlags,     4),
    /* A5 */ Row(Id::AnaL,     "ana l",    1, None,     FlowNext,   AllFlags,     4),
    /* A6 */ Row(Id::AnaM,     "ana m",    1, None,     FlowNext,   AllFlags,     7),
    /* A7 */ Row(Id::AnaA,     "ana a",    1, None,     FlowNext,   AllFlags,     4),
    /* A8 */ Row(Id::XraB,     "xra b",    1, None,     FlowNext,   AllFlags,     4),
    /* A9 */ Row(Id::XraC,     "xra c",    1, None,     FlowNext,   AllFlags,     4),
    /* AA */ Row(Id::XraD,     "xra d",    1, None,     FlowNext,   AllFlags,     4),
    /* AB */ Row(Id::XraE,     "xra e",    1, None,     FlowNext,   AllFlags,     4),
    /* AC */ Row(Id::XraH,     "xra h",    1, None,     FlowNext,   AllFlags,     4),
    /* AD */ Row(Id::XraL,     "xra l",    1, None,     FlowNext,   AllFlags,     4),
    /* AE */ Row(Id::XraM,     "xra m",    1, None,     FlowNext,   AllFlags,     7),
    /* AF */ Row(Id::XraA,     "xra a",    1, None,     FlowNext,   AllFlags,     4),
    /* B0 */ Row(Id::OraB,     "ora b",    1, None,     FlowNext,   AllFlags,     4),
    /* B1 */ Row(Id::OraC,     "ora c",    1, None,     FlowNext,   AllFlags,     4),
    /* B2 */ Row(Id::OraD,     "ora d",    1, None,     FlowNext,   AllFlags,     4),
    /* B3 */ Row(Id::OraE,     "ora e",    1, None,     FlowNext,   AllFlags,     4),
    /* B4 */ Row(Id::OraH,     "ora h",    1, None,     FlowNext,   AllFlags,     4),
    /* B5 */ Row(Id::OraL,     "ora l",    1, None,     FlowNext,   AllFlags,     4),
    /* B6 */ Row(Id::OraM,     "ora m",    1, None,     FlowNext,   AllFlags,     7),
    /* B7 */ Row(Id::OraA,     "ora a",    1, None,     FlowNext,   AllFlags,     4),
    /* B8 */ Row(Id::CmpB,     "cmp b",    1, None,     FlowNext,   AllFlags,     4),
    /* B9 */ Row(Id::CmpC,     "cmp c",    1, None,     FlowNext,   AllFlags,     4),
    /* BA */ Row(Id::CmpD,     "cmp d",    1, None,     FlowNext,   AllFlags,     4),
    /* BB */ Row(Id::CmpE,     "cmp e",    1, None,     FlowNext,   AllFlags,     4),
    /* BC */ Row(Id::CmpH,     "cmp h",    1, None,     FlowNext,   AllFlags,     4),
    /* BD */ Row(Id::CmpL,     "cmp l",    1, None,     FlowNext,   AllFlags,     4),
    /* BE */ Row(Id::CmpM,     "cmp m",    1, None,     FlowNext,   AllFlags,     7),
    /* BF */ Row(Id::CmpA,     "cmp a",    1, None,     FlowNext,   AllFlags,     4),
    /* C0 */ Row(Id::Rnz,      "rnz",      1, None,     FlowNext,   NoFlags,     12,  6),
    /* C1 */ Row(Id::PopB,     "pop b",    1, None,     FlowNext,   NoFlags,     10),
    /* C2 */ Row(Id::Jnz,      "jnz",      3, Address,  FlowBranch, NoFlags,     10,  7),
    /* C3 */ Row(Id::Jmp,      "jmp",      3, Address,  FlowJump,   NoFlags,     10),
    /* C4 */ Row(Id::Cnz,      "cnz",      3, Address,  FlowBranch, NoFlags,     18,  9),
    /* C5 */ Row(Id::PushB,    "push b",   1, None,     FlowNext,   NoFlags,     12),
    /* C6 */ Row(Id::Adi,      "adi",      2, Byte,     FlowNext,   AllFlags,     7),
    /* C7 */ Row(Id::Rst0,     "rst 0",    1, None,     FlowRst0,   NoFlags,     12),
    /* C8 */ Row(Id::Rz,       "rz",       1, None,     FlowNext,   NoFlags,     12,  6),
    /* C9 */ Row(Id::Ret,      "ret",      1, None,     FlowEnd,    NoFlags,     10),
    /* CA */ Row(Id::Jz,       "jz",       3, Address,  FlowBranch, NoFlags,     10,  7),
    /* CB */ Row(Id::Rstv,     "rstv",     1, None,     FlowNext,   NoFlags,     12,  6),
    /* CC */ Row(Id::Cz,       "cz",       3, Address,  FlowBranch, NoFlags,     18,  9),
    /* CD */ Row(Id::Call,     "call",     3, Address,  FlowBranch, NoFlags,     18),
    /* CE */ Row(Id::Aci,      "aci",      2, Byte,     FlowNext,   AllFlags,     7),
    /* CF */ Row(Id::Rst1,     "rst 1",    1, None,     FlowRst1,   NoFlags,     12),
    /* D0 */ Row(Id::Rnc,      "rnc",      1, None,     FlowNext,   NoFlags,     12,  6),
    /* D1 */ Row(Id::PopD,     "pop d",    1, None,     FlowNext,   NoFlags,     10),
    /* D2 */ Row(Id::Jnc,      "jnc",      3, Address,  FlowBranch, NoFlags,     10,  7),
    /* D3 */ Row(Id::Out,      "out",      2, Byte,     FlowNext,   NoFlags,     10),
    /* D4 */ Row(Id::Cnc,      "cnc",      3, Address,  FlowBranch, NoFlags,     18,  9),
    /* D5 */ Row(Id::PushD,    "push d",   1, None,     FlowNext,   NoFlags,     12),
    /* D6 */ Row(Id::Sui,      "sui",      2, Byte,     FlowNext,   AllFlags,     7),
    /* D7 */ Row(Id::Rst2,     "rst 2",    1, None,     FlowRst2,   NoFlags,     12),
    /* D8 */ Row(Id::Rc,       "rc",       1, None,     FlowNext,   NoFlags,     12,  6),
    /* D9 */ Row(Id::Shlx,     "shlx",     1, None,     FlowNext,   NoFlags,     10),
    /* DA */ Row(Id::Jc,       "jc",       3, Address,  FlowBranch, NoFlags,     10,  7),
    /* DB */ Row(Id::In,       "in",       2, Byte,     FlowNext,   NoFlags,     10),
    /* DC */ Row(Id::Cc,       "cc",       3, Address,  FlowBranch, NoFlags,     18,  9),
    /* DD */ Row(Id::Jnui,     "jnui",     3, Address,  FlowBranch, NoFlags,     10,  7),
    /* DE */ Row(Id::Sbi,      "sbi",      2, Byte,     FlowNext,   AllFlags,     7),
    /* DF */ Row(Id::Rst3,     "rst 3",    1, None,     FlowRst3,   NoFlags,     12),
    /* E0 */ Row(Id::Rpo,      "rpo",      1, None,     FlowNext,   NoFlags,     12,  6),
    /* E1 */ Row(Id::PopH,     "pop h",    1, None,     FlowNext,   NoFlags,     10),
    /* E2 */ Row(Id::Jpo,      "jpo",      3, Address,  FlowBranch, NoFlags,     10,  7),
    /* E3 */ Row(Id::Xthl,     "xthl",     1, None,     FlowNext,   NoFlags,     16),
    /* E4 */ Row(Id::Cpo,      "cpo",      3, Address,  FlowBranch, NoFlags,     18,  9),
    /* E5 */ Row(Id::PushH,    "push h",   1, None,     FlowNext,   NoFlags,     12),
    /* E6 */ Row(Id::Ani,      "ani",      2, Byte,     FlowNext,   AllFlags,     7),
    /* E7 */ Row(Id::Rst4,     "rst 4",    1, None,     FlowRst4,   NoFlags,     12),
    /* E8 */ Row(Id::Rpe,      "rpe",      1, None,     FlowNext,   NoFlags,     12,  6),
    /* E9 */ Row(Id::Pchl,     "pchl",     1, None,     FlowEnd,    NoFlags,      6),
    /* EA */ Row(Id::Jpe,      "jpe",      3, Address,  FlowBranch, NoFlags,     10,  7),
    /* EB */ Row(Id::Xchg,     "xchg",     1, None,     FlowNext,   NoFlags,      4),
    /* EC */ Row(Id::Cpe,      "cpe",      3, Address,  FlowBranch, NoFlags,     18,  9),
    /* ED */ Row(Id::Lhlx,     "lhlx",     1, None,     FlowNext,   NoFlags,     10),
    /* EE */ Row(Id::Xri,      "xri",      2, Byte,     FlowNext,   AllFlags,     7),
    /* EF */ Row(Id::Rst5,     "rst 5",    1, None,     FlowRst5,   NoFlags,     12),
    /* F0 */ Row(Id::Rp,       "rp",       1, None,     FlowNext,   NoFlags,     12,  6),
    /* F1 */ Row(Id::PopPsw,   "pop psw",  1, None,     FlowNext,   AllFlags,    10),
    /* F2 */ Row(Id::Jp,       "jp",       3, Address,  FlowBranch, NoFlags,     10,  7),
    /* F3 */ Row(Id::Di,       "di",       1, None,     FlowNext,   NoFlags,      4),
    /* F4 */ Row(Id::Cp,       "cp",       3, Address,  FlowBranch, NoFlags,     18,  9),
    /* F5 */ Row(Id::PushPsw,  "push psw", 1, None,     FlowNext,   NoFlags,     12),
    /* F6 */ Row(Id::Ori,      "ori",      2, Byte,     FlowNext,   AllFlags,     7),
    /* F7 */ Row(Id::Rst6,     "rst 6",    1, None,     FlowRst6,   NoFlags,     12),
    /* F8 */ Row(Id::Rm,       "rm",       1, None,     FlowNext,   NoFlags,     12,  6),
    /* F9 */ Row(Id::Sphl,     "sphl",     1, None,     FlowNext,   NoFlags,      6),
    /* FA */ Row(Id::Jm,       "jm",       3, Address,  FlowBranch, NoFlags,     10,  7),
    /* FB */ Row(Id::Ei,       "ei",       1, None,     FlowNext,   NoFlags,      4),
    /* FC */ Row(Id::Cm,       "cm",       3, Address,  FlowBranch, NoFlags,     18,  9),
    /* FD */ Row(Id::Jui,      "jui",      3, Address,  FlowBranch, NoFlags,     10,  7),
    /* FE */ Row(Id::Cpi,      "cpi",      2, Byte,     FlowNext,   AllFlags,     7),
    /* FF */ Row(Id::Rst7,     "rst 7",    1, None,     FlowRst7,   NoFlags,     12),
  }};
}

constexpr bool TableIsConsistent(const std::array<OpcodeDescrRecT, 256>& table) {
  constexpr std::uint8_t kLengthOf[] = {1, 2, 3, 3};
  for (std::size_t op = 0; op < table.size(); ++op) {
    const auto& row = table[op];
    if (row.Length != kLengthOf[static_cast<int>(row.Operand)]) return false;
    // Identities follow opcode order, which makes them distinct and never 0.
    if (static_cast<std::size_t>(row.Identity) != op + 1) return false;
    if (row.ChangedFlags & 0x08) return false;  // bit 3 of F is no flag
  }
  return true;
}

}  // namespace detail

inline constexpr std::array<OpcodeDescrRecT, 256> OpcodeTable = detail::MakeOpcodeTable();
static_assert(detail::TableIsConsistent(OpcodeTable));

}  // namespace i8085
