#pragma once
// The listing texts of the cells (LabelText, CodeText, AsmText), kept beside the memory image
// rather than in it. For every cell whose texts the tracer sets it records the bytes it read there
// (an instruction's opcode and operands, or a data byte); the texts are formatted from those bytes
// when somebody asks for them, so a cell that changes later keeps the texts it was traced with.
// Labels cost a byte per cell; only names other than "L" + the address are stored as text.
//
// A program assembled from source names addresses itself: where the source has a label, its name
// stands for "L" + the address, both as a cell's label and in the operand of every jump or call to
// that address.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/machine_state.h"
#include "core/zeroed_storage.h"

namespace i8085 {

enum class TextForm : std::uint8_t { None, Instruction, Data };
enum class LabelKind : std::uint8_t { None, Address, Named };

// What a cell's texts are formatted from. All zero: no texts, no label.
struct CellNote {
  TextForm Form = TextForm::None;
  LabelKind Label = LabelKind::None;
  std::uint8_t Bytes[3] = {0, 0, 0};  // the opcode and its operand bytes, or the data byte
};

class CellTexts {
 public:
  // Every cell without texts and without a label.
  void Clear();
  // The texts of an instruction's first cell, from its opcode and operand bytes.
  void SetInstruction(std::uint16_t address, std::uint8_t opcode, std::uint8_t lo, std::uint8_t hi);
  // The texts of a data byte.
  void SetData(std::uint16_t address, std::uint8_t value);
  // An empty label removes it; "L" + the address is an address label.
  void SetLabel(std::uint16_t address, std::string_view label);
  // The label of a jump or call target and of a trace start: "L" + the address, or the source's
  // name for the address.
  void SetAddressLabel(std::uint16_t address);
  // The source's name for the address. Kept until Clear.
  void SetSourceName(std::uint16_t address, std::string_view name);
  // Empty where the source names nothing.
  std::string_view SourceName(std::uint16_t address) const;
  // The source's name for the address an instruction's code address operand names; empty when
  // the source names none there, or the instruction has no such operand.
  std::string_view OperandName(const CellNote& note) const;

  const CellNote& Note(std::uint16_t address) const { return notes_ ? (*notes_)[address] : kNoNote; }
  // The name of a LabelKind::Named label; empty for the other kinds.
  std::string_view NamedLabel(std::uint16_t address) const;

  std::string LabelText(std::uint16_t address) const;
  std::string CodeText(std::uint16_t address) const;
  std::string AsmText(std::uint16_t address) const;

 private:
  CellNote& Writable(std::uint16_t address);

  static constexpr CellNote kNoNote{};
  ZeroedPtr<std::array<CellNote, kMemorySize>> notes_;  // allocated by the first text set
  std::unordered_map<std::uint16_t, std::string> named_;
  std::unordered_map<std::uint16_t, std::string> sourceNames_;
};

}  // namespace i8085
