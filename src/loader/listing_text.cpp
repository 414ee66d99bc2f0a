#include "loader/listing_text.h"

#include <optional>
#include <span>
#include <vector>

#include "text/number_text.h"

namespace i8085 {

void SetInstructionTexts(ByteData& cell, const OpcodeDescrRecT& row, std::uint8_t lo, std::uint8_t hi) {
  cell.CodeText = HexByteText(cell.Value);
  if (row.Length >= 2) cell.CodeText += HexByteText(lo);
  if (row.Length >= 3) cell.CodeText += HexByteText(hi);
  cell.CodeText.resize(6, ' ');

  cell.AsmText = row.TextView();
  const std::uint16_t word = MakeWord(lo, hi);
  switch (row.Operand) {
    case OperandKind::None: break;
    case OperandKind::Byte: cell.AsmText += "0" + HexByteText(lo) + "h   ; " + DecByteText(lo); break;
    case OperandKind::Word: cell.AsmText += "0" + HexWordText(word) + "h   ; " + DecWordText(word); break;
    case OperandKind::Address: cell.AsmText += AddressLabel(word); break;
  }
}

void SetDataTexts(ByteData& cell) {
  const std::uint8_t v = cell.Value;
  cell.CodeText = HexByteText(v) + "    ";
  cell.AsmText = ".defb 0" + HexByteText(v) + "h  ; " + DecByteText(v);
  if (v >= 32 && v <= 126) {
    cell.AsmText += " '";
    cell.AsmText += static_cast<char>(v);
    cell.AsmText += "'";
  }
}

std::string LabelColumn(const ByteData& cell) {
  return cell.LabelText.empty() ? std::string(7, ' ') : cell.LabelText + ": ";
}

std::string ListingLine(std::uint16_t address, const ByteData& cell) {
  return HexWordText(address) + (cell.BreakPoint ? " *" : "  ") + cell.CodeText + " " + LabelColumn(cell) + cell.AsmText;
}

namespace {

bool Listed(const ByteData& cell) { return cell.Kind == CellInstruction || cell.Kind == CellData; }

// The length of a listed cell as the trace saw it: its code bytes, two hex digits each. Read from the
// texts, not from Value: a reset refills RAM, and code traced there keeps its listing.
unsigned ListedLength(const ByteData& cell) {
  unsigned digits = 0;
  for (char c : cell.CodeText) digits += c != ' ';
  return digits / 2 > 0 ? digits / 2 : 1;
}

// The target a jump or call names in its text ("jmp L0024"), if it names one.
std::optional<std::uint16_t> NamedTarget(const ByteData& cell) {
  if (cell.Kind != CellInstruction || ListedLength(cell) != 3) return std::nullopt;
  const std::string_view text = cell.AsmText;
  if (text.size() < 5) return std::nullopt;
  const std::string_view label = text.substr(text.size() - 5);
  if (label[0] != 'L' || !IsHexText(label.substr(1))) return std::nullopt;
  return HexTextValue(label.substr(1));
}

// An instruction that runs across FFFFh: an assembler source cannot write it as one, since the
// assembler refuses to wrap past the end of memory. Its bytes go out as data, the instruction as a
// comment, and the bytes past FFFFh at 0000h.
std::string WrappedInstructionLines(std::uint32_t address, const ByteData& cell) {
  std::string top = LabelColumn(cell) + ".defb ";
  std::string wrapped = "       .org 00000h\r\n       .defb ";
  for (unsigned i = 0; i < ListedLength(cell); ++i) {
    std::string& line = address + i < kMemorySize ? top : wrapped;
    if (line.back() != ' ') line += ",";
    line += "0" + cell.CodeText.substr(2 * i, 2) + "h";
  }
  return top + "  ; " + cell.AsmText + "\r\n" + wrapped + "\r\n";
}

std::string FramedLine(std::string_view text) {
  std::string line = "; ** " + std::string(text);
  line.resize(38, ' ');
  return line + " **";
}

}  // namespace

std::string ListingFileText(const MemoryImage& memory) {
  const std::string frame = "; " + std::string(39, '*');
  std::string out = frame + "\r\n" + FramedLine("Deasemblacja kodu procesora i8085") + "\r\n" +
                    FramedLine("przez program emulatora I8085") + "\r\n" + FramedLine("Licencja: MIT") + "\r\n" +
                    frame + "\r\n";
  // A run of listed cells gets an origin line. Besides an empty cell, a listed cell that does not
  // follow the previous one (an overlapping stream left operand bytes behind) starts a new run, so
  // the source assembles back to the loaded bytes.
  bool pending = true;
  std::uint32_t expected = 0;
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const ByteData& cell = memory[a];
    if (Listed(cell)) {
      if (pending || a != expected) {
        out += "       .org 0" + HexWordText(static_cast<std::uint16_t>(a)) + "h\r\n";
        pending = false;
      }
      expected = a + ListedLength(cell);
      out += expected > kMemorySize ? WrappedInstructionLines(a, cell) : LabelColumn(cell) + cell.AsmText + "\r\n";
    } else if (cell.Kind == CellEmpty) {
      pending = true;
    }
  }
  // Labels of cells without a line (a target inside an instruction or on an unloaded address) are
  // defined, so every label the source uses exists.
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const ByteData& cell = memory[a];
    if (!Listed(cell) && !cell.LabelText.empty()) {
      out += LabelColumn(cell) + ".equ 0" + HexWordText(static_cast<std::uint16_t>(a)) + "h\r\n";
    }
  }
  // A jump traced before an interrupt vector names its target "L" + address; the vector's own trace
  // then renames the cell (TRAP, RST5_5, ...). The name the jump uses is defined too.
  std::vector<bool> renamed(kMemorySize, false);
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    if (const auto target = NamedTarget(memory[a]); target && memory[*target].LabelText != AddressLabel(*target)) {
      renamed[*target] = true;
    }
  }
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    if (renamed[a]) {
      const auto address = static_cast<std::uint16_t>(a);
      out += AddressLabel(address) + ": .equ 0" + HexWordText(address) + "h\r\n";
    }
  }
  out += "       .end\r\n\r\n";
  return out;
}

