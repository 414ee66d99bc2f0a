#include "app/emulator.h"

namespace i8085 {

// Nothing here costs in proportion to 64 KiB: the image's zero pages are the system's until a cell
// is written, and the texts and the listing's index are allocated by the first program load.
Emulator::Emulator(Host& host) : host_(host), shows_(host.ShowsDisplay()), Random(std::random_device{}()) {
  machine_.UsePorts(Project, userPorts_);
}

}  // namespace i8085
