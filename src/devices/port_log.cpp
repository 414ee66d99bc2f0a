/*
 * Empties the port logs and renders one port's ring as text, oldest entry first.
 */
#include "devices/port_log.h"

#include "text/number_text.h"

namespace i8085 {

namespace {

void AppendEntryText(std::string& text, std::uint16_t entry) {
  const auto value = static_cast<std::uint8_t>(entry);
  // Inputs carry bit 0x100, so 0x141 gives "I:41[A] " and 0x0D gives "O:0D ".
  text += entry > 0xFF ? "I:" : "O:";
  text += HexByteText(value);
  if (value >= 0x20 && value <= 0x7E) {
    text += '[';
    text += static_cast<char>(value);
    text += ']';
  }
  text += ' ';
}

}  // namespace

void PortOperationLog::Clear() {
  for (Port& log : ports_) {
    log.Entries.clear();
    log.Next = 0;
    log.Dropped = 0;
  }
}

std::string PortOperationLog::Text(std::uint8_t port) const {
  const Port& log = ports_[port];
  std::string text;
  text.reserve(log.Entries.size() * 8);
  // Until the ring is full Next stays 0, so this loop covers everything.
  for (std::size_t i = log.Next; i < log.Entries.size(); ++i) AppendEntryText(text, log.Entries[i]);
  for (std::size_t i = 0; i < log.Next; ++i) AppendEntryText(text, log.Entries[i]);
  return text;
}

}  // namespace i8085
