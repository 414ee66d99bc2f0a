#include "loader/listing_lines.h"

#include <ostream>

#include "loader/listing_text.h"
#include "platform/prepare_write.h"
#include "text/number_text.h"

namespace i8085 {

void ListingLines::AppendLine(std::string& out, std::size_t index) const {
  const Entry& entry = entries_[index];
  if (entry.IsText) {
    out += texts_[entry.Text];
    return;
  }
  const bool hasNamed = entry.Note.Label == LabelKind::Named;
  const std::string_view named = hasNamed ? std::string_view(texts_[entry.Text]) : "";
  const std::string_view operandName = entry.HasOperandName ? std::string_view(texts_[entry.Text + hasNamed]) : "";
  AppendListingLine(out, entry.Address, entry.Mark, entry.Note, named, operandName);
}

std::string ListingLines::operator[](std::size_t index) const {
  std::string line;
  AppendLine(line, index);
  return line;
}

bool operator==(const ListingLines& lines, const std::vector<std::string>& texts) {
  if (lines.size() != texts.size()) return false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (lines[i] != texts[i]) return false;
  }
  return true;
}

void PrintTo(const ListingLines& lines, std::ostream* out) {
  *out << "{";
  for (std::size_t i = 0; i < lines.size(); ++i) *out << (i == 0 ? " \"" : ", \"") << lines[i] << '"';
  *out << " }";
}

std::optional<std::uint16_t> ListingLines::TextAddress(const Entry& entry) const {
  const std::string& text = texts_[entry.Text];
  if (text.size() < 4) return std::nullopt;
  return HexTextValue(std::string_view(text).substr(0, 4));
}

char ListingLines::Mark(std::size_t index) const {
  const Entry& entry = entries_[index];
  if (!entry.IsText) return entry.Mark;
  const std::string& text = texts_[entry.Text];
  return text.size() < 6 ? '\0' : text[5];
}

void ListingLines::SetMark(std::size_t index, char mark) {
  Entry& entry = entries_[index];
  if (!entry.IsText) {
    entry.Mark = mark;
  } else if (std::string& text = texts_[entry.Text]; text.size() >= 6) {
    text[5] = mark;
  }
}

void ListingLines::Reserve(std::size_t lines) {
  entries_.reserve(lines);
  if (lines > entries_.size()) PrepareToWrite(entries_.data() + entries_.size(), (lines - entries_.size()) * sizeof(Entry));
}

void ListingLines::Clear() {
  entries_.clear();
  texts_.clear();
}

void ListingLines::AddCell(std::uint16_t address, const CellNote& note, std::string_view named,
                           std::string_view operandName, char mark) {
  Entry entry{address, mark, false, !operandName.empty(), note, static_cast<std::uint32_t>(texts_.size())};
  if (note.Label == LabelKind::Named) texts_.emplace_back(named);
  if (entry.HasOperandName) texts_.emplace_back(operandName);
  entries_.push_back(entry);
}

void ListingLines::AddText(std::string text) {
  entries_.push_back({0, ' ', true, false, {}, static_cast<std::uint32_t>(texts_.size())});
  texts_.push_back(std::move(text));
}

}  // namespace i8085
