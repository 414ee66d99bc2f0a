/*
 * Produces the help an editor shows while assembly source is being written: coloured spans of a
 * line, completion words, call tips and hover texts. StyleSourceLine runs a LineStyler, which
 * splits the line with ParseStatement and then walks its characters, recognising the label, the
 * operation and the operands by their position in the line's memory. HoverText styles the line
 * first and explains the span under the offset, so both agree on what a token is. Call tips are
 * built apart from that, from the operand forms of a mnemonic and its rows in the opcode table.
 */
#include "asm/writing_help.h"

#include <algorithm>
#include <optional>

#include "asm/expression.h"
#include "asm/instruction_set.h"
#include "asm/source_text.h"
#include "core/opcode_table.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

using namespace assembler;

// The same set of characters that Trim strips in source_text.cpp; the two should stay alike, since
// the styler uses both.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsForeign(char c) { return static_cast<unsigned char>(c) >= 0x80; }
constexpr bool IsOperatorChar(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')' || c == ',';
}

// Compares place, not text: the same word elsewhere in the line does not match.
bool SameView(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

// Whether the instruction reads a register in its operand number `index`: some form of it has a
// register name there ("mvi b," has, "rst 0" and the value operands have not).
bool ReadsRegisterAt(const Mnemonic& mnemonic, std::size_t index) {
  return std::any_of(mnemonic.Forms.begin(), mnemonic.Forms.end(), [index](const InstructionForm& form) {
    return index < form.Fixed.size() && IsRegisterName(form.Fixed[index]);
  });
}

// Styles one line and is used once. Its spans are appended from left to right and cover the line
// without gaps, which the merging in Add depends on. It keeps a reference to the caller's vector
// and views into the line, so both must outlive it.
class LineStyler {
 public:
  LineStyler(std::string_view line, std::vector<StyledSpan>& spans) : line_(line), spans_(spans) {}

  void Run() {
    const CodeExtent extent = CodeExtentOf(line_);
    const std::string_view code = line_.substr(0, extent.End);
    // Only the part before a comment or an open quote is parsed. Given the whole of "db 'abc",
    // ParseStatement would stop at the quote and return no operation, and "db" would lose its
    // colour.
    statement_ = ParseStatement(code);
    // A label with a letter outside ASCII stops the splitter at the label; the rest of the line
    // still reads as a statement of its own.
    if (statement_.Error && !statement_.Label.empty() && statement_.Operation.empty()) {
      const std::string_view label = statement_.Label;
      // The search starts behind the label, whose offset comes from the distance between the two
      // views' pointers.
      const std::size_t colon = code.find(':', static_cast<std::size_t>(label.data() + label.size() - code.data()));
      if (colon != std::string_view::npos) {
        statement_ = ParseStatement(code.substr(colon + 1));
        // The second parse began after the colon, so the label is put back for WordStyle and
        // IsLabelColon to find.
        statement_.Label = label;
      }
    }
    // Stays null for directives and unknown words, and WordStyle then colours no registers in the
    // line.
    if (!statement_.Operation.empty()) mnemonic_ = FindMnemonic(statement_.Operation);
    StyleCode(code);
    if (extent.End < line_.size()) Add(extent.End, line_.size() - extent.End,
                                       extent.OpenQuote ? SourceStyle::String : SourceStyle::Comment);
  }

 private:
  void Add(std::size_t start, std::size_t length, SourceStyle style) {
    if (length == 0) return;
    // Blanks and unread bytes in a row are one span; tokens keep a span each.
    if (style == SourceStyle::Default && !spans_.empty() && spans_.back().Style == SourceStyle::Default) {
      // Growing the last span by the length alone is right because the new piece begins where that
      // span ends.
      spans_.back().Length += length;
      return;
    }
    spans_.push_back({start, length, style});
  }

  void StyleCode(std::string_view code) {
    std::size_t i = 0;
    while (i < code.size()) {
      const char c = code[i];
      // One character is the least a step takes, so the loop moves on even over a byte that fits
      // no case.
      std::size_t n = 1;
      SourceStyle style = SourceStyle::Default;
      if (c == '\'' || c == '"') {
        // The code has no open quote, so this one closes; a doubled quote is two strings in a row.
        const std::size_t close = code.find(c, i + 1);
        n = (close == std::string_view::npos ? code.size() : close + 1) - i;
        style = SourceStyle::String;
      } else if (c == '$') {
        style = SourceStyle::Number;
      } else if (IsDigit(c)) {
        // The whole run is taken before it is judged, so "12xyz" becomes one unstyled piece and
        // not a number followed by a name.
        n = NameRunLength(code.substr(i));
        if (NumberTokenValue(code.substr(i, n))) style = SourceStyle::Number;
      } else if (IsNameStart(c) || IsForeign(c)) {
        n = NameRunLength(code.substr(i));
        style = WordStyle(code.substr(i, n));
      } else if (c == '.' && i + 1 < code.size() && IsNameStart(code[i + 1])) {
        // The dot is no name character, so it is counted separately from the run after it.
        n = 1 + NameRunLength(code.substr(i + 1));
        const std::string_view word = code.substr(i, n);
        // A dotted word is a directive only where the operation stands; among the operands it
        // stays unstyled.
        if (SameView(word, statement_.Operation) && IsDirective(word)) style = SourceStyle::Directive;
      } else if (c == ':') {
        if (IsLabelColon(code, i)) style = SourceStyle::Label;
      } else if (IsOperatorChar(c)) {
        style = SourceStyle::Operator;
      } else if (IsBlank(c)) {
        while (i + n < code.size() && IsBlank(code[i + n])) ++n;
      }
      Add(i, n, style);
      i += n;
    }
  }

  // The colon that ends "NAME:": the first thing after the name.
  bool IsLabelColon(std::string_view code, std::size_t at) const {
    const std::string_view label = statement_.Label;
    // This test must come first: an empty label may have no pointer into the line to measure from.
    if (label.empty()) return false;
    const auto labelEnd = static_cast<std::size_t>(label.data() + label.size() - code.data());
    // The first comparison keeps the subtraction from wrapping below zero for a colon that stands
    // before the label's end.
    return at >= labelEnd && Trim(code.substr(labelEnd, at - labelEnd)).empty();
  }

  // Position is asked before meaning. In "a: mov a,b" the first "a" starts where the label does
  // and is a label; the second lies in operand 0, where mov takes a register.
  SourceStyle WordStyle(std::string_view word) {
    if (!statement_.Label.empty() && word.data() == statement_.Label.data()) return SourceStyle::Label;
    if (!statement_.Operation.empty() && word.data() == statement_.Operation.data()) {
      // The operation runs up to a blank, so in "mov+1" the word "mov" is just its beginning and
      // is styled as a plain name.
      if (word.size() == statement_.Operation.size()) {
        if (mnemonic_ != nullptr) return SourceStyle::Mnemonic;
        if (IsDirective(word)) return SourceStyle::Directive;
      }
      return SourceStyle::Name;
    }
    if (IsOperatorName(word)) return SourceStyle::Operator;
    if (mnemonic_ != nullptr && IsRegisterName(word)) {
      const auto& operands = statement_.Operands;
      for (std::size_t k = 0; k < operands.size(); ++k) {
        const char* begin = operands[k].data();
        // The operand is found by address, since its view points into the same line. In "mvi c,c"
        // the second "c" lies in operand 1, a value, so it is a name and not a register.
        if (word.data() >= begin && word.data() < begin + operands[k].size()) {
          return ReadsRegisterAt(*mnemonic_, k) ? SourceStyle::Register : SourceStyle::Name;
        }
      }
    }
    return SourceStyle::Name;
  }

  std::string_view line_;
  std::vector<StyledSpan>& spans_;
  // Its views point into line_, which is what lets the tokens be matched by address.
  SourceStatement statement_;
  const Mnemonic* mnemonic_ = nullptr;
};

// ---- call tips

// "takt", "takty", "taktów" as Polish counts them.
std::string Counted(unsigned n, std::string_view one, std::string_view few, std::string_view many) {
  // Numbers ending in 2 to 4 take the "few" form except 12 to 14: 22 takty, but 12 taktów and 25
  // taktów.
  const bool isFew = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
  return std::to_string(n) + " " + std::string(n == 1 ? one : isFew ? few : many);
}

std::string FlagNamesOf(std::uint8_t flags) {
  if (flags == 0) return "bez zmian";
  static constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
      {kFlagS, "S"}, {kFlagZ, "Z"}, {kFlagUI, "UI"}, {kFlagAC, "AC"}, {kFlagP, "P"}, {kFlagV, "V"}, {kFlagCY, "CY"}};
  std::string text;
  for (const auto& [bit, name] : kNames) {
    if ((flags & bit) == 0) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text;
}

// One operand form as a textbook writes it: "mov r1,r2", "lxi rp,dana16", "jz adres".
struct TipForm {
  std::string Text;
  std::uint8_t TStates = 0, TStatesNotTaken = 0, Flags = 0;
};

std::vector<TipForm> TipForms(const Mnemonic& mnemonic) {
  // A position holds register pairs unless some form puts c, e, l or a there: lxi b/d/h/sp, and
  // ldax b/d too, are pairs; mvi b..a are single registers.
  std::vector<bool> pairs;
  // This pass must finish before any text is built, because one later form can turn a position
  // from pairs into single registers.
  for (const InstructionForm& form : mnemonic.Forms) {
    // Growing fills just the new positions with true; those already found to be single registers
    // keep their false.
    if (pairs.size() < form.Fixed.size()) pairs.resize(form.Fixed.size(), true);
    for (std::size_t k = 0; k < form.Fixed.size(); ++k) {
      const std::string_view fixed = form.Fixed[k];
      if (fixed == "c" || fixed == "e" || fixed == "l" || fixed == "a") pairs[k] = false;
    }
  }

  std::vector<TipForm> forms;
  for (const InstructionForm& form : mnemonic.Forms) {
    std::vector<std::string> operands;
    int singles = 0;
    for (std::size_t k = 0; k < form.Fixed.size(); ++k) {
      const std::string_view fixed = form.Fixed[k];
      if (fixed == "m" || fixed == "psw") {
        operands.emplace_back(fixed);
      } else if (IsDigit(fixed.front())) {
        // The digit is tested before the pair flag, which stays true for rst because its forms
        // hold none of the letters that clear it.
        operands.emplace_back("n");
      } else if (pairs[k]) {
        operands.emplace_back("rp");
      } else {
        operands.emplace_back("r");
        ++singles;
      }
    }
    // Numbers are added only when two registers need telling apart; "mov r,m" keeps its plain r.
    if (singles > 1) {  // mov r1,r2
      int number = 0;
      for (std::string& operand : operands) {
        if (operand == "r") operand += std::to_string(++number);
      }
    }
    switch (form.Operand) {
      case OperandKind::Byte: operands.emplace_back("dana8"); break;
      case OperandKind::Word: operands.emplace_back("dana16"); break;
      case OperandKind::Address: operands.emplace_back("adres"); break;
      case OperandKind::None: break;
    }
    std::string text(mnemonic.Name);
    for (std::size_t k = 0; k < operands.size(); ++k) text += (k == 0 ? " " : ",") + operands[k];
    // Opcodes that differ just in the register collapse into one form: "mvi b," and "mvi c," both
    // give "mvi r,dana8". The first of them supplies the times and flags shown for the group.
    if (std::any_of(forms.begin(), forms.end(), [&text](const TipForm& f) { return f.Text == text; })) continue;
    const OpcodeDescrRecT& row = OpcodeTable[form.Opcode];
    forms.push_back({std::move(text), row.TStates, row.TStatesNotTaken, row.ChangedFlags});
  }
  return forms;
}

// ---- hover texts

// The assembler's own hex form: a leading 0 before a letter, two digits for a byte, four for a word.
std::string HexForm(std::uint16_t value, bool word) {
  // The byte form drops the upper eight bits, so a caller must pass word as true for a value above
  // 0FFh.
  const std::string digits = word ? HexWordText(value) : HexByteText(static_cast<std::uint8_t>(value));
  return (IsDigit(digits.front()) ? "" : "0") + digits + "h";
}

// The size follows the value: 18 gives "12h = 18 = 00010010b", while 256 gets four hex and sixteen
// binary digits.
std::string NumberForms(std::uint16_t value) {
  const bool word = value > 0xFF;
  std::string binary;
  for (int bit = word ? 15 : 7; bit >= 0; --bit) binary += (value >> bit & 1) ? '1' : '0';
  return HexForm(value, word) + " = " + std::to_string(value) + " = " + binary + "b";
}

}  // namespace

