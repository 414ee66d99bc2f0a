#include "loader/cell_texts.h"

#include <cstring>

#include "core/opcode_table.h"
#include "loader/listing_text.h"
#include "platform/prepare_write.h"
#include "text/number_text.h"

namespace i8085 {

CellNote& CellTexts::Writable(std::uint16_t address) {
  if (!notes_) {
    notes_ = MakeZeroed<std::array<CellNote, kMemorySize>>();
    // The first text set is a program's trace, which writes a note for every loaded byte: a large
    // program would fault the array in page by page.
    PrepareToWrite(notes_.get(), sizeof(*notes_));
  }
  return (*notes_)[address];
}

void CellTexts::Clear() {
  if (notes_) std::memset(static_cast<void*>(notes_.get()), 0, sizeof(*notes_));
  named_.clear();
  sourceNames_.clear();
}

void CellTexts::SetInstruction(std::uint16_t address, std::uint8_t opcode, std::uint8_t lo, std::uint8_t hi) {
  CellNote& note = Writable(address);
  note.Form = TextForm::Instruction;
  note.Bytes[0] = opcode;
  note.Bytes[1] = lo;
  note.Bytes[2] = hi;
}

void CellTexts::SetData(std::uint16_t address, std::uint8_t value) {
  CellNote& note = Writable(address);
  note.Form = TextForm::Data;
  note.Bytes[0] = value;
  note.Bytes[1] = note.Bytes[2] = 0;
}

void CellTexts::SetLabel(std::uint16_t address, std::string_view label) {
  if (label.empty()) {
    if (notes_) (*notes_)[address].Label = LabelKind::None;
  } else if (label == AddressLabel(address)) {
    SetAddressLabel(address);
  } else {
    Writable(address).Label = LabelKind::Named;
    named_[address] = label;
  }
}

void CellTexts::SetAddressLabel(std::uint16_t address) {
  if (const std::string_view name = SourceName(address); !name.empty()) {
    Writable(address).Label = LabelKind::Named;
    named_[address] = name;
    return;
  }
  Writable(address).Label = LabelKind::Address;
}

void CellTexts::SetSourceName(std::uint16_t address, std::string_view name) { sourceNames_[address] = name; }

std::string_view CellTexts::SourceName(std::uint16_t address) const {
  if (sourceNames_.empty()) return {};  // a HEX program: nothing to look up on the trace's path
  const auto it = sourceNames_.find(address);
  return it == sourceNames_.end() ? std::string_view() : std::string_view(it->second);
}

std::string_view CellTexts::OperandName(const CellNote& note) const {
  if (sourceNames_.empty() || note.Form != TextForm::Instruction) return {};
  if (OpcodeTable[note.Bytes[0]].Operand != OperandKind::Address) return {};
  return SourceName(MakeWord(note.Bytes[1], note.Bytes[2]));
}

std::string_view CellTexts::NamedLabel(std::uint16_t address) const {
  if (Note(address).Label != LabelKind::Named) return {};
  return named_.at(address);
}

std::string CellTexts::LabelText(std::uint16_t address) const {
  switch (Note(address).Label) {
    case LabelKind::None: return {};
    case LabelKind::Address: return AddressLabel(address);
    case LabelKind::Named: return std::string(NamedLabel(address));
  }
  return {};
}

std::string CellTexts::CodeText(std::uint16_t address) const {
  std::string text;
  AppendCodeText(text, Note(address));
  return text;
}

std::string CellTexts::AsmText(std::uint16_t address) const {
  std::string text;
  AppendAsmText(text, Note(address), OperandName(Note(address)));
  return text;
}

}  // namespace i8085
