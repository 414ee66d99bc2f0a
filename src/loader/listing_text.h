#pragma once
// The texts of the listing: what a cell's texts are (formatted from the bytes the tracer recorded),
// the listing line of a cell, the listing file, and the cleaning of a file name typed for it. The
// texts are appended to a caller's string, so that a whole listing is written without a string per
// line.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/machine_state.h"
#include "core/opcode_table.h"
#include "loader/cell_texts.h"

namespace i8085 {

// CodeText: the instruction's bytes or the data byte in hex, padded with spaces to 6 characters;
// nothing for a cell without texts.
void AppendCodeText(std::string& out, const CellNote& note);
// AsmText: mnemonic and operand text, or the data directive; nothing for a cell without texts. A
// code address operand is "L" + the address, or `operandName` when the source names the address.
void AppendAsmText(std::string& out, const CellNote& note, std::string_view operandName = {});
// LabelColumn: seven spaces without a label, otherwise the label followed by ": ". A named label's
// text is `named`; an address label is "L" + the address.
void AppendLabelColumn(std::string& out, std::uint16_t address, LabelKind label, std::string_view named);
// "AAAA", a space, the breakpoint mark, CodeText, a space, the label column, AsmText.
void AppendListingLine(std::string& out, std::uint16_t address, char mark, const CellNote& note,
                       std::string_view named, std::string_view operandName = {});
std::string ListingLine(std::uint16_t address, const CellNote& note, std::string_view named = {},
                        std::string_view operandName = {});

// The listing as an assembler source, CR LF line ends.
std::string ListingFileText(const MemoryImage& memory, const CellTexts& texts);

// Trims control characters and blanks from both ends, folds the Polish letters to ASCII and drops
// every other byte that is not printable ASCII.
std::string SanitizeFileName(std::string_view text);

}  // namespace i8085
