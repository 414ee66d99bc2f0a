#include "support/scripted_host.h"

#include <gtest/gtest.h>

#include "text/number_text.h"

namespace i8085::testing {

const char* ListName(ListId list) {
  switch (list) {
    case ListId::Listing: return "Listing";
    case ListId::DataView: return "DataView";
    case ListId::StackView: return "StackView";
    case ListId::Project: return "Project";
  }
  return "?";
}

const char* RegName(Reg reg) {
  static const char* const kNames[] = {"PC", "SP", "A", "B", "C", "D", "E", "H", "L"};
  return kNames[static_cast<int>(reg)];
}

ScriptedHost::~ScriptedHost() {
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answer(s) were never asked for";
}

void ScriptedHost::ExpectYesNo(std::string caption, std::string question, bool answer) {
  answers_.emplace_back(YesNo{std::move(caption), std::move(question), answer});
}
void ScriptedHost::ExpectInput(std::string caption, std::string prompt, std::string preset,
                               std::optional<std::string> reply, std::function<void()> whileShown) {
  answers_.emplace_back(
      Input{std::move(caption), std::move(prompt), std::move(preset), std::move(reply), std::move(whileShown)});
}
void ScriptedHost::ExpectElementKind(std::optional<ElementKind> answer) { answers_.emplace_back(Kind{answer}); }
void ScriptedHost::ExpectInterruptConfig(std::optional<std::array<bool, kInterruptSourceCount>> answer) {
  answers_.emplace_back(InterruptConfig{answer});
}
void ScriptedHost::ExpectOpenFile(std::vector<std::string> filters, std::optional<std::string> answer) {
  answers_.emplace_back(OpenFile{std::move(filters), std::move(answer)});
}
void ScriptedHost::ExpectTextView(std::function<void(const std::vector<std::string>&)> whileShown) {
  answers_.emplace_back(TextView{std::move(whileShown)});
}

template <typename T>
std::optional<T> ScriptedHost::Next(const std::string& what) {
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected question: " << what;
    return std::nullopt;
  }
  if (!std::holds_alternative<T>(answers_.front())) {
    ADD_FAILURE() << "the question asked is not the one scripted next: " << what;
    return std::nullopt;
  }
  T answer = std::get<T>(answers_.front());
  answers_.pop_front();
  return answer;
}

std::vector<std::string> ScriptedHost::EventsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& e : Events) {
    if (e.rfind(prefix, 0) == 0) found.push_back(e);
  }
  return found;
}

void ScriptedHost::NotifyRegister(Reg reg) {
  std::string event = std::string("Reg ") + RegName(reg);
  if (emulator_ != nullptr) {
    const auto value = emulator_->State.Get(reg);
    event += "=" + (reg == Reg::PC || reg == Reg::SP ? HexWordText(value)
                                                     : HexByteText(static_cast<std::uint8_t>(value)));
  }
  Events.push_back(event);
}

void ScriptedHost::NotifyFlags() {
  std::string event = "Flags";
  if (emulator_ != nullptr) {
    FlagBoxes = emulator_->State.Flags();
    event += "=" + HexByteText(emulator_->State.F);
  }
  Events.push_back(event);
}

void ScriptedHost::NotifyInterruptState() { Events.push_back("Interrupts"); }

void ScriptedHost::ListReset(ListId list) { Events.push_back(std::string("Reset ") + ListName(list)); }

void ScriptedHost::ListLineChanged(ListId list, int index) {
  Events.push_back(std::string("Line ") + ListName(list) + " " + std::to_string(index));
}

void ScriptedHost::ListSelectionChanged(ListId list) {
  std::string event = std::string("Select ") + ListName(list);
  if (emulator_ != nullptr) {
    event += " " + std::to_string(emulator_->ListSelected(list));
  }
  Events.push_back(event);
}

void ScriptedHost::SetButtonEnabled(ButtonId button, bool enabled) { Buttons[button] = enabled; }

void ScriptedHost::SetRegisterEditsReadOnly(bool readOnly) {
  EditsReadOnly = readOnly;
  Events.push_back(readOnly ? "Edits read-only" : "Edits writable");
}

void ScriptedHost::SetRequestButtonEnabled(InterruptSource source, bool enabled) {
  RequestButtons[source] = enabled;
}

void ScriptedHost::SetTimerEnabled(bool enabled) {
  TimerEnabled = enabled;
  Events.push_back(enabled ? "Timer on" : "Timer off");
}

void ScriptedHost::Terminate() {
  Terminated = true;
  Events.push_back("Terminate");
}

MessageAnswer ScriptedHost::ShowMessage(const std::string& text) {
  ModalOpens();
  Messages.push_back(text);
  Events.push_back("Msg " + text);
  if (MessageAnswers.empty()) return MessageAnswer::Ok;
  const MessageAnswer answer = MessageAnswers.front();
  MessageAnswers.pop_front();
  return answer;
}

void ScriptedHost::ShowFileMessage(const std::string& path, const std::string& text) {
  ShowMessage(text);
  MessageFiles.push_back(path);
}

bool ScriptedHost::AskYesNo(const std::string& caption, const std::string& question) {
  ModalOpens();
  Events.push_back("YesNo " + caption + " | " + question);
  const auto answer = Next<YesNo>("Yes/No \"" + caption + "\": " + question);
  if (!answer) return false;
  EXPECT_EQ(answer->Caption, caption);
  EXPECT_EQ(answer->Question, question);
  return answer->Answer;
}

bool ScriptedHost::InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  ModalOpens();
  Events.push_back("Input " + caption + " | " + prompt + " | " + text);
  const auto answer = Next<Input>("input \"" + caption + "\" " + prompt + " [" + text + "]");
  if (!answer) return false;
  EXPECT_EQ(answer->Caption, caption);
  EXPECT_EQ(answer->Prompt, prompt);
  EXPECT_EQ(answer->Preset, text);
  if (answer->WhileShown) answer->WhileShown();
  if (!answer->Reply) return false;
  text = *answer->Reply;
  return true;
}

std::optional<ElementKind> ScriptedHost::AskElementKind() {
  ModalOpens();
  Events.push_back("ElementKind");
  const auto answer = Next<Kind>("element kind");
  return answer ? answer->Answer : std::nullopt;
}

bool ScriptedHost::AskInterruptConfig(std::array<bool, kInterruptSourceCount>& available) {
  ModalOpens();
  Events.push_back("InterruptConfig");
  const auto answer = Next<InterruptConfig>("interrupt configuration");
  if (!answer || !answer->Answer) return false;
  available = *answer->Answer;
  return true;
}

std::optional<std::string> ScriptedHost::AskOpenFileName(const std::vector<std::string>& filters) {
  ModalOpens();
  std::string joined;
  for (const auto& filter : filters) joined += (joined.empty() ? "" : ";;") + filter;
  Events.push_back("OpenFile " + joined);
  const auto answer = Next<OpenFile>("open file " + joined);
  if (!answer) return std::nullopt;
  EXPECT_EQ(answer->Filters, filters);
  return answer->Answer;
}

void ScriptedHost::ShowTextView(const std::vector<std::string>& lines) {
  ModalOpens();
  Events.push_back("TextView");
  const auto answer = Next<TextView>("text view");
  if (answer && answer->WhileShown) answer->WhileShown(lines);
}

}  // namespace i8085::testing
