#pragma once
// The interrupt sources as program load treats them: the vector it traces, the label the trace
// gives it, and the warning shown when the project supports the source but the vector is empty.

#include <array>
#include <cstdint>

#include "core/machine_state.h"

namespace i8085 {

struct VectorEntry {
  InterruptSource Source;
  std::uint16_t Vector;
  const char* Label;
  const char* Warning;  // the sources are spelled RTS here, as the messages always were
};

inline constexpr std::array<VectorEntry, kInterruptSourceCount> kVectors = {{
    {InterruptSource::TRAP, 0x24, "TRAP", "Brak obsługi przerwania typu TRAP"},
    {InterruptSource::RST1, 0x08, "RST1", "Brak obsługi przerwania typu RTS 1"},
    {InterruptSource::RST2, 0x10, "RST2", "Brak obsługi przerwania typu RTS 2"},
    {InterruptSource::RST3, 0x18, "RST3", "Brak obsługi przerwania typu RTS 3"},
    {InterruptSource::RST4, 0x20, "RST4", "Brak obsługi przerwania typu RTS 4"},
    {InterruptSource::RST5, 0x28, "RST5", "Brak obsługi przerwania typu RTS 5"},
    {InterruptSource::RST6, 0x30, "RST6", "Brak obsługi przerwania typu RTS 6"},
    {InterruptSource::RST7, 0x38, "RST7", "Brak obsługi przerwania typu RTS 7"},
    {InterruptSource::RST5_5, 0x2C, "RST5_5", "Brak obsługi przerwania typu RTS 5.5"},
    {InterruptSource::RST6_5, 0x34, "RST6_5", "Brak obsługi przerwania typu RTS 6.5"},
    {InterruptSource::RST7_5, 0x3C, "RST7_5", "Brak obsługi przerwania typu RTS 7.5"},
    {InterruptSource::RSTV, 0x40, "RSTV", "Brak obsługi przerwania typu RTS V"},
}};

}  // namespace i8085
