#include "asm/assembler.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "asm/expression.h"
#include "asm/instruction_set.h"
#include "asm/source_text.h"
#include "text/lines.h"
#include "text/number_text.h"

namespace i8085 {

std::string AssemblyError::Message() const { return File + ":" + std::to_string(Line) + ": " + Text; }

namespace assembler {
namespace {

enum class Operation { None, Instruction, Org, Db, Dw, Ds, Equ, End, Unknown };

Operation OperationOf(std::string_view word) {
  if (word.empty()) return Operation::None;
  static const std::map<std::string, Operation, std::less<>> kDirectives = {
      {"org", Operation::Org},   {".org", Operation::Org},   {"db", Operation::Db},     {".db", Operation::Db},
      {"defb", Operation::Db},   {".defb", Operation::Db},   {"dw", Operation::Dw},     {".dw", Operation::Dw},
      {"defw", Operation::Dw},   {".defw", Operation::Dw},   {"ds", Operation::Ds},     {".ds", Operation::Ds},
      {"defs", Operation::Ds},   {".defs", Operation::Ds},   {"equ", Operation::Equ},   {".equ", Operation::Equ},
      {"end", Operation::End},   {".end", Operation::End},
  };
  const std::string lower = LowerCase(word);
  if (const auto it = kDirectives.find(lower); it != kDirectives.end()) return it->second;
  return FindMnemonic(lower) != nullptr ? Operation::Instruction : Operation::Unknown;
}

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

constexpr std::int64_t kByteMin = -128, kByteMax = 255;
constexpr std::int64_t kWordMin = -32768, kWordMax = 65535;

struct Symbol {
  int Line = 0;  // of the definition
  std::optional<std::int64_t> Value;
};

struct Statement {
  int Line = 0;
  std::string_view Text;
  SourceStatement Parsed;
  Operation Op = Operation::None;
  std::uint16_t Address = 0;  // of the first byte, fixed by pass one
  // org and ds need their value in pass one; the label that kept it unknown there
  std::string UnknownInPassOne;
};

class Assembler {
 public:
  Assembler(std::string_view source, std::string_view fileName)
      : source_(WithoutByteOrderMark(source)), fileName_(fileName) {}

  AssemblyResult Run() {
    PassOne();
    ResolvePendingEquates();
    PassTwo();
    std::stable_sort(result_.Errors.begin(), result_.Errors.end(),
                     [](const AssemblyError& a, const AssemblyError& b) { return a.Line < b.Line; });
    return std::move(result_);
  }

 private:
  // ---- errors

  void Error(int line, std::string text) {
    // Both passes look at every statement; a fault either can see is reported once.
    if (!reported_.emplace(line, text).second) return;
    result_.Errors.push_back({std::string(fileName_), line, std::move(text)});
  }

  // ---- symbols

  SymbolLookup Lookup(std::string_view name) const {
    const auto it = symbols_.find(UpperCase(name));
    if (it == symbols_.end()) return {};
    return {true, it->second.Value};
  }

  ExpressionValue Eval(std::string_view text, std::uint16_t location, bool final) const {
    ExpressionContext context;
    context.Location = location;
    context.Lookup = [this](std::string_view name) { return Lookup(name); };
    context.Final = final;
    return Evaluate(text, context);
  }

  void Define(const Statement& s, std::optional<std::int64_t> value) {
    const std::string_view name = s.Parsed.Label;
    if (IsRegisterName(name)) {
      Error(s.Line, "niepoprawna nazwa etykiety " + Quote(name) + ": to nazwa rejestru");
      return;
    }
    const auto [it, added] = symbols_.try_emplace(UpperCase(name), Symbol{s.Line, value});
    if (!added) {
      Error(s.Line, "powtórzona etykieta " + Quote(name) + " (pierwsza definicja w wierszu " +
                        std::to_string(it->second.Line) + ")");
    }
  }

  // ---- pass one: addresses and labels

