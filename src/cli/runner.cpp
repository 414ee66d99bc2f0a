#include "cli/runner.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "app/emulator.h"
#include "app/host.h"
#include "cli/trace_line.h"
#include "debug/run_controller.h"
#include "debug/step_cycles.h"
#include "debug/step_history.h"
#include "devices/device_board.h"
#include "exercise/exercise_file.h"
#include "loader/listing_text.h"
#include "platform/file_io.h"
#include "platform/prepare_write.h"
#include "project/program_file.h"
#include "project/program_path.h"
#include "project/project.h"
#include "text/lines.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace i8085::cli {

namespace {

// The result keeps the newest messages, as the port log keeps its newest entries: with
// --out-pause every OUT is a message.
constexpr std::size_t kKeptMessages = 100'000;

// A message as a terminal shows it: valid UTF-8, its lines ended by LF.
std::string TerminalText(const std::string& text) {
  std::string out = ValidUtf8(text);
  for (std::size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos;) out.erase(at, 1);
  return out;
}

// Records every message, answers every question as the options say, shows nothing.
class RunnerHost : public QuietHost {
 public:
  explicit RunnerHost(const RunOptions& options, std::ostream& err) : options_(options), err_(err) {}

  std::deque<std::string> Messages;
  std::uint64_t MessagesDropped = 0;  // the oldest messages, left out of Messages
  // The first error stop of the step in progress, if any.
  std::optional<std::string> FirstErrorStop;

  void StartStep() { FirstErrorStop.reset(); }

  bool InOutPauseChecked() override { return options_.OutPause; }

  // Every message goes to the result and to stderr. A message may quote bytes of a file: it is made
  // valid UTF-8.
  MessageAnswer ShowMessage(const std::string& text) override {
    Keep(ValidUtf8(text), true);
    return MessageAnswer::Ok;
  }

  // An error stop too, except the stop at HLT or at a breakpoint, which are where a run is meant to
  // end.
  void ShowErrorStop(i8085::StopReason reason, const std::string& shown) override {
    const std::string text = ValidUtf8(shown);
    if (!FirstErrorStop) FirstErrorStop = text;
    Keep(text, reason != i8085::StopReason::Hlt && reason != i8085::StopReason::Breakpoint);
  }

  // The messages of a load are held until it is known whether it succeeded: --quiet keeps the
  // warnings of a load that did off stderr, never the errors of one that did not.
  void StartLoad() { loading_ = true; }
  void EndLoad(bool succeeded) {
    loading_ = false;
    if (!(succeeded && options_.Quiet)) {
      for (const auto& text : held_) err_ << TerminalText(text) << '\n';
      err_.flush();
    }
    held_.clear();
  }

  // Set once the run starts: its only question is whether to trace the data byte at PC as code.
  bool Running = false;
  bool AskYesNo(const std::string&, const std::string&) override { return Running && options_.Disassemble; }

 private:
  void Keep(const std::string& text, bool toStderr) {
    Messages.push_back(text);
    if (Messages.size() > kKeptMessages) {
      Messages.pop_front();
      ++MessagesDropped;
    }
    if (!toStderr) return;
    if (loading_) {
      held_.push_back(text);
      return;
    }
    err_ << TerminalText(text) << '\n';
    err_.flush();
  }

  const RunOptions& options_;
  std::ostream& err_;
  bool loading_ = false;
  std::vector<std::string> held_;
};

// The port input: the next answer given for the port; with none left the input is cancelled, and
// the run ends with that step, as the user would end it.
class ScriptedInput final : public InputDevice {
 public:
  explicit ScriptedInput(const RunOptions& options) {
    for (const auto& [port, values] : options.Inputs) inputs_[port] = {values.begin(), values.end()};
  }

  std::optional<std::string> Ask(std::uint8_t port, const std::string&) override {
    auto& queue = inputs_[port];
    if (queue.empty()) return std::nullopt;
    std::string text = queue.front();
    queue.pop_front();
    return text;
  }

