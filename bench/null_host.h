#pragma once
// A host that shows nothing and answers every question with "cancel", for measuring the logic alone.

#include "app/emulator.h"
#include "app/host.h"

namespace i8085::bench {

class NullHost : public QuietHost {
 public:
  FlagSet FetchFlagEdits() override { return emulator ? emulator->State.Flags() : FlagSet{}; }

  const Emulator* emulator = nullptr;
};

}  // namespace i8085::bench
