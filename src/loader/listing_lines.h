#pragma once
// The listing's lines as the logic owns them. A line of a listed cell is kept as the few bytes it
// is formatted from (address, breakpoint mark, the recorded bytes, the label) and becomes text only
// when it is read: a window formats the lines it shows, the runner and the listing file format each
// line once. A line may also be given as text. Reading works like a vector of strings, so a line is
// a std::string wherever it is read.

#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loader/cell_texts.h"

namespace i8085 {

class ListingLines {
 public:
  using value_type = std::string;
  using size_type = std::size_t;

  // Reads the lines in order; each step formats one line.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;

    const_iterator() = default;
    const_iterator(const ListingLines* lines, std::size_t index) : lines_(lines), index_(index) {}
    std::string operator*() const { return (*lines_)[index_]; }
    std::string operator[](difference_type n) const { return (*lines_)[Offset(n)]; }
    const_iterator& operator++() { ++index_; return *this; }
    const_iterator operator++(int) { auto old = *this; ++index_; return old; }
    const_iterator& operator--() { --index_; return *this; }
    const_iterator operator--(int) { auto old = *this; --index_; return old; }
    const_iterator& operator+=(difference_type n) { index_ = Offset(n); return *this; }
    const_iterator& operator-=(difference_type n) { index_ = Offset(-n); return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

   private:
    std::size_t Offset(difference_type n) const { return static_cast<std::size_t>(static_cast<difference_type>(index_) + n); }
    const ListingLines* lines_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::string operator[](std::size_t index) const;
  std::string front() const { return (*this)[0]; }
  std::string back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  operator std::vector<std::string>() const { return {begin(), end()}; }
  friend bool operator==(const ListingLines& lines, const std::vector<std::string>& texts);
  friend void PrintTo(const ListingLines& lines, std::ostream* out);

  // Appends the line's text to out.
  void AppendLine(std::string& out, std::size_t index) const;

  // The address the line's first four characters give; empty for a shorter line.
  std::optional<std::uint16_t> Address(std::size_t index) const {
    const Entry& entry = entries_[index];
    if (!entry.IsText) return entry.Address;
    return TextAddress(entry);
  }
  // The sixth character, the breakpoint mark; NUL for a line shorter than six characters.
  char Mark(std::size_t index) const;
  void SetMark(std::size_t index, char mark);

  void Clear();
  // Room for that many lines, mapped at once: they are about to be written.
  void Reserve(std::size_t lines);
  // The line of a listed cell, formatted from its note (and its label's name, for a named label,
  // and the name its jump or call operand uses, when the source names the target), with its
  // breakpoint mark.
  void AddCell(std::uint16_t address, const CellNote& note, std::string_view named, std::string_view operandName = {},
               char mark = ' ');
  void AddText(std::string text);

 private:
  struct Entry {
    std::uint16_t Address;
    char Mark;            // ' ' or '*'; unused for a text line
    bool IsText;
    bool HasOperandName;
    CellNote Note;
    // The index in texts_ of a text line's text; of a cell line's named label's name, followed by
    // its operand's name, as far as the line has them.
    std::uint32_t Text;
  };

  std::optional<std::uint16_t> TextAddress(const Entry& entry) const;

  std::vector<Entry> entries_;
  std::vector<std::string> texts_;
};

}  // namespace i8085

namespace i8085 {

// The listing as the window's list box shows it: its lines and at most one selected index.
struct ListingList {
  ListingLines Lines;
  int Selected = -1;  // -1: nothing selected
};

}  // namespace i8085