 private:
  std::map<std::uint8_t, std::deque<std::string>> inputs_;
};

const char* StopName(StopReason reason) {
  switch (reason) {
    case StopReason::Hlt: return "hlt";
    case StopReason::Break: return "break";
    case StopReason::Error: return "error";
    case StopReason::Steps: return "steps";
    case StopReason::Input: return "input";
    case StopReason::Load: return "load";
  }
  return "";
}

int ExitStatus(StopReason reason) {
  switch (reason) {
    case StopReason::Hlt: return kExitHlt;
    case StopReason::Break: return kExitBreak;
    case StopReason::Error:
    case StopReason::Load: return kExitError;
    case StopReason::Steps: return kExitSteps;
    case StopReason::Input: return kExitInput;
  }
  return kExitError;
}

// What each device shows, in the device file's order.
nlohmann::ordered_json DevicesJson(const DeviceBoard& board) {
  nlohmann::ordered_json devices = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < board.Devices().size(); ++i) {
    const DeviceConfig& d = board.Devices()[i];
    nlohmann::ordered_json ports = nlohmann::ordered_json::array();
    for (const std::uint8_t port : d.Ports) ports.push_back(HexByteText(port));
    nlohmann::ordered_json device = {{"device", DeviceKeyword(d.Kind)}, {"ports", ports}};
    const auto bits = [](std::uint8_t byte) {  // bit 7 first
      std::string text;
      for (int bit = 7; bit >= 0; --bit) text.push_back((byte >> bit & 1) != 0 ? '1' : '0');
      return text;
    };
    switch (d.Kind) {
      case DeviceKind::Display: {
        nlohmann::ordered_json digits = nlohmann::ordered_json::array();
        for (int digit = 0; digit < d.DigitCount(); ++digit) digits.push_back(DeviceBoard::DigitText(board.LitSegments(i, digit)));
        device["shows"] = digits;
        break;
      }
      case DeviceKind::Leds: device["shows"] = bits(board.LitLeds(i)); break;
      case DeviceKind::Switches: device["shows"] = bits(board.SwitchPositions(i)); break;
      case DeviceKind::Keypad: break;
      case DeviceKind::Terminal:
        device["printed"] = board.TerminalOutput(i);
        device["waiting"] = board.TerminalWaiting(i);
        break;
    }
    devices.push_back(device);
  }
  return devices;
}

nlohmann::ordered_json ResultJson(const Emulator& emu, const RunnerHost& host, const RunOptions& options,
                                  StopReason stop, const std::string& message, std::uint64_t steps,
                                  std::uint64_t back, std::uint64_t cycles, const DeviceBoard* board) {
  const auto& s = emu.State;
  nlohmann::ordered_json result;
  result["stop"] = StopName(stop);
  result["message"] = message;
  result["steps"] = steps;
  if (options.Back != 0) result["back"] = back;
  result["cycles"] = cycles;
  result["registers"] = {{"PC", HexWordText(s.PC)}, {"SP", HexWordText(s.SP)}, {"A", HexByteText(s.A)},
                         {"B", HexByteText(s.B)},   {"C", HexByteText(s.C)},   {"D", HexByteText(s.D)},
                         {"E", HexByteText(s.E)},   {"H", HexByteText(s.H)},   {"L", HexByteText(s.L)},
                         {"F", HexByteText(s.F)}};
  result["flags"] = {{"S", int(s.SignumFlag)}, {"Z", int(s.ZeroFlag)},     {"UI", int(s.UIFlag)},
                     {"AC", int(s.AuxCarryFlag)}, {"P", int(s.ParityFlag)}, {"V", int(s.OverflowFlag)},
                     {"CY", int(s.CarryFlag)}};
  nlohmann::ordered_json pending = nlohmann::ordered_json::array();
  for (int i = 0; i < kRequestSourceCount; ++i) {
    if (s.IntRequest[static_cast<std::size_t>(i)]) pending.push_back(RequestSourceName(static_cast<InterruptSource>(i)));
  }
  result["interrupts"] = {{"IE", int(s.IntEnabled)},   {"M5_5", int(s.RST55Masked)}, {"M6_5", int(s.RST65Masked)},
                          {"M7_5", int(s.RST75Masked)}, {"pending", pending},         {"SOD", int(s.SODLine)},
                          {"SID", int(s.SIDLine)}};
  result["messages"] = host.Messages;
  result["messages_dropped"] = host.MessagesDropped;
  nlohmann::ordered_json ports = nlohmann::ordered_json::object();
  nlohmann::ordered_json dropped = nlohmann::ordered_json::object();
  for (int p = 0; p < 256; ++p) {
    const auto port = static_cast<std::uint8_t>(p);
    if (emu.PortLog.Empty(port)) continue;
    ports[HexByteText(port)] = emu.PortLog.Text(port);
    if (emu.PortLog.Dropped(port) != 0) dropped[HexByteText(port)] = emu.PortLog.Dropped(port);
  }
  result["ports"] = ports;
  result["ports_dropped"] = dropped;
  nlohmann::ordered_json calls = nlohmann::ordered_json::array();
  const int stored = std::min<int>(emu.CallQueueCount, CallQueueCapacity);
  for (int i = 0; i < stored; ++i) {
    const auto& entry = emu.CallQueue[static_cast<std::size_t>(i)];
    calls.push_back({{"from", HexWordText(entry.FromAddress)},
                     {"to", HexWordText(entry.TargetAddress)},
                     {"kind", entry.CallKind}});
  }
  result["calls"] = calls;
  nlohmann::ordered_json memory = nlohmann::ordered_json::object();
  for (const auto& [from, to] : options.Dumps) {
    std::string bytes;
    for (std::uint32_t a = from; a <= to; ++a) bytes += HexByteText(emu.Memory[a].Value);
    memory[HexWordText(from)] = bytes;
  }
  result["memory"] = memory;
  if (board != nullptr) result["devices"] = DevicesJson(*board);
  return result;
}