  void PassOne() {
    std::uint16_t location = 0;
    int lineNumber = 0;
    for (std::string_view text : SplitLines(source_)) {
      Statement s;
      s.Line = ++lineNumber;
      s.Text = text;
      s.Parsed = ParseStatement(text);
      s.Op = OperationOf(s.Parsed.Operation);
      s.Address = location;
      if (s.Parsed.Error) {
        Error(s.Line, *s.Parsed.Error);
        s.Op = Operation::None;
        s.Parsed.Label = {};
      }

      std::uint32_t size = 0;
      switch (s.Op) {
        case Operation::Org:
          if (const auto value = PassOneValue(s, location, kWordMin, kWordMax)) {
            location = static_cast<std::uint16_t>(*value);
            s.Address = location;
          }
          break;
        case Operation::Ds:
          if (const auto value = PassOneValue(s, location, 0, kWordMax)) size = static_cast<std::uint32_t>(*value);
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
        if (s.Op == Operation::Equ) {
          std::optional<std::int64_t> value;
          if (s.Parsed.Operands.size() == 1) value = Eval(s.Parsed.Operands[0], location, false).Value;
          Define(s, value);
        } else {
          Define(s, s.Address);
        }
      } else if (s.Op == Operation::Equ) {
        Error(s.Line, "brak nazwy przed dyrektywą " + Quote(s.Parsed.Operation));
      }

      location = static_cast<std::uint16_t>(location + size);
      const bool end = s.Op == Operation::End;
      statements_.push_back(std::move(s));
      if (end) break;  // the rest of the file is not read
    }
  }

  // The value of an org or ds operand, which must be known in pass one since the addresses of
  // everything after it depend on it.
  std::optional<std::int64_t> PassOneValue(Statement& s, std::uint16_t location, std::int64_t min, std::int64_t max) {
    if (!OperandCount(s, 1)) return std::nullopt;
    const ExpressionValue value = Eval(s.Parsed.Operands[0], location, false);
    if (value.Error) {
      Error(s.Line, *value.Error);
      return std::nullopt;
    }
    if (!value.Value) {
      s.UnknownInPassOne = value.Unknown;
      return std::nullopt;
    }
    if (*value.Value < min || *value.Value > max) {
      Error(s.Line, "wartość " + std::to_string(*value.Value) + " poza zakresem " +
                        (min < 0 ? std::string("słowa") : "0.." + std::to_string(max)));
      return std::nullopt;
    }
    return value.Value;
  }

