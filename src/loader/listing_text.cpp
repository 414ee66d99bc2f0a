#include "loader/listing_text.h"

#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "text/number_text.h"

namespace i8085 {

// The texts are written into small stack buffers by pointer and appended in a few pieces: a
// 64 KiB listing has some 50 000 lines, and appending character by character cost more than all
// the rest of a program load.
namespace {

// Longest pieces: a code column of 6 characters, a label column of 7 (an address label), an
// instruction text of 8 + 19 characters ("lxi h,0FFFFh   ; 65535"), a data directive of 21.
constexpr std::size_t kLineBuffer = 64;

char* PutDecimal(char* p, unsigned value, int digits) {
  for (int i = digits - 1; i >= 0; --i, value /= 10) p[i] = static_cast<char>('0' + value % 10);
  return p + digits;
}

// The two hex digits and the three decimal digits of every byte, and the length of every
// mnemonic: looked up rather than worked out for each of a listing's lines.
struct ByteTexts {
  char Hex[256][2];
  char Decimal[256][3];
  std::uint8_t MnemonicLength[256];
};

constexpr ByteTexts kByteTexts = [] {
  ByteTexts texts{};
  for (unsigned v = 0; v < 256; ++v) {
    texts.Hex[v][0] = HexDigitChar(v >> 4u);
    texts.Hex[v][1] = HexDigitChar(v);
    texts.Decimal[v][0] = static_cast<char>('0' + v / 100);
    texts.Decimal[v][1] = static_cast<char>('0' + v / 10 % 10);
    texts.Decimal[v][2] = static_cast<char>('0' + v % 10);
    texts.MnemonicLength[v] = static_cast<std::uint8_t>(OpcodeTable[v].TextView().size());
  }
  return texts;
}();

char* PutHexByte(char* p, std::uint8_t value) {
  std::memcpy(p, kByteTexts.Hex[value], 2);
  return p + 2;
}

char* PutHexWord(char* p, std::uint16_t value) {
  return PutHexByte(PutHexByte(p, static_cast<std::uint8_t>(value >> 8)), static_cast<std::uint8_t>(value));
}

char* PutDecimalByte(char* p, std::uint8_t value) {
  std::memcpy(p, kByteTexts.Decimal[value], 3);
  return p + 3;
}

char* PutText(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

char* PutCode(char* p, const CellNote& note) {
  const int length = note.Form == TextForm::Instruction ? OpcodeTable[note.Bytes[0]].Length
                     : note.Form == TextForm::Data      ? 1
                                                        : 0;
  if (length == 0) return p;
  for (int i = 0; i < length; ++i) p = PutHexByte(p, note.Bytes[i]);
  std::memset(p, ' ', static_cast<std::size_t>(6 - 2 * length));
  return p + (6 - 2 * length);
}

// A code address operand named by the source is left out here: a name may be of any length, so
// the caller appends it (`operandName` says whether there is one).
char* PutAsm(char* p, const CellNote& note, bool operandName) {
  const std::uint8_t lo = note.Bytes[1], hi = note.Bytes[2];
  if (note.Form == TextForm::Data) {
    const std::uint8_t v = note.Bytes[0];
    p = PutText(p, ".defb 0");
    p = PutHexByte(p, v);
    p = PutText(p, "h  ; ");
    p = PutDecimalByte(p, v);
    if (v >= 32 && v <= 126) {
      *p++ = ' ';
      *p++ = '\'';
      *p++ = static_cast<char>(v);
      *p++ = '\'';
    }
    return p;
  }
  if (note.Form != TextForm::Instruction) return p;
  const OpcodeDescrRecT& row = OpcodeTable[note.Bytes[0]];
  std::memcpy(p, row.Text.data(), row.Text.size());  // all eight, the mnemonic's length counts
  p += kByteTexts.MnemonicLength[note.Bytes[0]];
  const std::uint16_t word = MakeWord(lo, hi);
  switch (row.Operand) {
    case OperandKind::None: break;
    case OperandKind::Byte:
      *p++ = '0';
      p = PutHexByte(p, lo);
      p = PutText(p, "h   ; ");
      p = PutDecimalByte(p, lo);
      break;
    case OperandKind::Word:
      *p++ = '0';
      p = PutHexWord(p, word);
      p = PutText(p, "h   ; ");
      p = PutDecimal(p, word, 5);
      break;
    case OperandKind::Address:
      if (operandName) break;
      *p++ = 'L';
      p = PutHexWord(p, word);
      break;
  }
  return p;
}

void Append(std::string& out, const char* begin, const char* end) {
  out.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

void AppendCodeText(std::string& out, const CellNote& note) {
  char text[kLineBuffer];
  Append(out, text, PutCode(text, note));
}

void AppendAsmText(std::string& out, const CellNote& note, std::string_view operandName) {
  char text[kLineBuffer];
  Append(out, text, PutAsm(text, note, !operandName.empty()));
  out += operandName;
}

void AppendLabelColumn(std::string& out, std::uint16_t address, LabelKind label, std::string_view named) {
  switch (label) {
    case LabelKind::None: out.append(7, ' '); return;
    case LabelKind::Address: {
      char text[kLineBuffer];
      text[0] = 'L';
      char* p = PutHexWord(text + 1, address);
      *p++ = ':';
      *p++ = ' ';
      Append(out, text, p);
      return;
    }
    case LabelKind::Named:
      out += named;
      out += ": ";
      return;
  }
}

void AppendListingLine(std::string& out, std::uint16_t address, char mark, const CellNote& note,
                       std::string_view named, std::string_view operandName) {
  char text[kLineBuffer];
  char* p = PutHexWord(text, address);
  *p++ = ' ';
  *p++ = mark;
  p = PutCode(p, note);
  *p++ = ' ';
  if (note.Label == LabelKind::Named) {  // a name of any length goes in a piece of its own
    Append(out, text, p);
    AppendLabelColumn(out, address, note.Label, named);
    p = text;
  } else if (note.Label == LabelKind::Address) {
    *p++ = 'L';
    p = PutHexWord(p, address);
    *p++ = ':';
    *p++ = ' ';
  } else {
    std::memset(p, ' ', 7);
    p += 7;
  }
  Append(out, text, PutAsm(p, note, !operandName.empty()));
  out += operandName;
}

std::string ListingLine(std::uint16_t address, const CellNote& note, std::string_view named,
                        std::string_view operandName) {
  std::string line;
  AppendListingLine(line, address, ' ', note, named, operandName);
  return line;
}

namespace {

bool Listed(const ByteData& cell) { return cell.Kind == CellInstruction || cell.Kind == CellData; }

// The length of a listed cell as the trace saw it. Taken from the recorded bytes, not from Value: a
// reset refills RAM, and code traced there keeps its listing.
unsigned ListedLength(const CellNote& note) {
  return note.Form == TextForm::Instruction ? OpcodeTable[note.Bytes[0]].Length : 1u;
}

// The target a jump or call names in its text ("jmp L0024"), if it names one.
std::optional<std::uint16_t> NamedTarget(const ByteData& cell, const CellNote& note) {
  if (cell.Kind != CellInstruction || note.Form != TextForm::Instruction) return std::nullopt;
  const OpcodeDescrRecT& row = OpcodeTable[note.Bytes[0]];
  if (row.Length != 3 || row.Operand != OperandKind::Address) return std::nullopt;
  return MakeWord(note.Bytes[1], note.Bytes[2]);
}

// An instruction that runs across FFFFh: an assembler source cannot write it as one, since the
// assembler refuses to wrap past the end of memory. Its bytes go out as data (after the label
// column), the instruction as a comment, and the bytes past FFFFh at 0000h.
void AppendWrappedInstruction(std::string& out, std::uint32_t address, const CellNote& note,
                              std::string_view operandName) {
  std::string top = ".defb ";
  std::string wrapped = "       .org 00000h\r\n       .defb ";
  char text[kLineBuffer];
  for (unsigned i = 0; i < ListedLength(note); ++i) {
    std::string& line = address + i < kMemorySize ? top : wrapped;
    if (line.back() != ' ') line += ",";
    line += '0';
    Append(line, text, PutHexByte(text, note.Bytes[i]));
    line += 'h';
  }
  out += top;
  out += "  ; ";
  AppendAsmText(out, note, operandName);
  out += "\r\n";
  out += wrapped;
  out += "\r\n";
}

std::string FramedLine(std::string_view text) {
  std::string line = "; ** " + std::string(text);
  line.resize(38, ' ');
  return line + " **";
}

}  // namespace

std::string ListingFileText(const MemoryImage& memory, const CellTexts& texts) {
  const std::string frame = "; " + std::string(39, '*');
  std::string out = frame + "\r\n" + FramedLine("Deasemblacja kodu procesora i8085") + "\r\n" +
                    FramedLine("przez program emulatora I8085") + "\r\n" + FramedLine("Licencja: MIT") + "\r\n" +
                    frame + "\r\n";
  auto labelColumn = [&out, &texts](std::uint16_t address) {
    AppendLabelColumn(out, address, texts.Note(address).Label, texts.NamedLabel(address));
  };
  // A run of listed cells gets an origin line. Besides an empty cell, a listed cell that does not
  // follow the previous one (an overlapping stream left operand bytes behind) starts a new run, so
  // the source assembles back to the loaded bytes.
  bool pending = true;
  std::uint32_t expected = 0;
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const ByteData& cell = memory[a];
    const auto address = static_cast<std::uint16_t>(a);
    if (Listed(cell)) {
      if (pending || a != expected) {
        char text[kLineBuffer];
        char* p = PutText(text, "       .org 0");
        Append(out, text, PutText(PutHexWord(p, address), "h\r\n"));
        pending = false;
      }
      const CellNote& note = texts.Note(address);
      expected = a + ListedLength(note);
      labelColumn(address);
      if (expected > kMemorySize) {
        AppendWrappedInstruction(out, a, note, texts.OperandName(note));
      } else {
        AppendAsmText(out, note, texts.OperandName(note));
        out += "\r\n";
      }
    } else if (cell.Kind == CellEmpty) {
      pending = true;
    }
  }
  // Labels of cells without a line (a target inside an instruction or on an unloaded address) are
  // defined, so every label the source uses exists.
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const auto address = static_cast<std::uint16_t>(a);
    if (!Listed(memory[a]) && texts.Note(address).Label != LabelKind::None) {
      labelColumn(address);
      char text[kLineBuffer];
      char* p = PutText(text, ".equ 0");
      Append(out, text, PutText(PutHexWord(p, address), "h\r\n"));
    }
  }
  // A jump traced before an interrupt vector names its target "L" + address (or the source's name
  // for it); the vector's own trace then renames the cell (TRAP, RST5_5, ...). The name the jump
  // uses is defined too.
  std::vector<bool> renamed(kMemorySize, false);
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const auto address = static_cast<std::uint16_t>(a);
    const auto target = NamedTarget(memory[a], texts.Note(address));
    if (!target) continue;
    const CellNote& note = texts.Note(*target);
    const std::string_view sourceName = texts.SourceName(*target);
    if (sourceName.empty() ? note.Label != LabelKind::Address
                           : note.Label != LabelKind::Named || texts.NamedLabel(*target) != sourceName) {
      renamed[*target] = true;
    }
  }
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    if (renamed[a]) {
      const auto address = static_cast<std::uint16_t>(a);
      char text[kLineBuffer];
      char* p = text;
      if (const std::string_view sourceName = texts.SourceName(address); sourceName.empty()) {
        *p++ = 'L';
        p = PutHexWord(p, address);
      } else {
        out += sourceName;
      }
      p = PutText(p, ": .equ 0");
      Append(out, text, PutText(PutHexWord(p, address), "h\r\n"));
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