void PrintPlain(const nlohmann::ordered_json& result, std::ostream& out) {
  out << "stop: " << result["stop"].get<std::string>() << '\n';
  if (!result["message"].get<std::string>().empty()) {
    out << "message: " << TerminalText(result["message"].get<std::string>()) << '\n';
  }
  out << "steps: " << result["steps"].get<std::uint64_t>() << '\n';
  if (result.contains("back")) out << "back: " << result["back"].get<std::uint64_t>() << '\n';
  out << "cycles: " << result["cycles"].get<std::uint64_t>() << '\n';
  out << "registers:";
  for (const auto& [name, value] : result["registers"].items()) out << ' ' << name << '=' << value.get<std::string>();
  out << "\nflags:";
  for (const auto& [name, value] : result["flags"].items()) out << ' ' << name << '=' << value.get<int>();
  const auto& interrupts = result["interrupts"];
  out << "\ninterrupts: IE=" << interrupts["IE"].get<int>() << " M5_5=" << interrupts["M5_5"].get<int>()
      << " M6_5=" << interrupts["M6_5"].get<int>() << " M7_5=" << interrupts["M7_5"].get<int>();
  if (!interrupts["pending"].empty()) {
    out << " pending=";
    const char* separator = "";
    for (const auto& source : interrupts["pending"]) out << std::exchange(separator, ",") << source.get<std::string>();
  }
  out << " SOD=" << interrupts["SOD"].get<int>() << " SID=" << interrupts["SID"].get<int>() << '\n';
  const auto& dropped = result["ports_dropped"];
  for (const auto& [port, log] : result["ports"].items()) {
    if (dropped.contains(port)) out << "port " << port << " dropped: " << dropped[port].get<std::uint64_t>() << '\n';
    out << "port " << port << ": " << log.get<std::string>() << '\n';
  }
  if (const auto messagesDropped = result["messages_dropped"].get<std::uint64_t>(); messagesDropped != 0) {
    out << "messages dropped: " << messagesDropped << '\n';
  }
  for (const auto& call : result["calls"]) {
    out << "call " << call["from"].get<std::string>() << " -> " << call["to"].get<std::string>() << " kind "
        << call["kind"].get<int>() << '\n';
  }
  for (const auto& [address, bytes] : result["memory"].items()) {
    out << "memory " << address << ": " << bytes.get<std::string>() << '\n';
  }
  if (!result.contains("devices")) return;
  for (const auto& device : result["devices"]) {
    out << "device " << device["device"].get<std::string>();
    const char* separator = " ";
    for (const auto& port : device["ports"]) out << std::exchange(separator, ",") << port.get<std::string>();
    out << ':';
    if (device.contains("printed")) {
      out << " printed " << device["printed"].dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
          << " waiting " << device["waiting"].get<std::size_t>();
    } else if (device.contains("shows") && device["shows"].is_array()) {
      for (const auto& digit : device["shows"]) out << " \"" << digit.get<std::string>() << '"';
    } else if (device.contains("shows")) {
      out << ' ' << device["shows"].get<std::string>();
    }
    out << '\n';
  }
}

}  // namespace

