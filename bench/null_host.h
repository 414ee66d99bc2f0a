#pragma once
// A host that shows nothing and answers every question with "cancel", for measuring the logic alone.

#include "app/emulator.h"
#include "app/host.h"

namespace i8085::bench {

class NullHost : public Host {
 public:
  void NotifyRegister(Reg) override {}
  void NotifyFlags() override {}
  void NotifyInterruptState() override {}
  void ListReset(ListId) override {}
  void ListLineChanged(ListId, int) override {}
  void ListSelectionChanged(ListId) override {}
  void SetButtonEnabled(ButtonId, bool) override {}
  void SetRegisterEditsReadOnly(bool) override {}
  void SetRequestButtonEnabled(InterruptSource, bool) override {}
  void SetTimerEnabled(bool) override {}
  void Terminate() override {}
  FlagSet FetchFlagEdits() override { return emulator ? emulator->State.Flags() : FlagSet{}; }
  bool InOutPauseChecked() override { return false; }
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  std::optional<ElementKind> AskElementKind() override { return std::nullopt; }
  bool AskInterruptConfig(std::array<bool, kInterruptSourceCount>&) override { return false; }
  std::optional<std::string> AskOpenFileName(const std::string&) override { return std::nullopt; }
  void ShowTextView(const std::vector<std::string>&) override {}

  const Emulator* emulator = nullptr;
};

}  // namespace i8085::bench
