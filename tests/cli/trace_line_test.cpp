// The bus-cycle trace's line: the cycles of real steps, probed from the processor, written out.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cli/trace_line.h"
#include "core/bus_cycles.h"

namespace i8085::cli {
namespace {

BusCycles CyclesAt(std::uint16_t pc, const std::vector<std::uint8_t>& code, std::uint8_t a) {
  std::array<std::uint8_t, 65536> memory{};
  for (std::size_t i = 0; i < code.size(); ++i) memory[static_cast<std::uint16_t>(pc + i)] = code[i];
  Cpu cpu;
  cpu.State.PC = pc;
  cpu.State.A = a;
  return ProbeCycles(cpu, [&memory](std::uint16_t address) -> std::optional<std::uint8_t> { return memory[address]; });
}

TEST(TraceLine, StepsWithTheirCyclesAddressesAndBytes) {
  EXPECT_EQ(TraceLine(0x0003, "STA 8000h", CyclesAt(0x0003, {0x32, 0x00, 0x80}, 0x2A)),
            R"({"pc":"0003","asm":"STA 8000h","cycles":[["OF",4,"0003","32"],["MR",3,"0004","00"],)"
            R"(["MR",3,"0005","80"],["MW",3,"8000","2A"]]})");
  // The idle cycles carry neither address nor byte; the text is escaped.
  EXPECT_EQ(TraceLine(0xFFFE, "DAD B\t; \"x\"", CyclesAt(0xFFFE, {0x09}, 0)),
            R"({"pc":"FFFE","asm":"DAD B\t; \"x\"","cycles":[["OF",4,"FFFE","09"],["BI",3,"",""],["BI",3,"",""]]})");
  // An IN whose byte is not known yet: its address, no byte.
  EXPECT_EQ(TraceLine(0x0100, "IN 40h", CyclesAt(0x0100, {0xDB, 0x40}, 0)),
            R"({"pc":"0100","asm":"IN 40h","cycles":[["OF",4,"0100","DB"],["MR",3,"0101","40"],["IOR",3,"4040",""]]})");
}

}  // namespace
}  // namespace i8085::cli
