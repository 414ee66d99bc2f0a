/*
 * Evaluates the text of an operand by recursive descent, computing the value while it reads
 * instead of building a tree. Each binding level is a Parser method that calls the next tighter
 * one, from Either down to Primary, and a parenthesis in Primary starts again at Either. The
 * levels share the read position, the first error and the first unknown label. Reading goes on
 * past an unknown label with an empty value, so a later fault in the text can still be found, and
 * Run decides at the end which outcome to report.
 */
#include "asm/expression.h"

#include <initializer_list>
#include <limits>
#include <utility>

#include "asm/instruction_set.h"
#include "asm/source_text.h"

namespace i8085::assembler {

namespace {

// The range joins the signed and unsigned readings of 16 bits, so both -1 and 65535 pass as a
// word.
constexpr std::int64_t kWordMin = -32768, kWordMax = 65535;

// A number token: its digits and suffix as one run of letters and digits. Empty when it is no
// number; Overflow when its digits do not fit 64 bits.
struct NumberToken {
  std::optional<std::int64_t> Value;
  bool Overflow = false;
};

// The token must not be empty, since its last character is read at once. That character picks the
// base: "10b" gives the digits "10" in base 2, so 2, while "0bh" ends in h and gives "0b" in base
// 16, so 11.
NumberToken NumberValue(std::string_view token) {
  unsigned base = 10;
  std::string_view digits = token;
  if (const char last = token.back(); last < '0' || last > '9') {
    switch (last) {
      case 'h': case 'H': base = 16; break;
      case 'b': case 'B': base = 2; break;
      case 'q': case 'Q': case 'o': case 'O': base = 8; break;
      case 'd': case 'D': base = 10; break;
      // Another letter at the end makes it no number: "0FF" without its h is refused, not taken as
      // hex.
      default: return {};
    }
    digits.remove_suffix(1);
  }
  if (digits.empty()) return {};
  std::int64_t value = 0;
  bool overflow = false;
  for (char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return {};
    }
    // A digit too large for the base spoils the whole token, as the 2 in "12b" does.
    if (digit >= base) return {};
    // Once set, overflow stays set and the arithmetic stops, but the loop still checks the
    // remaining characters, so a long token with a bad digit counts as no number, not as an
    // overflow.
    overflow = overflow || __builtin_mul_overflow(value, std::int64_t{base}, &value) ||
               __builtin_add_overflow(value, std::int64_t{digit}, &value);
  }
  if (overflow) return {std::nullopt, true};
  return {value};
}

enum class Word { None, High, Low, Not, Mod, Shl, Shr, And, Or, Xor };

Word WordOf(std::string_view name) {
  static constexpr std::pair<std::string_view, Word> kWords[] = {
      {"high", Word::High}, {"hi", Word::High}, {"low", Word::Low}, {"lo", Word::Low},
      {"not", Word::Not},   {"mod", Word::Mod}, {"shl", Word::Shl}, {"shr", Word::Shr},
      {"and", Word::And},   {"or", Word::Or},   {"xor", Word::Xor},
  };
  // No operator is longer than four letters, so longer names skip the lower-case copy. A longer
  // operator added to the table needs this limit raised.
  if (name.size() > 4) return Word::None;
  const std::string lower = LowerCase(name);
  for (const auto& [text, word] : kWords) {
    if (lower == text) return word;
  }
  return Word::None;
}

class Parser {
 public:
  // Both arguments are kept by reference or view and must outlive the parser; the text must also
  // outlive the result, whose At points into it.
  Parser(std::string_view text, const ExpressionContext& context) : text_(text), context_(context) {}

  ExpressionValue Run() {
    ExpressionValue result;
    const auto value = Either();
    SkipBlanks();
    // Text left after a complete expression is a fault at its first character, such as the 2 in "1
    // 2".
    if (!error_ && pos_ < text_.size()) Fail("niepoprawne wyrażenie " + Quote(text_), CharacterAt(text_, pos_));
    // An error outranks an unknown label: "x+1/0" with x unknown reports the division.
    if (error_) {
      result.Error = error_;
      result.At = errorAt_;
    } else if (!unknown_.empty()) {
      result.Unknown = unknown_;
      result.At = unknown_;
    } else {
      result.Value = value;
    }
    return result;
  }

