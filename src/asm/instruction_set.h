#pragma once
// The assembler's view of the opcode table: every mnemonic with the operand forms it accepts. It is
// derived from OpcodeTable, so the assembler and the disassembler read the same facts.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/opcode_table.h"

namespace i8085::assembler {

// One opcode as a source line writes it: fixed operands (register names, or the digit of rst n)
// followed by a value operand when Operand is not None.
struct InstructionForm {
  std::uint8_t Opcode = 0;
  std::vector<std::string_view> Fixed;
  OperandKind Operand = OperandKind::None;
};

struct Mnemonic {
  std::string_view Name;  // lower case, as the table writes it
  std::uint8_t Length = 0;  // the same for every form of a mnemonic
  std::size_t Arity = 0;    // operands a source line gives, fixed and value together
  std::vector<InstructionForm> Forms;
};

// The mnemonic of that name in any letter case, or nullptr.
const Mnemonic* FindMnemonic(std::string_view name);

// Every mnemonic of the opcode table in lower case, sorted.
std::vector<std::string_view> MnemonicNames();

// a, b, c, d, e, h, l, m, sp, psw in any letter case: names no label may take.
bool IsRegisterName(std::string_view name);

}  // namespace i8085::assembler
