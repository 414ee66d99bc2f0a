#include "asm/assembler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "asm/expression.h"
#include "asm/instruction_set.h"
#include "asm/source_text.h"
#include "text/lines.h"
#include "text/number_text.h"
#include "text/source_file_text.h"
#include "text/utf8.h"

namespace i8085 {

std::string AssemblyError::Message() const {
  return File + (Line == 0 ? "" : ":" + std::to_string(Line)) + ": " + Text;
}

std::string AssemblyResult::SourceReference(int line) const {
  if (line < 1 || static_cast<std::size_t>(line) > SourceLines.size()) return {};
  const std::string_view text = assembler::Trim(SourceLines[static_cast<std::size_t>(line) - 1]);
  return File + ":" + std::to_string(line) + ": " + std::string(text);
}

namespace assembler {
namespace {

enum class Operation { None, Instruction, Org, Db, Dw, Ds, Equ, Set, End, Unknown };

const std::map<std::string, Operation, std::less<>>& Directives() {
  static const std::map<std::string, Operation, std::less<>> kDirectives = {
      {"org", Operation::Org},   {".org", Operation::Org},   {"db", Operation::Db},     {".db", Operation::Db},
      {"defb", Operation::Db},   {".defb", Operation::Db},   {"dw", Operation::Dw},     {".dw", Operation::Dw},
      {"defw", Operation::Dw},   {".defw", Operation::Dw},   {"ds", Operation::Ds},     {".ds", Operation::Ds},
      {"defs", Operation::Ds},   {".defs", Operation::Ds},   {"equ", Operation::Equ},   {".equ", Operation::Equ},
      {"set", Operation::Set},   {".set", Operation::Set},   {"end", Operation::End},   {".end", Operation::End},
  };
  return kDirectives;
}

Operation OperationOf(std::string_view word) {
  if (word.empty()) return Operation::None;
  const std::string lower = LowerCase(word);
  if (const auto it = Directives().find(lower); it != Directives().end()) return it->second;
  return FindMnemonic(lower) != nullptr ? Operation::Instruction : Operation::Unknown;
}

constexpr std::int64_t kByteMin = -128, kByteMax = 255;
constexpr std::int64_t kWordMin = -32768, kWordMax = 65535;
constexpr std::int64_t kMemoryEnd = 0x10000;  // the first address past memory

bool DefinesConstant(Operation op) { return op == Operation::Equ || op == Operation::Set; }

struct Symbol {
  std::string Name;  // as first written
  int Line = 0;      // of the first definition
  SymbolKind Kind = SymbolKind::Label;
  bool Redefinable = false;  // defined by set
  std::optional<std::int64_t> Value;  // of a label or an equ
  // Every set of a redefinable symbol, in line order; a use sees the last one above it.
  struct Setting {
    int Line = 0;
    std::optional<std::int64_t> Value;
  };
  std::vector<Setting> Settings;
};

struct Statement {
  int Line = 0;
  std::string_view Text;
  SourceStatement Parsed;
  Operation Op = Operation::None;
  std::int64_t Address = 0;  // of the first byte, fixed by pass one; past FFFFh only after an error
  // org and ds need their value in pass one; the label that kept it unknown there, as written
  std::string_view UnknownInPassOne;
};

class Assembler {
 public:
  Assembler(std::string_view source, std::string_view fileName)
      : source_(WithoutByteOrderMark(source)), fileName_(fileName) {}

  AssemblyResult Run() {
    result_.File = fileName_;
    // A binary file or another encoding: every message about it would quote bytes no screen can
    // show, so the one message is where the text stops being UTF-8, as an editor refuses it.
    if (const auto line = FirstLineNotUtf8(source_)) {
      result_.Errors.push_back({std::string(fileName_), 0, NotUtf8Reason(*line)});
      return std::move(result_);
    }
    for (std::string_view line : SplitLines(source_)) result_.SourceLines.emplace_back(line);
    PassOne();
    ResolvePendingEquates();
    PassTwo();
    CollectSymbols();
    WarnAboutStart();
    std::stable_sort(result_.Errors.begin(), result_.Errors.end(),
                     [](const AssemblyError& a, const AssemblyError& b) { return a.Line < b.Line; });
    return std::move(result_);
  }

