#include "asm/instruction_set.h"

#include <array>
#include <map>
#include <string>

#include "asm/source_text.h"

namespace i8085::assembler {

namespace {

constexpr std::string_view MnemonicOf(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] != ' ') ++n;
  return text.substr(0, n);
}

// Pass one sizes a statement by its mnemonic before its operands are matched, which holds only
// while every row of a mnemonic has the same length.
// (The names are taken once: clang's constant evaluation has a step limit.)
constexpr bool LengthFollowsMnemonic() {
  std::array<std::string_view, OpcodeTable.size()> names{};
  for (std::size_t op = 0; op < names.size(); ++op) names[op] = MnemonicOf(OpcodeTable[op].TextView());
  for (std::size_t a = 0; a < names.size(); ++a) {
    for (std::size_t b = a + 1; b < names.size(); ++b) {
      if (OpcodeTable[a].Length != OpcodeTable[b].Length && names[a] == names[b]) return false;
    }
  }
  return true;
}
static_assert(LengthFollowsMnemonic());

std::map<std::string, Mnemonic, std::less<>> BuildMnemonics() {
  std::map<std::string, Mnemonic, std::less<>> mnemonics;
  for (std::size_t op = 0; op < OpcodeTable.size(); ++op) {
    const OpcodeDescrRecT& row = OpcodeTable[op];
    const std::string_view text = row.TextView();
    const std::string_view name = MnemonicOf(text);

    InstructionForm form;
    form.Opcode = static_cast<std::uint8_t>(op);
    form.Operand = row.Operand;
    if (name.size() < text.size()) {
      // "mov b,c", "lxi b," (the value follows the comma), "rst 0", "jmp " (the value only)
      std::string_view rest = text.substr(name.size() + 1);
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (!item.empty()) form.Fixed.push_back(item);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      }
    }

    Mnemonic& entry = mnemonics[std::string(name)];
    entry.Name = name;
    entry.Length = row.Length;
    entry.Arity = form.Fixed.size() + (form.Operand == OperandKind::None ? 0 : 1);
    entry.Forms.push_back(std::move(form));
  }
  return mnemonics;
}

const std::map<std::string, Mnemonic, std::less<>>& Mnemonics() {
  static const auto mnemonics = BuildMnemonics();
  return mnemonics;
}

}  // namespace

const Mnemonic* FindMnemonic(std::string_view name) {
  const auto it = Mnemonics().find(LowerCase(name));
  return it == Mnemonics().end() ? nullptr : &it->second;
}

std::vector<std::string_view> MnemonicNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, mnemonic] : Mnemonics()) names.push_back(mnemonic.Name);
  return names;
}

bool IsRegisterName(std::string_view name) {
  static constexpr std::string_view kRegisters[] = {"a", "b", "c", "d", "e", "h", "l", "m", "sp", "psw"};
  const std::string lower = LowerCase(name);
  for (std::string_view reg : kRegisters) {
    if (lower == reg) return true;
  }
  return false;
}

}  // namespace i8085::assembler