 private:
  // Values are carried as optional: empty while a label is unknown or after an error.
  using Value = std::optional<std::int64_t>;

  // The first fault is the one reported; `at` is the piece of the text it is about.
  void Fail(std::string message, std::string_view at = {}) {
    if (error_) return;
    error_ = std::move(message);
    errorAt_ = at;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  bool Take(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Takes the next word when it is one of the operators asked for.
  Word TakeWord(std::initializer_list<Word> wanted) {
    SkipBlanks();
    if (pos_ >= text_.size() || !IsNameStart(text_[pos_])) return Word::None;
    std::size_t end = pos_;
    while (end < text_.size() && IsNameChar(text_[end])) ++end;
    // The word is compared whole, so a label such as "order" is not mistaken for "or".
    const Word word = WordOf(text_.substr(pos_, end - pos_));
    for (Word w : wanted) {
      if (w == word) {
        pos_ = end;
        return word;
      }
    }
    // The position stays before a word that was not asked for, so a looser level can take it: in
    // "1 and 2" Product leaves "and" for Both.
    return Word::None;
  }

  // An operation that overflowed 64 bits.
  Value Overflow() {
    Fail("przepełnienie w wyrażeniu " + Quote(text_) + ": wynik poza zakresem liczb 64-bitowych");
    return std::nullopt;
  }

  // Applies a binary operation when both sides are known.
  template <typename Operation>
  Value Apply(const Value& left, const Value& right, Operation operation) {
    // The operation is skipped when a side is empty, so "x/0" with x still unknown is unknown, not
    // a division by zero.
    if (!left || !right) return std::nullopt;
    return operation(*left, *right);
  }

  // or, xor: the loosest binding
  Value Either() {
    // The loop folds each new operand into the value so far, which binds from the left: "1 or 2
    // xor 3" is (1 or 2) xor 3, so 0.
    Value value = Both();
    for (;;) {
      const Word word = TakeWord({Word::Or, Word::Xor});
      if (word == Word::None) return value;
      const Value right = Both();
      value = Apply(value, right, [word](std::int64_t a, std::int64_t b) -> Value {
        return word == Word::Or ? (a | b) : (a ^ b);
      });
    }
  }

  Value Both() {
    Value value = Negation();
    while (TakeWord({Word::And}) != Word::None) {
      const Value right = Negation();
      value = Apply(value, right, [](std::int64_t a, std::int64_t b) -> Value { return a & b; });
    }
    return value;
  }

  Value Negation() {
    if (TakeWord({Word::Not}) != Word::None) {
      // The recursion allows "not not 1". Its operand reaches down to Sum, so "not 1+1" is not 2,
      // that is 0FFFDh.
      const Value value = WordOperand(Negation());
      // The complement is taken in 64 bits, where ~1 is -2; the mask brings it to 65534.
      return value ? Value(~*value & 0xFFFF) : std::nullopt;
    }
    // Tighter levels do not know "not", so "1 + not 2" fails in Primary unless the "not" stands in
    // parentheses.
    return Sum();
  }

  // The operand of not, high and low: a word, either signed or not.
  Value WordOperand(const Value& value) {
    // An empty value passes through untouched, so an unknown label raises no range error here.
    if (value && (*value < kWordMin || *value > kWordMax)) {
      Fail("wartość " + std::to_string(*value) + " poza zakresem słowa");
      return std::nullopt;
    }
    return value;
  }

  // Folds from the left like Either: "10-3-2" is 7-2, so 5.
  Value Sum() {
    Value value = Product();
    for (;;) {
      if (Take('+')) {
        const Value right = Product();
        value = Apply(value, right, [this](std::int64_t a, std::int64_t b) -> Value {
          std::int64_t r = 0;
          return __builtin_add_overflow(a, b, &r) ? Overflow() : Value(r);
        });
      } else if (Take('-')) {
        const Value right = Product();
        value = Apply(value, right, [this](std::int64_t a, std::int64_t b) -> Value {
          std::int64_t r = 0;
          return __builtin_sub_overflow(a, b, &r) ? Overflow() : Value(r);
        });
      } else {
        return value;
      }
    }
  }

  Value Product() {
    Value value = Unary();
    for (;;) {
      // Exactly one of word and symbol is set once an operator has been taken, and the lambda
      // below tells the operations apart by them.
      Word word = Word::None;
      char symbol = 0;
      if (Take('*')) {
        symbol = '*';
      } else if (Take('/')) {
        symbol = '/';
      } else {
        word = TakeWord({Word::Mod, Word::Shl, Word::Shr});
        if (word == Word::None) return value;
      }
      const Value right = Unary();
      value = Apply(value, right, [&](std::int64_t a, std::int64_t b) -> Value {
        if (symbol == '*') {
          std::int64_t r = 0;
          return __builtin_mul_overflow(a, b, &r) ? Overflow() : Value(r);
        }
        if (symbol == '/' || word == Word::Mod) return Divide(a, b, symbol == '/');
        return Shift(word, a, b);
      });
    }
  }

  // a / b or a mod b, both truncating toward zero as C++ does.
  Value Divide(std::int64_t a, std::int64_t b, bool quotient) {
    if (b == 0) {
      Fail("dzielenie przez zero");
      return std::nullopt;
    }
    // The one quotient that leaves 64 bits, and the remainder C++ leaves undefined with it.
    if (b == -1) return !quotient ? Value(0) : a == std::numeric_limits<std::int64_t>::min() ? Overflow() : Value(-a);
    // -7/2 is -3 and -7 mod 2 is -1: the remainder takes the sign of the left side.
    return quotient ? a / b : a % b;
  }

  Value Shift(Word word, std::int64_t value, std::int64_t count) {
    if (count < 0) {
      Fail("ujemna liczba bitów przesunięcia w " + Quote(text_));
      return std::nullopt;
    }
    // Shifting a 64-bit value by 64 or more is undefined in C++, so large counts are answered
    // directly with the sign fill. Smaller ones round down, unlike division: -5 shr 1 is -3, but
    // -5/2 is -2.
    if (word == Word::Shr) return count >= 63 ? (value < 0 ? -1 : 0) : value >> count;
    // This must precede the count test, or "0 shl 100" would be an overflow.
    if (value == 0) return 0;
    if (count >= 63) return Overflow();
    std::int64_t r = 0;
    // Multiplying by the power of two, instead of shifting, reveals bits that would be lost. The
    // count is at most 62 here, so the power itself fits.
    return __builtin_mul_overflow(value, std::int64_t{1} << count, &r) ? Overflow() : Value(r);
  }

  Value Unary() {
    if (Take('-')) {
      const Value value = Unary();
      if (!value) return std::nullopt;
      // The smallest 64-bit number has no positive counterpart, so negating it is an overflow.
      return *value == std::numeric_limits<std::int64_t>::min() ? Overflow() : Value(-*value);
    }
    if (Take('+')) return Unary();
    if (const Word word = TakeWord({Word::High, Word::Low}); word != Word::None) {
      const Value value = WordOperand(Unary());
      if (!value) return std::nullopt;
      // 1234h gives 12h and 34h; for -1 both halves are 0FFh.
      return word == Word::High ? (*value >> 8) & 0xFF : *value & 0xFF;
    }
    return Primary();
  }

  Value Primary() {
    SkipBlanks();
    if (pos_ >= text_.size()) {
      // The text was trimmed, so empty means no operand at all; otherwise it broke off where a
      // term was due, as in "1+".
      Fail(text_.empty() ? "brak argumentu" : "niepoprawne wyrażenie " + Quote(text_));
      return std::nullopt;
    }
    const char c = text_[pos_];
    if (c == '(') {
      // The opening bracket is kept as a view so that a missing ")" can be reported at the place
      // it belongs to.
      const std::string_view open = text_.substr(pos_++, 1);
      const Value value = Either();
      if (!Take(')')) Fail("brak nawiasu zamykającego w " + Quote(text_), open);
      return value;
    }
    if (c == '$') {
      ++pos_;
      return context_.Location;
    }
    if (c == '\'' || c == '"') return Character();
    const std::size_t start = pos_;
    // The run takes in bytes outside ASCII, so a name with such a letter is reported whole and not
    // split in the middle.
    pos_ += NameRunLength(text_.substr(pos_));
    const std::string_view token = text_.substr(start, pos_ - start);
    if (const auto foreign = ForeignCharacterError(token)) {
      Fail(*foreign, ForeignCharacter(token));
      return std::nullopt;
    }
    if (c >= '0' && c <= '9') {
      const NumberToken number = NumberValue(token);
      if (number.Overflow) {
        Fail("wartość poza zakresem słowa", token);
      } else if (!number.Value) {
        Fail("niepoprawna liczba " + Quote(token), token);
      }
      // Empty after either failure above, so the levels above skip their arithmetic.
      return number.Value;
    }
    if (IsNameStart(c) && WordOf(token) == Word::None) return Symbol(token);
    // An operator where a value belongs, or a character that starts no term.
    Fail("niepoprawne wyrażenie " + Quote(text_), token.empty() ? CharacterAt(text_, start) : token);
    return std::nullopt;
  }

  // Reads from the opening quote to its closing one, with a doubled quote as one character: ''''
  // holds a single apostrophe and gives 39.
  Value Character() {
    const char quote = text_[pos_];
    std::string chars;
    std::size_t i = pos_ + 1;
    for (; i < text_.size(); ++i) {
      if (text_[i] == quote) {
        if (i + 1 < text_.size() && text_[i + 1] == quote) {
          chars += quote;
          ++i;
          continue;
        }
        break;
      }
      chars += text_[i];
    }
    if (i >= text_.size()) {
      Fail("niezamknięty cudzysłów", text_.substr(pos_));
      pos_ = text_.size();
      return std::nullopt;
    }
    const std::string_view literal = text_.substr(pos_, i + 1 - pos_);
    pos_ = i + 1;
    // This counts bytes, so a letter that takes two bytes in UTF-8 is refused as well as an empty
    // literal.
    if (chars.size() != 1) {
      Fail("w wyrażeniu może stać tylko jeden znak, nie " + std::string(literal), literal);
      return std::nullopt;
    }
    // The cast keeps bytes from 80h up positive where char is signed.
    return static_cast<unsigned char>(chars[0]);
  }

  // The order of the cases matters: a known value wins over the rest, then the lookup's own error,
  // and a register name is a fault in both passes unless a label of that name is defined.
  Value Symbol(std::string_view name) {
    // Calling an empty std::function would throw, so a context without Lookup treats names as
    // undefined.
    const SymbolLookup found = context_.Lookup ? context_.Lookup(name) : SymbolLookup{};
    if (found.Value) return found.Value;
    if (found.Error) {
      Fail(*found.Error, name);
    } else if (!found.Defined && IsRegisterName(name)) {
      Fail("rejestr " + Quote(name) + " w miejscu wartości", name);
    } else if (context_.Final) {
      Fail(found.Defined ? "nie można wyznaczyć wartości " + Quote(name) : "niezdefiniowana etykieta " + Quote(name),
           name);
    } else if (unknown_.empty()) {
      unknown_ = name;
    }
    return std::nullopt;
  }

  std::string_view text_;
  const ExpressionContext& context_;
  std::size_t pos_ = 0;
  std::optional<std::string> error_;
  std::string_view errorAt_;
  std::string_view unknown_;
};

}  // namespace

ExpressionValue Evaluate(std::string_view text, const ExpressionContext& context) {
  return Parser(Trim(text), context).Run();
}

// The first-digit test keeps names such as "FFh" out, which NumberValue alone would read as 255,
// and it guarantees the non-empty token that NumberValue needs.
std::optional<std::int64_t> NumberTokenValue(std::string_view token) {
  if (token.empty() || token.front() < '0' || token.front() > '9') return std::nullopt;
  return NumberValue(token).Value;
}

bool IsOperatorName(std::string_view name) { return WordOf(name) != Word::None; }

std::optional<std::string> QuotedText(std::string_view text) {
  text = Trim(text);
  if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') || text.back() != text.front()) {
    return std::nullopt;
  }
  const char quote = text.front();
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == quote) {
      // Inside the quotes a quote only stands doubled; a single one ends the string early.
      if (i + 2 < text.size() && text[i + 1] == quote) {
        out += quote;
        ++i;
        continue;
      }
      // A quote followed by the closing one alone also ends here: in 'a'' the inner quote has no
      // partner before the last character. 'a''b' gives a'b.
      return std::nullopt;
    }
    out += text[i];
  }
  return out;
}

}  // namespace i8085::assembler