  // An equate may name a label defined further down; it gets its value once that one has one.
  void ResolvePendingEquates() {
    for (bool progress = true; progress;) {
      progress = false;
      for (const Statement& s : statements_) {
        if (s.Op != Operation::Equ || s.Parsed.Operands.size() != 1 || s.Parsed.Label.empty()) continue;
        Symbol& symbol = symbols_.at(UpperCase(s.Parsed.Label));
        if (symbol.Value || symbol.Line != s.Line) continue;
        if (const auto value = Eval(s.Parsed.Operands[0], s.Address, false).Value) {
          symbol.Value = value;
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
        Error(s.Line, "brak argumentu " + what);
        return false;
      }
    }
    if (operands.size() < count) {
      Error(s.Line, "brak argumentu " + what);
      return false;
    }
    if (operands.size() > count) {
      Error(s.Line, "nadmiarowy argument " + Quote(operands[count]) + " " + what);
      return false;
    }
    return true;
  }

  // The value of an operand in pass two; errors are reported and give nothing.
  std::optional<std::int64_t> Value(const Statement& s, std::string_view text, std::int64_t min, std::int64_t max,
                                    const char* rangeName) {
    const ExpressionValue value = Eval(text, s.Address, true);
    if (value.Error) {
      Error(s.Line, *value.Error);
      return std::nullopt;
    }
    if (*value.Value < min || *value.Value > max) {
      Error(s.Line, "wartość " + std::to_string(*value.Value) + " poza zakresem " + rangeName);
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
        const ExpressionValue value = Eval(operands[i], s.Address, true);
        if (value.Error) {
          Error(s.Line, *value.Error);
          return {};
        }
        for (const auto* form : forms) {
          if (form->Fixed[i] == std::to_string(*value.Value)) matching.push_back(form);
        }
        if (matching.empty()) {
          Error(s.Line, "numer " + std::to_string(*value.Value) + " poza zakresem 0..7 instrukcji " +
                            Quote(mnemonic.Name));
          return {};
        }
      } else {
        const std::string reg = LowerCase(operands[i]);
        for (const auto* form : forms) {
          if (form->Fixed[i] == reg) matching.push_back(form);
        }
        if (matching.empty()) {
          Error(s.Line, "niepoprawny argument " + Quote(operands[i]) + " instrukcji " + Quote(mnemonic.Name));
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
      Error(s.Line, "brak argumentu dyrektywy " + Quote(LowerCase(s.Parsed.Operation)));
      return bytes;
    }
    for (std::string_view item : s.Parsed.Operands) {
      if (item.empty()) {
        Error(s.Line, "brak argumentu dyrektywy " + Quote(LowerCase(s.Parsed.Operation)));
        continue;
      }
      if (s.Op == Operation::Db) {
        if (const auto text = QuotedText(item); text && text->size() != 1) {
          if (text->empty()) Error(s.Line, "pusty napis");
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
    const ExpressionValue value = Eval(s.Parsed.Operands[0], s.Address, true);
    if (value.Error) {
      Error(s.Line, *value.Error);
    } else {
      Error(s.Line, "argument dyrektywy " + Quote(LowerCase(s.Parsed.Operation)) + " używa etykiety " +
                        Quote(s.UnknownInPassOne) + " zdefiniowanej dopiero dalej");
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
          if (OperandCount(s, 1) && !s.Parsed.Label.empty()) {
            const Symbol& symbol = symbols_.at(UpperCase(s.Parsed.Label));
            if (symbol.Line == s.Line) {
              equValue = symbol.Value;
              // Still unknown once every label has its value: the final evaluation names the cause.
              if (!equValue) {
                if (const auto value = Eval(s.Parsed.Operands[0], s.Address, true); value.Error) {
                  Error(s.Line, *value.Error);
                }
              }
            }
          }
          break;
        case Operation::End:
          if (!s.Parsed.Operands.empty()) OperandCount(s, 0);
          break;
        case Operation::Unknown:
          Error(s.Line, (s.Parsed.Operation.front() == '.' ? "nieznana dyrektywa " : "nieznana mnemonika ") +
                            Quote(s.Parsed.Operation));
          break;
        case Operation::None:
          break;
      }

      bool overlapReported = false;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto address = static_cast<std::uint16_t>(s.Address + i);
        if (owner[address] != 0 && !overlapReported) {
          Error(s.Line, "adres " + HexWordText(address) + "h zajęty już przez wiersz " + std::to_string(owner[address]));
          overlapReported = true;
        }
        owner[address] = s.Line;
        result_.Bytes.push_back({address, bytes[i]});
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
    if (s.Op == Operation::Equ) {
      const std::string value = equValue ? "=" + HexWordText(static_cast<std::uint16_t>(*equValue)) : "";
      result_.Listing.push_back(line("    ", value, s.Text));
    } else {
      result_.Listing.push_back(line(hasAddress ? HexWordText(s.Address) : "    ", code(0), s.Text));
    }
    for (std::size_t from = kBytesPerLine; from < bytes.size(); from += kBytesPerLine) {
      result_.Listing.push_back(line(HexWordText(static_cast<std::uint16_t>(s.Address + from)), code(from), {}));
    }
  }

  std::string_view source_;
  std::string_view fileName_;
  std::vector<Statement> statements_;
  std::map<std::string, Symbol> symbols_;  // by upper-case name: labels ignore letter case
  std::set<std::pair<int, std::string>> reported_;
  AssemblyResult result_;
};

}  // namespace
}  // namespace assembler

AssemblyResult Assemble(std::string_view source, std::string_view fileName) {
  return assembler::Assembler(source, fileName).Run();
}

std::string IntelHex(const std::vector<PlacedByte>& bytes) {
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
  return out + ":00000001FF\r\n";
}

}  // namespace i8085
