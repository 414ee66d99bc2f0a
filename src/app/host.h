#pragma once
// The one interface through which the logic reaches a user interface. The window implements it; the
// tests' ScriptedHost and the headless runner implement it too. The logic owns every piece of
// state; a host reads what it shows from the Emulator it was given.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/stop_reason.h"
#include "asm/assembler.h"
#include "core/machine_state.h"

namespace i8085 {

// The four text lists the logic owns and a window shows.
enum class ListId { Listing, DataView, StackView, Project };

// The thirteen buttons whose enabled state follows UiState.
enum class ButtonId {
  CreateProject, OpenProject, SaveProject, CloseProject, AddObject, DeleteObject, EditObject,
  ConfigInterrupt, OpenHex, Reset, Step, Run, Pause,
};
inline constexpr int kButtonCount = 13;

// What the element kind dialog offers, in its order.
enum class ElementKind { Ram, Rom, InputPort, OutputPort, IoPort };

// How the user closed a message box: its OK button (or Enter), or Escape and the title bar's close
// button, which a user reaches for to get out of a box that keeps coming back.
enum class MessageAnswer { Ok, Dismissed };

class Host {
 public:
  virtual ~Host() = default;

  // False for a host without a display: the logic then sends it none of the display notifications
  // (registers, flags, interrupt state, lists, buttons, register edits, timer) and does not format
  // the memory windows' lines. A run without a window pays nothing per step for a display nobody
  // sees.
  bool ShowsDisplay() const { return showsDisplay_; }

  // ---- Notifications: each only informs and returns at once.
  // Show the register; for B..L also the pair that holds it.
  virtual void NotifyRegister(Reg reg) = 0;
  // Refresh the seven flag boxes from the bits of F.
  virtual void NotifyFlags() = 0;
  // Refresh IE, the three masks, the eleven request LEDs and SOD.
  virtual void NotifyInterruptState() = 0;
  // The list was emptied or refilled as a whole.
  virtual void ListReset(ListId list) = 0;
  // One line of the list was replaced in place.
  virtual void ListLineChanged(ListId list, int index) = 0;
  // The selected line changed (or none is selected); a selected line is brought into view.
  virtual void ListSelectionChanged(ListId list) = 0;
  virtual void SetButtonEnabled(ButtonId button, bool enabled) = 0;
  // The SP, A, B, C, D, E, H and L edits; the pair edits are read-only always.
  virtual void SetRegisterEditsReadOnly(bool readOnly) = 0;
  virtual void SetRequestButtonEnabled(InterruptSource source, bool enabled) = 0;
  // The 100 ms run timer.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // The exit button: end the application at once.
  virtual void Terminate() = 0;

  // ---- Queries: answer at once.
  // The "Pause na In/OUT " box.
  virtual bool InOutPauseChecked() = 0;

  // ---- Modal interactions: each blocks until the user has answered.
  // A message box with OK.
  virtual MessageAnswer ShowMessage(const std::string& text) = 0;
  // The message of an error stop, with its reason; a window shows it as any other message.
  virtual void ShowErrorStop(StopReason reason, const std::string& text) {
    static_cast<void>(reason);
    ShowMessage(text);
  }
  // A message box with OK about a file, captioned with the file's path: a failure the platform
  // describes ("Error: ENOENT ...") then says which file it is about. A host without captions
  // shows the text alone.
  virtual void ShowFileMessage(const std::string& /*path*/, const std::string& text) { ShowMessage(text); }
  // A source did not assemble: its errors, before the message that lists them. A window marks them
  // on their lines; a host without an editor has nothing to do.
  virtual void ShowSourceErrors(const std::string& /*path*/, const std::vector<AssemblyError>& /*errors*/) {}
  // A Yes/No box; closing it counts as No.
  virtual bool AskYesNo(const std::string& caption, const std::string& question) = 0;
  // The text input dialog: text in, the edited text out; true for OK, false for Cancel.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) = 0;
  // The element kind dialog; empty when given up.
  virtual std::optional<ElementKind> AskElementKind() = 0;
  // The interrupt configuration dialog, its boxes ticked from and read back into `available`;
  // false (and `available` untouched) when given up.
  virtual bool AskInterruptConfig(std::array<bool, kInterruptSourceCount>& available) = 0;
  // The open-file dialog offering the filters ("Projekt (*.mem)", ...), the first one chosen;
  // empty when cancelled.
  virtual std::optional<std::string> AskOpenFileName(const std::vector<std::string>& filters) = 0;
  // The text view window showing the lines; returns when it has been closed. Its save button calls
  // the Emulator's SaveContentButtonClick while it is open.
  virtual void ShowTextView(const std::vector<std::string>& lines) = 0;

 protected:
  Host() = default;
  explicit Host(bool showsDisplay) : showsDisplay_(showsDisplay) {}

 private:
  bool showsDisplay_ = true;
};

}  // namespace i8085

namespace i8085 {

// A host without a user interface: it shows nothing, so the logic sends it no display notification
// and never asks it for flag edits (it has no flag boxes), and every question is answered as a user
// closing it would (Cancel, No). Headless hosts override only what they need.
class QuietHost : public Host {
 public:
  // A host that shows the display, and still draws nothing, stands in for a window in benchmarks.
  explicit QuietHost(bool showsDisplay = false) : Host(showsDisplay) {}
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
  bool InOutPauseChecked() override { return false; }
  MessageAnswer ShowMessage(const std::string&) override { return MessageAnswer::Ok; }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  std::optional<ElementKind> AskElementKind() override { return std::nullopt; }
  bool AskInterruptConfig(std::array<bool, kInterruptSourceCount>&) override { return false; }
  std::optional<std::string> AskOpenFileName(const std::vector<std::string>&) override { return std::nullopt; }
  void ShowTextView(const std::vector<std::string>&) override {}
};

}  // namespace i8085