void StyleSourceLine(std::string_view line, std::vector<StyledSpan>& spans) {
  // Clearing keeps the vector's memory, so a caller can pass the same one for line after line.
  spans.clear();
  LineStyler(line, spans).Run();
}

std::vector<StyledSpan> StyleSourceLine(std::string_view line) {
  std::vector<StyledSpan> spans;
  StyleSourceLine(line, spans);
  return spans;
}

std::vector<std::string> CompletionWords(std::string_view prefix, const std::vector<std::string>& labels) {
  const std::string wanted = LowerCase(prefix);
  std::vector<std::pair<std::string, std::string>> found;  // by lower case, then as given
  const auto offer = [&](std::string_view word) {
    std::string lower = LowerCase(word);
    // An empty prefix matches every word, so the full list is offered.
    if (lower.starts_with(wanted)) found.emplace_back(std::move(lower), std::string(word));
  };
  for (std::string_view name : MnemonicNames()) offer(name);
  for (std::string_view name : DirectiveNames()) offer(name);
  for (const std::string& label : labels) offer(label);
  // Words equal but for case are offered once, as first given: mnemonics and directives before labels.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  found.erase(std::unique(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              found.end());
  std::vector<std::string> words;
  words.reserve(found.size());
  for (auto& [lower, word] : found) words.push_back(std::move(word));
  return words;
}

