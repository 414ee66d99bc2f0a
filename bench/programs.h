#pragma once
// Programs the benchmarks share, so that figures measured in process and as whole processes are
// measured on the same loop.

#include <cstdint>
#include <vector>

namespace i8085::bench {

// Register and memory instructions in a loop at 0000h: reads, arithmetic and stores through HL,
// and the stack. HL stays within 8000h..80FFh, which must be RAM.
inline const std::vector<std::uint8_t> kMixedLoop = {
    0x21, 0x00, 0x80,  // lxi h,8000h
    0x7E,              // loop: mov a,m
    0x80,              // add b
    0x34,              // inr m
    0x77,              // mov m,a
    0xA9,              // xra c
    0x0C,              // inr c
    0xF5,              // push psw
    0xF1,              // pop psw
    0x2C,              // inr l
    0xC3, 0x03, 0x00,  // jmp loop
};

// A counter written to port 10h in a loop: the port log grows at every OUT. Port 10h must be an
// output port.
inline const std::vector<std::uint8_t> kOutLoop = {
    0x3C,              // loop: inr a
    0xD3, 0x10,        // out 10h
    0xC3, 0x00, 0x00,  // jmp loop
};

}  // namespace i8085::bench
