// The data memory window and the stack window.
#include "app/emulator.h"

namespace i8085 {

// Empties both windows so that each is rebuilt from scratch the next time it is shown; where they
// were (DataViewFirst and the others) is kept.
void Emulator::ResetMemoryViews() {
  DataView = {};
  DataViewFilled = false;
  StackView = {};
  StackViewFilled = false;
  host_.ListReset(ListId::DataView);
  host_.ListReset(ListId::StackView);
}

}  // namespace i8085