 private:
  // ---- errors

  // `at` is the part of the line at fault, a view into the line's text.
  void Error(int line, std::string text, std::string_view at) {
    // Both passes look at every statement; a fault either can see is reported once.
    if (!reported_.emplace(line, text).second) return;
    result_.Errors.push_back(Placed({std::string(fileName_), line, std::move(text)}, at));
  }

  // An error of an expression: at the piece it names, or at the whole operand.
  void Error(const Statement& s, const ExpressionValue& value, std::string_view operand) {
    Error(s.Line, *value.Error, value.At.empty() ? Trim(operand) : value.At);
  }

  // The error with the column and length of `at`, a piece of the error's line. Columns count
  // characters, not bytes: the editor that underlines them shows characters.
  AssemblyError Placed(AssemblyError error, std::string_view at) const {
    if (error.Line < 1 || static_cast<std::size_t>(error.Line) > result_.SourceLines.size()) return error;
    const std::string_view line = result_.SourceLines[static_cast<std::size_t>(error.Line) - 1];
    const auto offset = reinterpret_cast<std::uintptr_t>(at.data()) - reinterpret_cast<std::uintptr_t>(line.data());
    if (at.empty() || offset > line.size() || at.size() > line.size() - offset) return error;
    error.Column = static_cast<int>(CharCount(line.substr(0, offset))) + 1;
    error.Length = static_cast<int>(CharCount(at));
    return error;
  }

  // ---- symbols

  // The value of a name as a statement on `line` sees it: a redefinable one has the value of its
  // last set on an earlier line.
  SymbolLookup Lookup(std::string_view name, int line) const {
    const auto it = symbols_.find(UpperCase(name));
    if (it == symbols_.end()) return {};
    const Symbol& symbol = it->second;
    if (!symbol.Redefinable) return {true, symbol.Value, std::nullopt};
    const auto after = std::lower_bound(symbol.Settings.begin(), symbol.Settings.end(), line,
                                        [](const Symbol::Setting& s, int l) { return s.Line < l; });
    if (after == symbol.Settings.begin()) {
      return {true, std::nullopt,
              "symbol " + Quote(name) + " nie ma tu jeszcze wartości (pierwsze 'set' w wierszu " +
                  std::to_string(symbol.Settings.front().Line) + ")"};
    }
    return {true, std::prev(after)->Value, std::nullopt};
  }

  ExpressionValue Eval(std::string_view text, const Statement& s, bool final) const {
    ExpressionContext context;
    context.Location = s.Address;
    context.Lookup = [this, line = s.Line](std::string_view name) { return Lookup(name, line); };
    context.Final = final;
    return Evaluate(text, context);
  }

  void Define(const Statement& s, std::optional<std::int64_t> value) {
    const std::string_view name = s.Parsed.Label;
    if (IsRegisterName(name)) {
      Error(s.Line, "niepoprawna nazwa etykiety " + Quote(name) + ": to nazwa rejestru", name);
      return;
    }
    if (IsOperatorName(name)) {
      Error(s.Line, "niepoprawna nazwa etykiety " + Quote(name) + ": to nazwa operatora", name);
      return;
    }
    const bool redefinable = s.Op == Operation::Set;
    Symbol fresh;
    fresh.Name = name;
    fresh.Line = s.Line;
    fresh.Kind = DefinesConstant(s.Op) ? SymbolKind::Constant : SymbolKind::Label;
    fresh.Redefinable = redefinable;
    if (!redefinable) fresh.Value = value;
    const auto [it, added] = symbols_.try_emplace(UpperCase(name), std::move(fresh));
    Symbol& symbol = it->second;
    if (added || (redefinable && symbol.Redefinable)) {
      if (redefinable) symbol.Settings.push_back({s.Line, value});
      return;
    }
    const std::string first = std::to_string(symbol.Line);
    if (redefinable) {
      Error(s.Line, "symbolu " + Quote(name) + " z wiersza " + first + " nie można zmienić dyrektywą 'set'", name);
    } else if (symbol.Redefinable) {
      Error(s.Line,
            "powtórzona etykieta " + Quote(name) + " (pierwsza definicja dyrektywą 'set' w wierszu " + first + ")",
            name);
    } else {
      Error(s.Line, "powtórzona etykieta " + Quote(name) + " (pierwsza definicja w wierszu " + first + ")", name);
    }
  }