std::string SanitizeFileName(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);

  struct Fold { unsigned char byte; char letter; };
  static constexpr Fold kC3[] = {{0x93, 'O'}, {0xB3, 'o'}};
  static constexpr Fold kC4[] = {{0x84, 'A'}, {0x85, 'a'}, {0x86, 'C'}, {0x87, 'c'}, {0x98, 'E'}, {0x99, 'e'}};
  static constexpr Fold kC5[] = {{0x81, 'L'}, {0x82, 'l'}, {0x83, 'N'}, {0x84, 'n'}, {0x9A, 'S'}, {0x9B, 's'},
                                 {0xB9, 'Z'}, {0xBB, 'Z'}, {0xBA, 'z'}, {0xBC, 'z'}};
  struct Mark { unsigned char lead; std::span<const Fold> folds; bool set; };
  Mark marks[] = {{0xC3, kC3, false},
                  {0xC4, kC4, false},
                  {0xC5, kC5, false}};

  std::string out;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    bool lead = false;
    for (auto& mark : marks) {
      if (byte == mark.lead) {
        mark.set = true;
        lead = true;
      }
    }
    if (lead) continue;
    if (byte >= 0x20 && byte <= 0x7E) {
      out += ch;
      continue;
    }
    // Any other byte is looked up under every pending lead byte, which it then clears.
    for (auto& mark : marks) {
      if (!mark.set) continue;
      for (const Fold& fold : mark.folds) {
        if (fold.byte == byte) out += fold.letter;
      }
      mark.set = false;
    }
  }
  return out;
}

}  // namespace i8085
