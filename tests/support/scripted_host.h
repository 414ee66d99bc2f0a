#pragma once
// A host for tests: it records every notification and message as a line of text, keeps what a
// window would show (button states, the flag boxes, the timer), answers each modal question from a
// queue the test fills, and fails the test on a question it did not expect.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/emulator.h"
#include "app/host.h"

namespace i8085::testing {

class ScriptedHost : public Host {
 public:
  ScriptedHost() = default;
  // Without a display, as the runner's host: the logic then sends no display notification.
  explicit ScriptedHost(bool showsDisplay) : Host(showsDisplay) {}
  ~ScriptedHost() override;

  // Lets the host read the state it is told about, as a window does.
  void Attach(const Emulator& emulator) { emulator_ = &emulator; }

  // ---- answers, consumed in order
  void ExpectYesNo(std::string caption, std::string question, bool answer);
  // `preset` is the text the dialog must show; `reply` empty means Cancel. `whileShown` runs while
  // the dialog is open (e.g. the user pausing or closing the window meanwhile).
  void ExpectInput(std::string caption, std::string prompt, std::string preset, std::optional<std::string> reply,
                   std::function<void()> whileShown = {});
  void ExpectElementKind(std::optional<ElementKind> answer);
  void ExpectInterruptConfig(std::optional<std::array<bool, kInterruptSourceCount>> answer);
  // `filters`: those the dialog must offer, in order.
  void ExpectOpenFile(std::vector<std::string> filters, std::optional<std::string> answer);
  // `whileShown` runs while the window is open (e.g. pressing its save button).
  void ExpectTextView(std::function<void(const std::vector<std::string>&)> whileShown = {});
  bool AllAnswered() const { return answers_.empty(); }
  // Drops the answers not asked for (a run that was meant to end before it used them all).
  void DropUnasked() { answers_.clear(); }

  // ---- what was recorded
  std::vector<std::string> Events;    // every notification and modal interaction, in order
  std::vector<std::string> Messages;  // the texts of the message boxes
  std::vector<std::string> MessageFiles;  // the paths in the captions of the messages about a file
  std::map<ButtonId, bool> Buttons;
  std::map<InterruptSource, bool> RequestButtons;
  std::optional<bool> TimerEnabled;
  std::optional<bool> EditsReadOnly;
  bool Terminated = false;
  bool InOutPause = false;
  // How the next message boxes are closed, in order; OK once it runs out.
  std::deque<MessageAnswer> MessageAnswers;
  // Runs as each modal interaction opens, as the event loop of a real modal dialog would run
  // whatever arrives meanwhile (e.g. a tick of the run timer).
  std::function<void()> DuringModal;
  // The flag boxes: refreshed by NotifyFlags. A test ticks them as a user would by changing them and
  // passing them to the emulator's FlagCheckBoxClick.
  FlagSet FlagBoxes;

  void ClearRecords() {
    Events.clear();
    Messages.clear();
    MessageFiles.clear();
  }
  // The events that start with the prefix, e.g. "Reg " or "Msg ".
  std::vector<std::string> EventsStartingWith(const std::string& prefix) const;

  // ---- Host
  void NotifyRegister(Reg reg) override;
  void NotifyFlags() override;
  void NotifyInterruptState() override;
  void ListReset(ListId list) override;
  void ListLineChanged(ListId list, int index) override;
  void ListSelectionChanged(ListId list) override;
  void SetButtonEnabled(ButtonId button, bool enabled) override;
  void SetRegisterEditsReadOnly(bool readOnly) override;
  void SetRequestButtonEnabled(InterruptSource source, bool enabled) override;
  void SetTimerEnabled(bool enabled) override;
  void Terminate() override;
  bool InOutPauseChecked() override { return InOutPause; }
  MessageAnswer ShowMessage(const std::string& text) override;
  void ShowFileMessage(const std::string& path, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& question) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) override;
  std::optional<ElementKind> AskElementKind() override;
  bool AskInterruptConfig(std::array<bool, kInterruptSourceCount>& available) override;
  std::optional<std::string> AskOpenFileName(const std::vector<std::string>& filters) override;
  void ShowTextView(const std::vector<std::string>& lines) override;

 private:
  struct YesNo { std::string Caption, Question; bool Answer; };
  struct Input {
    std::string Caption, Prompt, Preset;
    std::optional<std::string> Reply;
    std::function<void()> WhileShown;
  };
  struct Kind { std::optional<ElementKind> Answer; };
  struct InterruptConfig { std::optional<std::array<bool, kInterruptSourceCount>> Answer; };
  struct OpenFile { std::vector<std::string> Filters; std::optional<std::string> Answer; };
  struct TextView { std::function<void(const std::vector<std::string>&)> WhileShown; };
  using Answer = std::variant<YesNo, Input, Kind, InterruptConfig, OpenFile, TextView>;

  template <typename T>
  std::optional<T> Next(const std::string& what);
  void ModalOpens() {
    if (DuringModal) DuringModal();
  }

  const Emulator* emulator_ = nullptr;
  std::deque<Answer> answers_;
};

// The filters the open dialog offers.
inline const std::vector<std::string> kOpenDialogFilters = {
    "Wszystkie obsługiwane (*.mem *.asm *.a85 *.s *.hex)", "Projekt (*.mem)", "Źródło (*.asm *.a85 *.s)",
    "Program (*.hex)", "Wszystkie pliki (*)"};

const char* ListName(ListId list);
const char* RegName(Reg reg);

}  // namespace i8085::testing