  // Where the value a constant statement defines is kept: the equ's symbol, or the set's own
  // setting; nullptr when the statement defined nothing (its name was taken).
  std::optional<std::int64_t>* DefinedValue(const Statement& s) {
    if (!DefinesConstant(s.Op) || s.Parsed.Label.empty()) return nullptr;
    const auto it = symbols_.find(UpperCase(s.Parsed.Label));
    if (it == symbols_.end()) return nullptr;
    Symbol& symbol = it->second;
    if (s.Op == Operation::Equ) return symbol.Redefinable || symbol.Line != s.Line ? nullptr : &symbol.Value;
    if (!symbol.Redefinable) return nullptr;
    for (auto& setting : symbol.Settings) {
      if (setting.Line == s.Line) return &setting.Value;
    }
    return nullptr;
  }

  // ---- pass one: addresses and labels

  void PassOne() {
    std::int64_t location = 0;
    int lineNumber = 0;
    for (const std::string& text : result_.SourceLines) {
      Statement s;
      s.Line = ++lineNumber;
      s.Text = text;
      s.Parsed = ParseStatement(text);
      s.Op = OperationOf(s.Parsed.Operation);
      s.Address = location;
      if (s.Parsed.Error) {
        Error(s.Line, *s.Parsed.Error, s.Parsed.ErrorAt);
        s.Op = Operation::None;
        s.Parsed.Label = {};
      }

      std::uint32_t size = 0;
      switch (s.Op) {
        case Operation::Org:
          if (const auto value = PassOneValue(s, kWordMin, kWordMax)) {
            location = static_cast<std::uint16_t>(*value);
            s.Address = location;
          }
          break;
        case Operation::Ds:
          if (const auto value = PassOneValue(s, 0, kWordMax)) size = static_cast<std::uint32_t>(*value);
          break;
        case Operation::Instruction:
          size = FindMnemonic(s.Parsed.Operation)->Length;
          break;
        case Operation::Db:
          for (std::string_view item : s.Parsed.Operands) {
            const auto text = QuotedText(item);
            size += text ? static_cast<std::uint32_t>(std::max<std::size_t>(text->size(), 1)) : 1;
          }
          break;
        case Operation::Dw:
          size = 2 * static_cast<std::uint32_t>(s.Parsed.Operands.size());
          break;
        default:
          break;
      }

      if (!s.Parsed.Label.empty()) {
        if (DefinesConstant(s.Op)) {
          std::optional<std::int64_t> value;
          if (s.Parsed.Operands.size() == 1) value = Eval(s.Parsed.Operands[0], s, false).Value;
          Define(s, value);
        } else {
          Define(s, s.Address);
        }
      } else if (DefinesConstant(s.Op)) {
        Error(s.Line, "brak nazwy przed dyrektywą " + Quote(s.Parsed.Operation), s.Parsed.Operation);
      }

      // Memory ends at FFFFh; bytes past it would wrap silently onto 0000h. The line that crosses
      // the end is reported; the lines after it follow from the same cause.
      if (size > 0 && s.Address + size > kMemoryEnd && s.Address <= kMemoryEnd) {
        Error(s.Line, "wyjście poza koniec pamięci (FFFFh)", s.Parsed.Operation);
      }
      location = s.Address + size;
      const bool end = s.Op == Operation::End;
      statements_.push_back(std::move(s));
      if (end) break;  // the rest of the file is not read
    }
  }

