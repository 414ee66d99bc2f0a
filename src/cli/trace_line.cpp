#include "cli/trace_line.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace i8085::cli {

namespace {

void AppendHex(std::string& out, unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  out += text;
}

}  // namespace

std::string TraceLine(std::uint16_t pc, std::string_view asmText, const BusCycles& cycles) {
  std::string line = "{\"pc\":\"";
  AppendHex(line, pc, 4);
  // The text escaped as the runner's JSON result escapes it, bad UTF-8 replaced.
  line += "\",\"asm\":";
  line += nlohmann::json(std::string(asmText)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
