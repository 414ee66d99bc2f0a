#pragma once
// A host that shows nothing and answers every question with "cancel", for measuring the logic alone.

#include "app/emulator.h"
#include "app/host.h"

namespace i8085::bench {

using NullHost = QuietHost;

}  // namespace i8085::bench
