#include "debug/breakpoint_set.h"

namespace i8085 {

std::vector<std::uint16_t> BreakpointSet::Addresses() const {
  std::vector<std::uint16_t> addresses;
  for (std::size_t a = 0; a < at_.size(); ++a) {
    if (at_[a]) addresses.push_back(static_cast<std::uint16_t>(a));
  }
  return addresses;
}

}  // namespace i8085