int Run(const RunOptions& options, std::ostream& out, std::ostream& err, std::istream& in) {
  auto refuse = [&err](const std::string& what) {
    err << "i8085run: " << TerminalText(what) << '\n';
    return kExitUsage;
  };
  auto written = [&](int status) { return StatusAfterWriting(out, err, status); };
  // A program given on its own (an assembler source or a HEX file) runs on the default machine, as
  // the window opens it.
  const bool programGiven = KindOfFile(options.ProjectFile) != FileKind::Project;
  // The files are looked at here first, so that a failure names the file and says why in one line;
  // the emulator then reads them as the window does.
  if (!programGiven) {
    if (const std::string problem = ProjectFileProblem(options.ProjectFile); !problem.empty()) return refuse(problem);
  }

  RunnerHost host(options, err);
  ScriptedInput input(options);
  Emulator emu(host);
  emu.UseInputDevice(input);
  RunController run(emu);
  emu.SetRandomSeed(options.Seed ? *options.Seed : std::random_device{}());
  emu.FormCreate();

  if (programGiven) {
    emu.UseProject(DefaultProjectFileName(options.ProjectFile), DefaultMachineProject(options.ProjectFile));
  } else {
    emu.ProjectFileName = options.ProjectFile;
    emu.ReadProjectFile(options.ProjectFile);
    if (emu.UiState != UiProjectOpen) return kExitUsage;  // the message is on err already
  }
  for (const auto& [step, source] : options.Raises) {
    if (!emu.Project.Available(source)) {
      return refuse("--raise: projekt nie obsługuje przerwania " + std::string(RequestSourceName(source)));
    }
  }
  if (emu.Project.HexFileName.empty()) {
    return refuse(options.ProjectFile + ": projekt nie podaje pliku programu (wiersz HEX: jest pusty)");
  }
  const std::string program = ProgramFilePath(emu.ProjectFileName, emu.Project.HexFileName);
  if (const int error = FileReadError(program); error != 0) return refuse(program + ": " + FileErrorReason(error));

  std::uint64_t back = 0;
  std::unique_ptr<DeviceBoard> board;
  bool consoleMidLine = false;
  const auto report = [&](StopReason stop, const std::string& message, std::uint64_t steps) {
    // The console's last line is ended first: the result starts a line of its own.
    if (consoleMidLine) out << '\n';
    const auto result = ResultJson(emu, host, options, stop, message, steps, back, run.Cycles().TStates(), board.get());
    if (options.Json) {
      out << result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
      PrintPlain(result, out);
    }
    return written(ExitStatus(stop));
  };
  host.StartLoad();
  emu.OpenHexButtonClick();
  host.EndLoad(emu.ProgramLoaded);
  if (!emu.ProgramLoaded) {
    if (!IsSourceFileName(program)) return kExitUsage;  // the message is on err already
    // The source did not assemble: the message that lists its errors is on err already.
    return report(StopReason::Load, host.Messages.back(), 0);
  }

  if (options.Listing) {
    // Formatted and written in pieces of some 64 KiB: a full 64 KiB program lists about 1.5 MB.
    std::string text;
    text.reserve(65536 + 256);
    PrepareToWrite(text.data(), text.capacity());
    const auto flush = [&] {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    };
    for (std::size_t i = 0; i < emu.Listing.Lines.size(); ++i) {
      emu.Listing.Lines.AppendLine(text, i);
      text += '\n';
      if (text.size() >= 65536) flush();
    }
    flush();
    return written(0);
  }
  if (options.SaveListing == "-") {
    const std::string text = ListingFileText(emu.Memory, emu.Texts);  // a file's bytes: CR LF kept
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return written(0);
  }
  if (options.SaveListing) {
    if (const int error = WriteFileReplacing(*options.SaveListing, ListingFileText(emu.Memory, emu.Texts)); error != 0) {
      return refuse(*options.SaveListing + ": nie można zapisać pliku: " + FileErrorReason(error, true));
    }
    return 0;
  }
  for (std::uint16_t address : options.Breaks) {
    if (!emu.SetBreakpoint(address)) {
      return refuse("--break: adres " + HexWordText(address) +
                    " nie ma wiersza w listingu (nie zaczyna się tam instrukcja ani bajt danych)");
    }
  }
  emu.SIDCheckBoxClick(options.Sid);
  // The devices of the project's device file, and the console's terminal among them.
  std::vector<DeviceConfig> devices;
  const std::string deviceFile = programGiven ? std::string() : DeviceFilePath(emu.ProjectFileName);
  if (std::error_code ignored; !deviceFile.empty() && std::filesystem::exists(deviceFile, ignored)) {
    const FileReadResult file = ReadWholeFile(deviceFile);
    if (file.Error != 0) return refuse(deviceFile + ": " + FileErrorReason(file.Error));
    DeviceFileText parsed = ParseDeviceText(file.Content);
    if (!parsed.Errors.empty()) return refuse(deviceFile + ": " + parsed.Errors.front());
    devices = std::move(parsed.Devices);
  }
  std::optional<std::size_t> console;
  if (options.Console) {
    const auto& [data, status] = *options.Console;
    const auto same = std::find_if(devices.begin(), devices.end(), [&](const DeviceConfig& d) {
      return d.Kind == DeviceKind::Terminal && d.Ports[0] == data;
    });
    if (same != devices.end() && (!status || (same->Ports.size() > 1 && same->Ports[1] == *status))) {
      console = static_cast<std::size_t>(same - devices.begin());
    } else {
      DeviceConfig terminal;
      terminal.Kind = DeviceKind::Terminal;
      terminal.Ports = {data};
      if (status) terminal.Ports.push_back(*status);
      console = devices.size();
      devices.push_back(terminal);
    }
  }
  if (const auto errors = CheckDevicePorts(devices, emu.Project); !errors.empty()) {
    return refuse((deviceFile.empty() ? std::string("--console") : deviceFile) + ": " + errors.front());
  }
  if (!devices.empty()) {
    board = std::make_unique<DeviceBoard>(
        emu.GetMachine(), devices,
        [&emu](std::uint8_t port, bool isInput, std::uint8_t value) { emu.LogPortOperation(port, isInput, value); },
        [&emu](InterruptSource source) { emu.RaiseRequest(source); });
  }
  if (console) {
    // A line at a time, as a terminal sends it; what the program printed is shown before it waits.
    board->ConnectTerminal(
        *console,
        [&in, &out](std::string& more) {
          out.flush();
          if (!std::getline(in, more)) return false;
          if (!in.eof()) more += '\n';
          return true;
        },
        [&out, &consoleMidLine](char c) {
          out.put(c);
          consoleMidLine = c != '\n';
        });
  }
  // Stepping back and the trace read the steps back from the machine's journal.
  std::unique_ptr<StepHistory> history;
  if (options.Back != 0 || options.Trace) history = std::make_unique<StepHistory>(emu);
  if (history && board) history->UndoAlso([&board](const StepJournal::TakenNote& note) { return board->UndoNote(note); });
  std::ofstream trace;
  if (options.Trace) {
    trace.open(*options.Trace, std::ios::binary | std::ios::trunc);
    if (!trace) return refuse("--trace: " + *options.Trace + ": nie można zapisać pliku: " + FileErrorReason(errno, true));
  }

  // Free running at full speed, in slices that end just before each step a request is raised for.
  // Like free running by the timer, the first step stops at a breakpoint.
  run.StartFullSpeed(false);
  host.Running = true;
  std::uint64_t steps = 0;
  StopReason stop = StopReason::Steps;
  std::string message;
  while (steps < options.Steps) {
    std::uint64_t slice = options.Steps - steps;
    for (const auto& [step, source] : options.Raises) {
      if (step == steps + 1) emu.RaiseRequest(source);
      if (step > steps + 1) slice = std::min(slice, step - steps - 1);
    }
    host.StartStep();
    // A trace writes each step as it is made.
    if (trace.is_open()) slice = 1;
    const std::uint64_t journaled = history ? history->Journal().LastNumber() : 0;
    const SliceResult ran = run.RunSlice(slice);
    steps += ran.Steps;
    if (trace.is_open() && history->Journal().LastNumber() != journaled) {
      if (const auto cycles = LastStepCycles(emu.GetMachine(), emu.Texts)) trace << TraceLine(cycles->Address, cycles->Name, cycles->Cycles) << '\n';
    }
    if (IsErrorStop(ran.Reason)) {
      message = host.FirstErrorStop.value_or("");
      stop = ran.Reason == i8085::StopReason::Hlt          ? StopReason::Hlt
             : ran.Reason == i8085::StopReason::Breakpoint ? StopReason::Break
                                                           : StopReason::Error;
      break;
    }
    if (ran.Reason == i8085::StopReason::InputCancelled) {
      stop = StopReason::Input;
      break;
    }
    if (ran.Stop == RunStop::Running) continue;
    if (ran.Reason != i8085::StopReason::DataTraced) break;
    run.StartFullSpeed(false);  // the question stopped free running; the traced code runs on
  }
  if (trace.is_open()) {
    trace.close();
    if (!trace) return refuse("--trace: " + *options.Trace + ": nie można zapisać pliku");
  }
  while (back < options.Back && history->StepBack()) ++back;
  if (back < options.Back) {
    err << "i8085run: --back: cofnięto " << back << " z " << options.Back << " kroków (wcześniej: "
        << (history->Journal().DroppedAny() ? "limit historii" : "załadowanie programu") << ")\n";
  }
  steps -= back;

  return report(stop, message, steps);
}