  // The value of an org or ds operand, which must be known in pass one since the addresses of
  // everything after it depend on it.
  std::optional<std::int64_t> PassOneValue(Statement& s, std::int64_t min, std::int64_t max) {
    if (!OperandCount(s, 1)) return std::nullopt;
    const std::string_view operand = s.Parsed.Operands[0];
    const ExpressionValue value = Eval(operand, s, false);
    if (value.Error) {
      Error(s, value, operand);
      return std::nullopt;
    }
    if (!value.Value) {
      s.UnknownInPassOne = value.At;
      return std::nullopt;
    }
    if (*value.Value < min || *value.Value > max) {
      Error(s.Line,
            "wartość " + std::to_string(*value.Value) + " poza zakresem " +
                (min < 0 ? std::string("słowa") : "0.." + std::to_string(max)),
            operand);
      return std::nullopt;
    }
    return value.Value;
  }

  // An equ or set may name a label defined further down; it gets its value once that one has one.
  void ResolvePendingEquates() {
    for (bool progress = true; progress;) {
      progress = false;
      for (const Statement& s : statements_) {
        if (s.Parsed.Operands.size() != 1) continue;
        std::optional<std::int64_t>* slot = DefinedValue(s);
        if (slot == nullptr || *slot) continue;
        if (const auto value = Eval(s.Parsed.Operands[0], s, false).Value) {
          *slot = value;
          progress = true;
        }
      }
    }
  }

  // ---- operands

  bool OperandCount(const Statement& s, std::size_t count) {
    const auto& operands = s.Parsed.Operands;
    const std::string what = (s.Op == Operation::Instruction ? "instrukcji " : "dyrektywy ") +
                             Quote(LowerCase(s.Parsed.Operation));
    for (std::size_t i = 0; i < std::min(count, operands.size()); ++i) {
      if (operands[i].empty()) {
        Error(s.Line, "brak argumentu " + what, s.Parsed.Operation);
        return false;
      }
    }
    if (operands.size() < count) {
      Error(s.Line, "brak argumentu " + what, s.Parsed.Operation);
      return false;
    }
    if (operands.size() > count) {
      Error(s.Line, "nadmiarowy argument " + Quote(operands[count]) + " " + what, operands[count]);
      return false;
    }
    return true;
  }

  // The value of an operand in pass two; errors are reported and give nothing.
  std::optional<std::int64_t> Value(const Statement& s, std::string_view text, std::int64_t min, std::int64_t max,
                                    const char* rangeName) {
    const ExpressionValue value = Eval(text, s, true);
    if (value.Error) {
      Error(s, value, text);
      return std::nullopt;
    }
    // A byte may also be written as a word whose high byte is FFh, as "not 80h" gives FF7Fh.
    const bool byteAsWord = max == kByteMax && *value.Value >= 0xFF00 && *value.Value <= 0xFFFF;
    if ((*value.Value < min || *value.Value > max) && !byteAsWord) {
      Error(s.Line, "wartość " + std::to_string(*value.Value) + " poza zakresem " + rangeName, text);
      return std::nullopt;
    }
    return value.Value;
  }

  // ---- pass two: bytes and listing

  void PushWord(std::vector<std::uint8_t>& bytes, std::optional<std::int64_t> value) {
    const auto word = static_cast<std::uint16_t>(value.value_or(0));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }

