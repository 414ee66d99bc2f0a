#pragma once
// What the window has not shown yet while a full-speed run defers its display. Tens of millions of
// steps a second cannot each repaint the window: while deferring, the logic's display notifications
// only mark what went stale, and the window later shows all of it at once, reading the emulator's
// state as each notification would have.

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/host.h"

namespace i8085::ui {

class DeferredDisplay {
 public:
  struct ListStale {
    bool Reset = false;      // emptied or refilled as a whole
    bool Selection = false;  // the selected line moved
    int FirstLine = -1;      // lines replaced in place: FirstLine..LastLine, -1 for none
    int LastLine = -1;
  };
  struct Stale {
    std::uint16_t Registers = 0;  // one bit per Reg
    bool Flags = false;
    bool InterruptState = false;
    std::array<ListStale, 4> Lists{};  // by ListId
  };

  bool Active() const { return active_; }
  void Begin() { active_ = true; }
  // Stops deferring; what is still stale is for the caller to show.
  Stale End() {
    active_ = false;
    return Take();
  }
  // What went stale since the last Take, forgotten here.
  Stale Take() {
    const Stale stale = stale_;
    stale_ = {};
    return stale;
  }

  // Each marks its change and returns true while deferring; false means: show it now.
  bool Register(Reg reg) {
    if (active_) stale_.Registers |= static_cast<std::uint16_t>(1u << static_cast<unsigned>(reg));
    return active_;
  }
  bool Flags() {
    if (active_) stale_.Flags = true;
    return active_;
  }
  bool InterruptState() {
    if (active_) stale_.InterruptState = true;
    return active_;
  }
  bool ListReset(ListId list) {
    if (active_) {
      ListStale& stale = Of(list);
      stale = {};
      stale.Reset = true;
    }
    return active_;
  }
  bool LineChanged(ListId list, int index) {
    if (active_) {
      ListStale& stale = Of(list);
      if (!stale.Reset) {
        stale.FirstLine = stale.FirstLine < 0 ? index : std::min(stale.FirstLine, index);
        stale.LastLine = std::max(stale.LastLine, index);
      }
    }
    return active_;
  }
  bool SelectionChanged(ListId list) {
    if (active_) Of(list).Selection = true;
    return active_;
  }

 private:
  ListStale& Of(ListId list) { return stale_.Lists[static_cast<std::size_t>(list)]; }

  bool active_ = false;
  Stale stale_;
};

}  // namespace i8085::ui
