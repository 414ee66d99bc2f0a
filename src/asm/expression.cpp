#include "asm/expression.h"

#include <algorithm>

#include "asm/instruction_set.h"
#include "asm/source_text.h"

namespace i8085::assembler {

namespace {

// Far beyond any byte or word, so a range check still reports it, yet far from overflowing.
constexpr std::int64_t kLimit = std::int64_t{1} << 40;

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// A number token: its digits and suffix as one run of letters and digits.
std::optional<std::int64_t> NumberValue(std::string_view token) {
  unsigned base = 10;
  std::string_view digits = token;
  const char last = token.back();
  if (last == 'h' || last == 'H') {
    base = 16;
    digits.remove_suffix(1);
  } else if ((last == 'b' || last == 'B') && token.find_first_not_of("01", 0) == token.size() - 1) {
    base = 2;
    digits.remove_suffix(1);
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base) return std::nullopt;
    // Held just past the limit once there, so the range check still sees it.
    value = std::min<std::int64_t>(value * base + digit, kLimit + 1);
  }
  return value;
}

class Parser {
 public:
  Parser(std::string_view text, const ExpressionContext& context) : text_(text), context_(context) {}

  ExpressionValue Run() {
    ExpressionValue result;
    const auto value = Sum();
    SkipBlanks();
    if (!error_ && pos_ < text_.size()) Fail("niepoprawne wyrażenie " + Quote(text_));
    if (error_) {
      result.Error = error_;
    } else if (!unknown_.empty()) {
      result.Unknown = unknown_;
    } else {
      result.Value = value;
    }
    return result;
  }

 private:
  // Values are carried as optional: empty while a label is unknown or after an error.
  using Value = std::optional<std::int64_t>;

  void Fail(std::string message) {
    if (!error_) error_ = std::move(message);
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

  Value Checked(std::int64_t value) {
    if (value > kLimit || value < -kLimit) {
      Fail("wartość poza zakresem słowa");
      return std::nullopt;
    }
    return value;
  }

  Value Sum() {
    Value value = Product();
    for (;;) {
      if (Take('+')) {
        const Value right = Product();
        value = value && right ? Checked(*value + *right) : std::nullopt;
      } else if (Take('-')) {
        const Value right = Product();
        value = value && right ? Checked(*value - *right) : std::nullopt;
      } else {
        return value;
      }
    }
  }

  Value Product() {
    Value value = Unary();
    for (;;) {
      if (Take('*')) {
        const Value right = Unary();
        value = value && right ? Checked(*value * *right) : std::nullopt;
      } else if (Take('/')) {
        const Value right = Unary();
        if (right && *right == 0) {
          Fail("dzielenie przez zero");
          value = std::nullopt;
        } else {
          value = value && right ? Value(*value / *right) : std::nullopt;
        }
      } else {
        return value;
      }
    }
  }

  Value Unary() {
    if (Take('-')) {
      const Value value = Unary();
      return value ? Value(-*value) : std::nullopt;
    }
    if (Take('+')) return Unary();
    return Primary();
  }

  Value Primary() {
    SkipBlanks();
    if (pos_ >= text_.size()) {
      Fail(text_.empty() ? "brak argumentu" : "niepoprawne wyrażenie " + Quote(text_));
      return std::nullopt;
    }
    const char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      const Value value = Sum();
      if (!Take(')')) Fail("brak nawiasu zamykającego w " + Quote(text_));
      return value;
    }
    if (c == '$') {
      ++pos_;
      return context_.Location;
    }
    if (c == '\'' || c == '"') return Character();
    if (c >= '0' && c <= '9') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      const std::string_view token = text_.substr(start, pos_ - start);
      const auto value = NumberValue(token);
      if (!value) {
        Fail("niepoprawna liczba " + Quote(token));
        return std::nullopt;
      }
      return Checked(*value);
    }
    if (IsNameStart(c)) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      return Symbol(text_.substr(start, pos_ - start));
    }
    Fail("niepoprawne wyrażenie " + Quote(text_));
    return std::nullopt;
  }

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
      Fail("niezamknięty cudzysłów");
      pos_ = text_.size();
      return std::nullopt;
    }
    const std::string_view literal = text_.substr(pos_, i + 1 - pos_);
    pos_ = i + 1;
    if (chars.size() != 1) {
      Fail("w wyrażeniu może stać tylko jeden znak, nie " + std::string(literal));
      return std::nullopt;
    }
    return static_cast<unsigned char>(chars[0]);
  }

  Value Symbol(std::string_view name) {
    const SymbolLookup found = context_.Lookup ? context_.Lookup(name) : SymbolLookup{};
    if (found.Value) return found.Value;
    if (!found.Defined && IsRegisterName(name)) {
      Fail("rejestr " + Quote(name) + " w miejscu wartości");
    } else if (context_.Final) {
      Fail(found.Defined ? "nie można wyznaczyć wartości " + Quote(name)
                         : "niezdefiniowana etykieta " + Quote(name));
    } else if (unknown_.empty()) {
      unknown_ = name;
    }
    return std::nullopt;
  }

  std::string_view text_;
  const ExpressionContext& context_;
  std::size_t pos_ = 0;
  std::optional<std::string> error_;
  std::string unknown_;
};

}  // namespace

ExpressionValue Evaluate(std::string_view text, const ExpressionContext& context) {
  return Parser(Trim(text), context).Run();
}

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
      return std::nullopt;
    }
    out += text[i];
  }
  return out;
}

}  // namespace i8085::assembler
