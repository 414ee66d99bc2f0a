#include "asm/source_text.h"

#include "text/utf8.h"

namespace i8085::assembler {

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

namespace {
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
// A byte of a character outside ASCII, in UTF-8 or any other encoding.
constexpr bool IsForeign(char c) { return static_cast<unsigned char>(c) >= 0x80; }
}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text.front())) return false;
  for (char c : text) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

std::string Quote(std::string_view text) { return "'" + ShortText(text, 40) + "'"; }

std::size_t NameRunLength(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && (IsNameChar(text[n]) || IsForeign(text[n]))) ++n;
  return n;
}

std::string_view CharacterAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return {};
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(at, end - at);
}

std::string_view ForeignCharacter(std::string_view name) {
  std::size_t at = 0;
  while (at < name.size() && !IsForeign(name[at])) ++at;
  return CharacterAt(name, at);
}

std::optional<std::string> ForeignCharacterError(std::string_view name) {
  const std::string_view foreign = ForeignCharacter(name);
  if (foreign.empty()) return std::nullopt;
  return "niedozwolony znak " + Quote(foreign) + " w nazwie " + Quote(name) + " (tylko litery A-Z, cyfry i _)";
}

// A doubled quote inside a quoted text toggles twice, so it needs no case of its own.
CodeExtent CodeExtentOf(std::string_view line) {
  char quote = 0;
  std::size_t quoteAt = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
      quoteAt = i;
    } else if (c == ';') {
      return {i, false};
    }
  }
  if (quote != 0) return {quoteAt, true};
  return {line.size(), false};
}

namespace {

// The line without its comment; or, when a quote is left open, the text from that quote on.
struct Code {
  std::string_view Text;
  std::string_view OpenQuote;
};

Code StripComment(std::string_view line) {
  const CodeExtent code = CodeExtentOf(line);
  if (code.OpenQuote) return {{}, Trim(line.substr(code.End))};
  return {line.substr(0, code.End), {}};
}

std::vector<std::string_view> SplitOperands(std::string_view text) {
  std::vector<std::string_view> items;
  if (text.empty()) return items;
  char quote = 0;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth <= 0) {
      items.push_back(Trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  items.push_back(Trim(text.substr(start)));
  return items;
}

// The next run of characters up to a blank.
std::string_view Word(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && !IsBlank(text[n])) ++n;
  return text.substr(0, n);
}

// equ and set name the constant before them, without a colon.
bool IsConstantDirective(std::string_view word) {
  const std::string lower = LowerCase(word);
  return lower == "equ" || lower == ".equ" || lower == "set" || lower == ".set";
}

}  // namespace

SourceStatement ParseStatement(std::string_view line) {
  SourceStatement statement;
  const Code code = StripComment(line);
  if (!code.OpenQuote.empty()) {
    statement.Error = "niezamknięty cudzysłów";
    statement.ErrorAt = code.OpenQuote;
    return statement;
  }
  std::string_view rest = Trim(code.Text);

  // "NAME:" at the start; a name with a letter outside ASCII is taken whole, to say which letter.
  const std::size_t n = NameRunLength(rest);
  if (n > 0 && !(rest[0] >= '0' && rest[0] <= '9')) {
    const std::string_view after = Trim(rest.substr(n));
    if (!after.empty() && after.front() == ':') {
      statement.Label = rest.substr(0, n);
      rest = Trim(after.substr(1));
      if ((statement.Error = ForeignCharacterError(statement.Label))) {
        statement.ErrorAt = ForeignCharacter(statement.Label);
        return statement;
      }
    }
  }

  statement.Operation = Word(rest);
  rest = Trim(rest.substr(statement.Operation.size()));
  // "NAME equ value": the name stands where the operation would.
  if (statement.Label.empty() && !statement.Operation.empty()) {
    const std::string_view next = Word(rest);
    if (IsConstantDirective(next)) {
      statement.Label = statement.Operation;
      statement.Operation = next;
      rest = Trim(rest.substr(next.size()));
      if (!IsName(statement.Label)) {
        const std::string_view foreign = ForeignCharacter(statement.Label);
        statement.Error = ForeignCharacterError(statement.Label)
                              .value_or("niepoprawna nazwa etykiety " + Quote(statement.Label));
        statement.ErrorAt = foreign.empty() ? statement.Label : foreign;
      }
    }
  }
  // "pętla dcr b": no mnemonic holds such a letter, so the letter is the fault to name.
  if (!statement.Error && (statement.Error = ForeignCharacterError(statement.Operation))) {
    statement.ErrorAt = ForeignCharacter(statement.Operation);
  }
  statement.Operands = SplitOperands(rest);
  return statement;
}

}  // namespace i8085::assembler