  std::vector<std::uint8_t> EncodeInstruction(const Statement& s) {
    const Mnemonic& mnemonic = *FindMnemonic(s.Parsed.Operation);
    std::vector<std::uint8_t> bytes;
    if (!OperandCount(s, mnemonic.Arity)) return bytes;

    const auto& operands = s.Parsed.Operands;
    std::vector<const InstructionForm*> forms;
    for (const auto& form : mnemonic.Forms) forms.push_back(&form);
    const std::size_t fixedCount = mnemonic.Forms.front().Fixed.size();
    for (std::size_t i = 0; i < fixedCount; ++i) {
      std::vector<const InstructionForm*> matching;
      const bool numbered = forms.front()->Fixed[i].front() >= '0' && forms.front()->Fixed[i].front() <= '9';
      if (numbered) {
        // rst n: the number may be any expression
        const ExpressionValue value = Eval(operands[i], s, true);
        if (value.Error) {
          Error(s, value, operands[i]);
          return {};
        }
        for (const auto* form : forms) {
          if (form->Fixed[i] == std::to_string(*value.Value)) matching.push_back(form);
        }
        if (matching.empty()) {
          Error(s.Line, "numer " + std::to_string(*value.Value) + " poza zakresem 0..7 instrukcji " +
                            Quote(mnemonic.Name), operands[i]);
          return {};
        }
      } else {
        const std::string reg = LowerCase(operands[i]);
        for (const auto* form : forms) {
          if (form->Fixed[i] == reg) matching.push_back(form);
        }
        if (matching.empty()) {
          Error(s.Line, "niepoprawny argument " + Quote(operands[i]) + " instrukcji " + Quote(mnemonic.Name),
                operands[i]);
          return {};
        }
      }
      forms = std::move(matching);
    }

    const InstructionForm& form = *forms.front();
    bytes.push_back(form.Opcode);
    switch (form.Operand) {
      case OperandKind::None:
        break;
      case OperandKind::Byte:
        if (const auto value = Value(s, operands[fixedCount], kByteMin, kByteMax, "bajtu")) {
          bytes.push_back(static_cast<std::uint8_t>(*value & 0xFF));
        }
        break;
      case OperandKind::Word:
      case OperandKind::Address:
        if (const auto value = Value(s, operands[fixedCount], kWordMin, kWordMax, "słowa")) PushWord(bytes, value);
        break;
    }
    return bytes;
  }

  std::vector<std::uint8_t> EncodeData(const Statement& s) {
    std::vector<std::uint8_t> bytes;
    if (s.Parsed.Operands.empty()) {
      Error(s.Line, "brak argumentu dyrektywy " + Quote(LowerCase(s.Parsed.Operation)), s.Parsed.Operation);
      return bytes;
    }
    for (std::string_view item : s.Parsed.Operands) {
      if (item.empty()) {
        Error(s.Line, "brak argumentu dyrektywy " + Quote(LowerCase(s.Parsed.Operation)), s.Parsed.Operation);
        continue;
      }
      if (s.Op == Operation::Db) {
        if (const auto text = QuotedText(item); text && text->size() != 1) {
          if (text->empty()) Error(s.Line, "pusty napis", item);
          bytes.insert(bytes.end(), text->begin(), text->end());
          continue;
        }
        const auto value = Value(s, item, kByteMin, kByteMax, "bajtu");
        bytes.push_back(static_cast<std::uint8_t>(value.value_or(0) & 0xFF));
      } else {
        PushWord(bytes, Value(s, item, kWordMin, kWordMax, "słowa"));
      }
    }
    return bytes;
  }

  // Reports an org or ds operand whose value pass one did not know.
  void ReportUnknownInPassOne(const Statement& s) {
    if (s.UnknownInPassOne.empty()) return;
    const ExpressionValue value = Eval(s.Parsed.Operands[0], s, true);
    if (value.Error) {
      Error(s, value, s.Parsed.Operands[0]);
    } else {
      Error(s.Line,
            "argument dyrektywy " + Quote(LowerCase(s.Parsed.Operation)) + " używa etykiety " +
                Quote(s.UnknownInPassOne) + " zdefiniowanej dopiero dalej",
            s.UnknownInPassOne);
    }
  }

