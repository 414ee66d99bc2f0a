#include "cli/trace_line.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace i8085::cli {

namespace {

void AppendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[value >> shift & 0xF];
}

// The text as a JSON string, escaped as the runner's JSON result escapes it (bad UTF-8 replaced).
// Most listing texts need no escape: they are copied, which keeps a trace of a long run cheap.
void AppendJsonString(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
  });
  if (!plain) {
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace

std::string TraceLine(std::uint16_t pc, std::string_view asmText, const BusCycles& cycles) {
  std::string line;
  line.reserve(48 + asmText.size() + 24 * cycles.Count);
  line += "{\"pc\":\"";
  AppendHex(line, pc, 4);
  line += "\",\"asm\":";
  AppendJsonString(line, asmText);
  line += ",\"cycles\":[";
  bool first = true;
  for (const BusCycle& c : cycles) {
    if (!first) line += ',';
    first = false;
    line += "[\"";
    line += BusCycleCode(c.Kind);
    line += "\",";
    line += std::to_string(c.TStates);
    line += ",\"";
    if (c.HasAddress) AppendHex(line, c.Address, 4);
    line += "\",\"";
    if (c.HasData) AppendHex(line, c.Data, 2);
    line += "\"]";
  }
  line += "]}";
  return line;
}

}  // namespace i8085::cli
