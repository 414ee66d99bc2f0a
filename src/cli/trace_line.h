#pragma once
// One line of the runner's bus-cycle trace: a step's address, its assembler text and the machine
// cycles it made, as one JSON object on one line.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/bus_cycles.h"

namespace i8085::cli {

// {"pc":"0003","asm":"STA 8000h","cycles":[["OF",4,"0003","32"],...]}: each cycle as its code, its
// T-states, the address (four hex digits) and the byte (two); both empty where the bus carried none
// (an idle cycle) and the byte empty where it is not known (an IN without its answer).
std::string TraceLine(std::uint16_t pc, std::string_view asmText, const BusCycles& cycles);

}  // namespace i8085::cli
