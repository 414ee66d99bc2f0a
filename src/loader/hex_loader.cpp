#include "loader/hex_loader.h"

#include "app/emulator.h"
#include "platform/file_io.h"
#include "text/lines.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

// HexDigitValue of every character, looked up inline: a 64 KiB file has some 150 000 digits.
constexpr auto kDigitValue = [] {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(HexDigitValue(static_cast<char>(c)));
  return values;
}();

// Reads a record line by 1-based character positions under the loader's character rules.
class RecordReader {
 public:
  explicit RecordReader(std::string_view line) : line_(line) {}

  char At(std::size_t position) const {
    if (position < 1 || position > line_.size()) return '\0';
    const char c = line_[position - 1];
    return static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }

  // A number of `digits` hex digits starting at `position`, high digit first, in 16-bit arithmetic.
  std::uint16_t Number(std::size_t position, int digits) const {
    std::uint16_t value = 0;
    for (int i = 0; i < digits; ++i) {
      value = static_cast<std::uint16_t>(value * 16 + kDigitValue[static_cast<unsigned char>(At(position + static_cast<std::size_t>(i)))]);
    }
    return value;
  }

 private:
  std::string_view line_;
};

}  // namespace

void LoadHexText(std::string_view text, MemoryImage& memory) {
  for (std::string_view line : SplitLines(WithoutByteOrderMark(text))) {
    const RecordReader record(line);
    if (record.At(1) != ':') continue;
    const unsigned count = record.Number(2, 2);
    std::uint16_t address = record.Number(4, 4);
    const unsigned type = record.Number(8, 2);
    if (type == 1) return;
    if (type != 0) continue;
    for (unsigned i = 0; i < count; ++i) {
      PlaceLoadedByte(memory, address, static_cast<std::uint8_t>(record.Number(10 + 2 * i, 2)));
      ++address;
    }
  }
}

bool Emulator::LoadHexFile(const std::string& fileName) {
  const FileReadResult file = ReadWholeFile(fileName);
  if (file.Error != 0) {
    host_.ShowFileMessage(fileName, FileErrorMessage(file.Error));
    return false;
  }
  LoadHexText(file.Content, Memory);
  return true;
}

}  // namespace i8085