// A result that cannot be written is a failure like an output file that cannot be.
int StatusAfterWriting(std::ostream& out, std::ostream& err, int status) {
  errno = 0;
  out.flush();
  if (out) return status;
  const int error = errno;
  err << "i8085run: nie można zapisać wyniku na standardowe wyjście"
      << (error != 0 ? ": " + FileErrorReason(error, true) : std::string()) << '\n';
  return kExitUsage;
}

StandardInputFile::StandardInputFile(std::istream& in) {
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return;
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "i8085run-XXXXXX").string();
  if (error || ::mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  // A project names its program on a HEX: line; a HEX file is records that begin with ':'.
  const std::string_view text = WithoutByteOrderMark(content);
  const auto firstLine = text.find_first_not_of(" \t\r\n");
  const char* name = "stdin.asm";
  if (text.starts_with("HEX:") || text.find("\nHEX:") != std::string_view::npos ||
      text.find("\rHEX:") != std::string_view::npos) {
    name = "stdin.MEM";
  } else if (firstLine != std::string_view::npos && text[firstLine] == ':') {
    name = "stdin.hex";
  }
  const std::string path = (std::filesystem::path(folder_) / name).string();
  if (WriteFileReplacing(path, content) == 0) path_ = path;
}

StandardInputFile::~StandardInputFile() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::optional<std::uint16_t> ParseHexAddress(const std::string& text) {
  if (text.empty() || text.size() > 4 || !IsHexText(text)) return std::nullopt;
  return HexTextValue(text);
}

