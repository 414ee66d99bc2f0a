// The call queue: calls and interrupt entries not yet matched by a return, kept by counting alone.
#include <algorithm>

#include "app/emulator.h"
#include "debug/step_history.h"
#include "platform/file_io.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::CallQueuePush(std::uint16_t from, std::uint16_t to, std::int32_t kind) {
  StepHistory::NoteCallQueue(*this);
  if (CallQueueCount >= CallQueueCapacity) {
    if (!CallQueueOverflowShown) {
      host_.ShowMessage("Liczba wywołań przekroczyła założoną pojemność kolejki.");
      CallQueueOverflowShown = true;
    }
  } else {
    CallQueue[CallQueueCount] = {from, to, kind};
  }
  ++CallQueueCount;  // keeps counting past the capacity, modulo 65536
}

void Emulator::CallQueuePop() {
  StepHistory::NoteCallQueue(*this);
  if (CallQueueCount > 0) --CallQueueCount;
  if (CallQueueCount < CallQueueCapacity) CallQueueOverflowShown = false;
}

}  // namespace i8085

namespace i8085 {

namespace {

constexpr std::array<std::string_view, 13> kCallKindTexts = {
    " zwykłe wywołanie",
    " przerwanie sprzętowe: TRAP",
    " przerwanie sprzętowe: RST 1",
    " przerwanie sprzętowe: RST 2",
    " przerwanie sprzętowe: RST 3",
    " przerwanie sprzętowe: RST 4",
    " przerwanie sprzętowe: RST 5",
    " przerwanie sprzętowe: RST 6",
    " przerwanie sprzętowe: RST 7",
    " przerwanie sprzętowe: RST 5.5",
    " przerwanie sprzętowe: RST 6.5",
    " przerwanie sprzętowe: RST 7.5",
    " przerwanie programowe: RSTV",
};

}  // namespace

void Emulator::ViewCallStackMenuItemClickClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping)) || !ProgramLoaded) return;
  RunTimerHold hold(*this);
  if (CallQueueCount == 0) {
    host_.ShowMessage("Stos wywołań jest pusty");
    return;
  }
  ViewLines = {"Lista wywołań", ""};
  const int stored = std::min<int>(CallQueueCount, CallQueueCapacity);
  for (int n = 0; n < stored; ++n) {
    const CallQueueEntryRecT& entry = CallQueue[static_cast<std::size_t>(n)];
    ViewLines.push_back(std::to_string(n + 1) + ". Z adresu " + HexWordText(entry.FromAddress) +
                        " instrukcja: " + AsmText(entry.FromAddress));
    std::string second = "      wystąpiło wywołanie funkcji o adresie " + HexWordText(entry.TargetAddress);
    if (entry.CallKind >= 0 && entry.CallKind < static_cast<std::int32_t>(kCallKindTexts.size())) {
      second += kCallKindTexts[static_cast<std::size_t>(entry.CallKind)];
    }
    ViewLines.push_back(std::move(second));
  }
  host_.ShowTextView(ViewLines);
  ViewLines.clear();
}

// The text view window's save button: whatever the window shows, one line per CR LF.
void Emulator::SaveContentButtonClick() {
  std::string name = "callqueue.txt";
  if (!host_.InputQuery("Składowanie zawartości do pliku tekstowego", "Nazwa pliku", name)) return;
  std::string content;
  for (const auto& line : ViewLines) content += line + "\r\n";
  if (const int error = WriteFileReplacing(name, content); error != 0) {
    host_.ShowMessage("Jakiś problem z zapisem pliku: " + name + "\r\n" + FileErrorMessage(error));
  }
}

}  // namespace i8085