  void PassTwo() {
    std::vector<int> owner(65536, 0);  // the line that placed each address
    for (const Statement& s : statements_) {
      std::vector<std::uint8_t> bytes;
      std::optional<std::int64_t> equValue;
      switch (s.Op) {
        case Operation::Instruction:
          bytes = EncodeInstruction(s);
          break;
        case Operation::Db:
        case Operation::Dw:
          bytes = EncodeData(s);
          break;
        case Operation::Org:
        case Operation::Ds:
          ReportUnknownInPassOne(s);
          break;
        case Operation::Equ:
        case Operation::Set:
          if (const auto* slot = DefinedValue(s); slot != nullptr && OperandCount(s, 1)) {
            equValue = *slot;
            // Still unknown once every label has its value: the final evaluation names the cause.
            if (!equValue) {
              if (const auto value = Eval(s.Parsed.Operands[0], s, true); value.Error) {
                Error(s, value, s.Parsed.Operands[0]);
              }
            }
          }
          break;
        case Operation::End:
          if (!s.Parsed.Operands.empty() && OperandCount(s, 1)) {
            if (const auto start = Value(s, s.Parsed.Operands[0], kWordMin, kWordMax, "słowa")) {
              result_.StartAddress = static_cast<std::uint16_t>(*start);
              startLine_ = s.Line;
              startText_ = s.Parsed.Operands[0];
            }
          }
          break;
        case Operation::Unknown:
          Error(s.Line,
                (s.Parsed.Operation.front() == '.' ? "nieznana dyrektywa " : "nieznana mnemonika ") +
                    Quote(s.Parsed.Operation) + (LooksLikeLabel(s) ? " (etykieta bez dwukropka?)" : ""),
                s.Parsed.Operation);
          break;
        case Operation::None:
          break;
      }

      bool overlapReported = false;
      for (std::size_t i = 0; i < bytes.size() && s.Address + static_cast<std::int64_t>(i) < kMemoryEnd; ++i) {
        const auto address = static_cast<std::uint16_t>(s.Address + static_cast<std::int64_t>(i));
        if (owner[address] != 0 && !overlapReported) {
          Error(s.Line, "adres " + HexWordText(address) + "h zajęty już przez wiersz " + std::to_string(owner[address]),
                s.Parsed.Operation);
          overlapReported = true;
        }
        owner[address] = s.Line;
        result_.Bytes.push_back({address, bytes[i]});
        result_.ByteLines.push_back(s.Line);
      }
      AddListing(s, bytes, equValue);
    }
  }

  // "AAAA  BBBBBBBB  source": four bytes a line, further bytes on lines of their own.
  void AddListing(const Statement& s, const std::vector<std::uint8_t>& bytes, std::optional<std::int64_t> equValue) {
    constexpr std::size_t kBytesPerLine = 4;
    auto line = [](std::string address, std::string code, std::string_view text) {
      code.resize(2 * kBytesPerLine, ' ');
      std::string out = address + "  " + code + "  " + std::string(text);
      out.erase(out.find_last_not_of(" \t") + 1);
      return out;
    };
    auto code = [&bytes](std::size_t from) {
      std::string text;
      for (std::size_t i = from; i < std::min(bytes.size(), from + kBytesPerLine); ++i) text += HexByteText(bytes[i]);
      return text;
    };

    const bool hasAddress = s.Op != Operation::None || !s.Parsed.Label.empty();
    if (DefinesConstant(s.Op)) {
      const std::string value = equValue ? "=" + HexWordText(static_cast<std::uint16_t>(*equValue)) : "";
      result_.Listing.push_back(line("    ", value, s.Text));
    } else {
      result_.Listing.push_back(
          line(hasAddress ? HexWordText(static_cast<std::uint16_t>(s.Address)) : "    ", code(0), s.Text));
    }
    for (std::size_t from = kBytesPerLine; from < bytes.size(); from += kBytesPerLine) {
      result_.Listing.push_back(line(HexWordText(static_cast<std::uint16_t>(s.Address + from)), code(from), {}));
    }
  }