// A word that is no mnemonic gives an empty tip. For the others TipForms returns at least one
// form, since it skips only repeats, and front() below relies on that.
std::string InstructionCallTip(std::string_view word) {
  const Mnemonic* mnemonic = FindMnemonic(word);
  if (mnemonic == nullptr) return {};
  const std::vector<TipForm> forms = TipForms(*mnemonic);
  // Flags shared by the forms are printed once at the end; if they differ, they go on the line of
  // the form they belong to.
  const bool sameFlags = std::all_of(forms.begin(), forms.end(),
                                     [&forms](const TipForm& f) { return f.Flags == forms.front().Flags; });
  std::string tip;
  for (const TipForm& form : forms) {
    tip += form.Text + ": ";
    // Two different times mark a conditional instruction. With 10 and 7 the line reads "10/7
    // taktów", the noun agreeing with the second number.
    if (form.TStates != form.TStatesNotTaken) {
      tip += std::to_string(form.TStates) + "/" + Counted(form.TStatesNotTaken, "takt", "takty", "taktów") +
             " (warunek spełniony/niespełniony)";
    } else {
      tip += Counted(form.TStates, "takt", "takty", "taktów");
    }
    if (!sameFlags) tip += ", flagi: " + FlagNamesOf(form.Flags);
    tip += '\n';
  }
  tip += "długość: " + Counted(mnemonic->Length, "bajt", "bajty", "bajtów");
  if (sameFlags) tip += "\nflagi: " + FlagNamesOf(forms.front().Flags);
  return tip;
}

