#include "debug/cycle_counter.h"

#include <cmath>

namespace i8085 {

std::string GroupedNumber(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ' ');
  }
  return digits;
}

namespace {

// The value rounded to `decimals` places, with a decimal comma and grouped thousands.
std::string DecimalText(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const auto scaled = static_cast<std::uint64_t>(std::llround(value * scale));
  const auto unit = static_cast<std::uint64_t>(scale);
  std::string fraction = std::to_string(scaled % unit);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return GroupedNumber(scaled / unit) + "," + fraction;
}

// One T-state lasts about 0.33 µs, so every unit keeps a resolution of a tenth of a microsecond or
// better, up to the microsecond for times of a second and more.
std::string DurationText(double microseconds) {
  if (microseconds < 999.95) return DecimalText(microseconds, 1) + " µs";
  if (microseconds < 999'999.5) return DecimalText(microseconds / 1e3, 3) + " ms";
  return DecimalText(microseconds / 1e6, 6) + " s";
}

}  // namespace

std::string CycleStatusText(std::uint64_t tStates, std::uint64_t instructions) {
  return "Takty: " + GroupedNumber(tStates) + "  Instrukcje: " + GroupedNumber(instructions) +
         "  Czas: " + DurationText(CycleCounter::MicrosecondsOf(tStates));
}

std::string CycleCounter::StatusText() const { return CycleStatusText(TStates(), Instructions()); }

}  // namespace i8085