  // "petla dcr b": an unknown word followed by a mnemonic or a directive was meant as a label.
  static bool LooksLikeLabel(const Statement& s) {
    if (!IsName(s.Parsed.Operation) || s.Parsed.Operands.empty()) return false;
    const std::string_view first = s.Parsed.Operands.front();
    const std::string_view word = first.substr(0, first.find_first_of(" \t"));
    const Operation next = OperationOf(word);
    return next != Operation::None && next != Operation::Unknown;
  }

  // The chip starts at 0000h after a reset whatever "end" names; a start elsewhere needs a jump
  // there, and a program that has one at 0000h is told nothing.
  void WarnAboutStart() {
    if (!result_.StartAddress || *result_.StartAddress == 0) return;
    const std::uint16_t start = *result_.StartAddress;
    const std::uint8_t jump[] = {0xC3, static_cast<std::uint8_t>(start & 0xFF), static_cast<std::uint8_t>(start >> 8)};
    std::array<int, 3> atZero{-1, -1, -1};
    for (const PlacedByte& b : result_.Bytes) {
      if (b.Address < atZero.size()) atZero[b.Address] = b.Value;
    }
    if (atZero[0] == jump[0] && atZero[1] == jump[1] && atZero[2] == jump[2]) return;
    result_.Warnings.push_back(Placed({std::string(fileName_), startLine_,
                                       "adres startowy " + HexWordText(start) +
                                           "h: po resecie procesor zaczyna od 0000h, więc program potrzebuje tam "
                                           "skoku (org 0, jmp " + ShortText(startText_, 40) + ")"},
                                      startText_));
  }

  void CollectSymbols() {
    for (const auto& [key, symbol] : symbols_) {
      const std::optional<std::int64_t> value =
          symbol.Redefinable ? symbol.Settings.back().Value : symbol.Value;
      if (value) result_.Symbols.push_back({symbol.Name, *value, symbol.Kind, symbol.Line});
    }
  }

  std::string_view source_;
  std::string_view fileName_;
  std::vector<Statement> statements_;
  std::map<std::string, Symbol> symbols_;  // by upper-case name: labels ignore letter case
  std::set<std::pair<int, std::string>> reported_;
  int startLine_ = 0;  // of the "end" that named the start address
  std::string_view startText_;  // its operand
  AssemblyResult result_;
};

}  // namespace
}  // namespace assembler

namespace assembler {

bool IsDirective(std::string_view word) { return Directives().contains(LowerCase(word)); }

std::vector<std::string_view> DirectiveNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, operation] : Directives()) names.push_back(name);
  return names;
}

}  // namespace assembler

AssemblyResult Assemble(std::string_view source, std::string_view fileName) {
  return assembler::Assembler(source, fileName).Run();
}

std::string IntelHex(const std::vector<PlacedByte>& bytes, std::uint16_t startAddress) {
  std::vector<int> image(65536, -1);
  for (const PlacedByte& b : bytes) image[b.Address] = b.Value;

  std::string out;
  std::size_t address = 0;
  while (address < image.size()) {
    if (image[address] < 0) {
      ++address;
      continue;
    }
    std::vector<std::uint8_t> record;
    const auto start = static_cast<std::uint16_t>(address);
    while (address < image.size() && image[address] >= 0 && record.size() < 16) {
      record.push_back(static_cast<std::uint8_t>(image[address++]));
    }
    unsigned sum = static_cast<unsigned>(record.size()) + (start >> 8) + (start & 0xFF);
    out += ":" + HexByteText(static_cast<std::uint8_t>(record.size())) + HexWordText(start) + "00";
    for (std::uint8_t b : record) {
      out += HexByteText(b);
      sum += b;
    }
    out += HexByteText(static_cast<std::uint8_t>(0x100 - (sum & 0xFF))) + "\r\n";
  }
  const unsigned endSum = (startAddress >> 8) + (startAddress & 0xFF) + 1;
  return out + ":00" + HexWordText(startAddress) + "01" + HexByteText(static_cast<std::uint8_t>(0x100 - (endSum & 0xFF))) +
         "\r\n";
}

}  // namespace i8085