InputOption ParseInputOption(const std::string& text) {
  InputOption option;
  const auto equals = text.find('=');
  if (equals != 2 || !IsHexText(text.substr(0, 2))) {
    option.Error = "oczekiwano PP=V[,V...] (PP: port, dwie cyfry szesnastkowe)";
    return option;
  }
  option.Port = static_cast<std::uint8_t>(HexTextValue(text.substr(0, 2)));
  const std::string rest = text.substr(3);
  for (std::size_t start = 0;;) {
    const auto comma = rest.find(',', start);
    std::string value = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    // Checked here, not left to the dialog: a rejected answer would be asked again and the next
    // one taken in its place, so the program would read the answers shifted.
    const auto number = ParseNumber(value);
    if (value.empty()) {
      option.Error = "pusta wartość na liście (oczekiwano PP=V[,V...])";
    } else if (!number) {
      option.Error = "'" + value + "' nie jest liczbą (oczekiwano liczby dziesiętnej albo szesnastkowej z h, np. 38h)";
    } else if (*number > 0xFF) {
      option.Error = "'" + value + "' nie mieści się w bajcie (0..255 albo 0..0FFh)";
    }
    if (!option.Error.empty()) return option;
    option.Values.push_back(std::move(value));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return option;
}

std::optional<std::pair<std::uint64_t, InterruptSource>> ParseRaiseOption(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  const std::string number = text.substr(0, colon);
  if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 18) return std::nullopt;
  const std::uint64_t step = std::stoull(number);
  if (step == 0) return std::nullopt;
  const auto source = RequestSourceByName(text.substr(colon + 1));
  if (!source) return std::nullopt;
  return std::make_pair(step, *source);
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> ParseDumpOption(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto from = ParseHexAddress(text.substr(0, colon));
  const auto to = ParseHexAddress(text.substr(colon + 1));
  if (!from || !to || *to < *from) return std::nullopt;
  return std::make_pair(*from, *to);
}

}  // namespace i8085::cli