std::string HoverText(std::string_view line, std::size_t offset, const std::vector<AssemblySymbol>& symbols) {
  std::vector<StyledSpan> spans;
  StyleSourceLine(line, spans);
  // The end of a span is exclusive, so an offset on the border belongs to the span on its right,
  // and one at the line's end finds nothing.
  const auto span = std::find_if(spans.begin(), spans.end(), [offset](const StyledSpan& s) {
    return offset >= s.Start && offset < s.Start + s.Length;
  });
  if (span == spans.end()) return {};
  std::string_view token = line.substr(span->Start, span->Length);
  if (span->Style == SourceStyle::Number) {
    const std::optional<std::int64_t> value = NumberTokenValue(token);
    // "$" is styled as a number too but has no fixed value, so it ends here without a text. A
    // minus sign is a token of its own, so the value cannot be negative and the upper bound is
    // enough.
    if (!value || *value > 0xFFFF) return {};
    return NumberForms(static_cast<std::uint16_t>(*value));
  }
  if (span->Style != SourceStyle::Label && span->Style != SourceStyle::Name) return {};
  // Names are compared in upper case on both sides, so the letter case in the line does not
  // matter; the first matching symbol answers.
  const std::string key = UpperCase(token);
  for (const AssemblySymbol& symbol : symbols) {
    if (UpperCase(symbol.Name) != key) continue;
    if (symbol.Kind == SymbolKind::Label) {
      // A label is shown as an address with four hex digits even when it is small.
      return symbol.Name + " = " + HexForm(static_cast<std::uint16_t>(symbol.Value), true);
    }
    // A constant outside 0..65535, such as -1, has no form in HexForm and is shown in decimal
    // alone.
    if (symbol.Value < 0 || symbol.Value > 0xFFFF) return symbol.Name + " = " + std::to_string(symbol.Value);
    const auto value = static_cast<std::uint16_t>(symbol.Value);
    // A constant of 18 gives "12h = 18" after its name, with four hex digits from 256 up.
    return symbol.Name + " = " + HexForm(value, value > 0xFF) + " = " + std::to_string(value);
  }
  return {};
}

}  // namespace i8085
