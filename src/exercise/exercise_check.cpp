/*
 * Loads a program into a headless emulator afresh for a case, sets the case's state, runs it in
 * slices up to the step limit and turns every mismatch into a Polish sentence; a case passes when
 * that list stays empty. Checker reuses one host, emulator and run controller, so CheckCase first
 * clears what the previous case left in the host. While the program runs, CaseInput answers its
 * INs and OutputRecorder gathers its OUTs; Compare then reads the final machine state and the
 * gathered bytes. CheckPrograms gives each thread a Checker of its own, and ApplyCaseState shares
 * SetCaseState with the check.
 */
#include "exercise/exercise_check.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/emulator.h"
#include "app/host.h"
#include "debug/run_controller.h"
#include "project/program_file.h"
#include "text/lines.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace i8085 {

namespace {

// The seed of the RAM a load fills: the same bytes for every check, so a program that reads RAM it
// never wrote gets the same verdict every time.
constexpr std::uint32_t kCheckSeed = 8085;
// Differences listed for one memory block before the rest are only counted.
constexpr std::size_t kListedMemoryDifferences = 8;

// Answers every question as nobody is there to: no trace of data as code, every message read. Keeps
// the first error stop of the run and the last message (a load's errors).
class CheckHost final : public QuietHost {
 public:
  std::optional<std::string> FirstErrorStop;
  std::string LastMessage;
  std::vector<AssemblyError> SourceErrors;
  void ShowSourceErrors(const std::string&, const std::vector<AssemblyError>& errors) override { SourceErrors = errors; }
  MessageAnswer ShowMessage(const std::string& text) override {
    LastMessage = text;
    return MessageAnswer::Ok;
  }
  void ShowErrorStop(StopReason, const std::string& text) override {
    // A later error stop in the same case does not replace the first; CheckCase resets it before
    // the next case.
    if (!FirstErrorStop) FirstErrorStop = text;
  }
};

// Sends the machine's outputs on to what was behind its ports, keeping the bytes sent to each port.
class OutputRecorder final : public PortDevice {
 public:
  // The present device is taken before this one is installed, and the destructor puts it back. The
  // machine must therefore outlive the recorder, and recorders must be undone in reverse order.
  explicit OutputRecorder(Machine& machine) : machine_(machine), behind_(*machine.Ports()) { machine.UsePortDevice(*this); }
  ~OutputRecorder() override { machine_.UsePortDevice(behind_); }
  OutputRecorder(const OutputRecorder&) = delete;
  OutputRecorder& operator=(const OutputRecorder&) = delete;

  std::map<std::uint8_t, std::vector<std::uint8_t>> Sent;

  std::uint8_t Input(std::uint8_t port) override { return behind_.Input(port); }
  void Output(std::uint8_t port, std::uint8_t value) override {
    // A program that writes a port in a loop keeps only what can still be compared (and one more).
    auto& sent = Sent[port];
    // Up to 65537 bytes are kept, one more than kKeptOutputs, so a size above 65536 tells Compare
    // that the count may be incomplete. Bytes past that still reach the device behind.
    if (sent.size() <= kKeptOutputs) sent.push_back(value);
    behind_.Output(port, value);
  }

 private:
  static constexpr std::size_t kKeptOutputs = 65536;
  Machine& machine_;
  PortDevice& behind_;
};

// A message of several lines (CR LF, as the window shows them) on one line.
std::string OneLine(const std::string& text) {
  std::string line;
  // Empty parts are skipped, so "a", an empty line and "b" become "a; b".
  for (const std::string_view part : SplitLines(text)) {
    if (!part.empty()) line += (line.empty() ? "" : "; ") + std::string(part);
  }
  return ValidUtf8(line);
}

std::string HexByte(std::uint8_t value) { return HexByteText(value) + "h"; }
std::string HexWord(std::uint16_t value) { return HexWordText(value) + "h"; }

std::string BytesText(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return "(nic)";
  std::string text;
  for (const auto byte : bytes) text += (text.empty() ? "" : " ") + HexByte(byte);
  return text;
}

std::uint16_t RegisterValue(const ProcessorStateRecT& s, ExerciseRegister reg) {
  switch (reg) {
    case ExerciseRegister::A: return s.A;
    case ExerciseRegister::B: return s.B;
    case ExerciseRegister::C: return s.C;
    case ExerciseRegister::D: return s.D;
    case ExerciseRegister::E: return s.E;
    case ExerciseRegister::H: return s.H;
    case ExerciseRegister::L: return s.L;
    case ExerciseRegister::BC: return s.BC();
    case ExerciseRegister::DE: return s.DE();
    case ExerciseRegister::HL: return s.HL();
    case ExerciseRegister::SP: return s.SP;
    case ExerciseRegister::PC: return s.PC;
  }
  return 0;
}

// A single register takes the low byte of the value and ignores the high one; a pair is split, so
// 1234h in BC puts 12h in B and 34h in C.
void SetRegister(ProcessorStateRecT& s, ExerciseRegister reg, std::uint16_t value) {
  const auto high = static_cast<std::uint8_t>(value >> 8);
  const auto low = static_cast<std::uint8_t>(value);
  switch (reg) {
    case ExerciseRegister::A: s.A = low; break;
    case ExerciseRegister::B: s.B = low; break;
    case ExerciseRegister::C: s.C = low; break;
    case ExerciseRegister::D: s.D = low; break;
    case ExerciseRegister::E: s.E = low; break;
    case ExerciseRegister::H: s.H = low; break;
    case ExerciseRegister::L: s.L = low; break;
    case ExerciseRegister::BC: s.B = high, s.C = low; break;
    case ExerciseRegister::DE: s.D = high, s.E = low; break;
    case ExerciseRegister::HL: s.H = high, s.L = low; break;
    case ExerciseRegister::SP: s.SP = value; break;
    case ExerciseRegister::PC: s.PC = value; break;
  }
}

// Returns a reference into the state, so SetCaseState can write through it and Compare can read
// through it.
bool& FlagOf(ProcessorStateRecT& s, ExerciseFlag flag) {
  switch (flag) {
    case ExerciseFlag::CY: return s.CarryFlag;
    case ExerciseFlag::P: return s.ParityFlag;
    case ExerciseFlag::AC: return s.AuxCarryFlag;
    case ExerciseFlag::Z: return s.ZeroFlag;
    case ExerciseFlag::S: return s.SignumFlag;
    case ExerciseFlag::V: return s.OverflowFlag;
    case ExerciseFlag::UI: return s.UIFlag;
  }
  return s.CarryFlag;
}

// Sets the case's state; what cannot be set (bytes where the machine has no memory) is a difference.
void SetCaseState(Emulator& emu, const ExerciseCase& c, std::vector<std::string>& problems) {
  for (const auto& block : c.Memory) {
    for (std::size_t i = 0; i < block.Bytes.size(); ++i) {
      // The sum is cut to 16 bits, so a block that runs past FFFFh goes on at 0000h. Compare wraps
      // its addresses in the same way.
      const auto address = static_cast<std::uint16_t>(block.Address + i);
      if (!emu.IsReadable(address)) {
        problems.push_back("przypadek ustawia bajt pod " + HexWord(address) + ", a tam maszyna nie ma pamięci");
        // The remaining bytes are still tried, so each unreadable address gets its own message.
        continue;
      }
      emu.Memory[address].Value = block.Bytes[i];  // ROM too: a table the program is given
    }
  }
  // Values are applied in the order the case holds them, so where a pair and one of its halves are
  // both given, the later one wins.
  for (const auto& [reg, value] : c.Registers) SetRegister(emu.State, reg, value);
  for (const auto& [flag, set] : c.Flags) FlagOf(emu.State, flag) = set;
  // The flags were written one by one as booleans, so this has to come after the loop. The step
  // history goes too, because these changes were made outside any step.
  emu.State.ComposeFlags();
  emu.GetMachine().ForgetSteps();
}

const char* ExpectedStopText(ExerciseStop stop) {
  switch (stop) {
    case ExerciseStop::Hlt: return "zatrzymania na HLT";
    case ExerciseStop::Break: return "zatrzymania w punkcie zatrzymania";
    case ExerciseStop::Error: return "zatrzymania z błędem";
  }
  return "";
}

const char* StopText(ExerciseStop stop) {
  switch (stop) {
    case ExerciseStop::Hlt: return "na HLT";
    case ExerciseStop::Break: return "w punkcie zatrzymania";
    case ExerciseStop::Error: return "z błędem";
  }
  return "";
}

// Appends one message per mismatch and checks only what the case lists: a stop, register, flag,
// port or byte it does not mention may have any value. An empty `differences` afterwards means
// that everything matched.
void Compare(const Emulator& emu, const ExerciseExpect& expect, const OutputRecorder& outputs, ExerciseStop stop,
             const std::string& stopMessage, std::vector<std::string>& differences) {
  if (expect.Stop && *expect.Stop != stop) {
    std::string text = std::string("oczekiwano ") + ExpectedStopText(*expect.Stop) + ", a program zatrzymał się " + StopText(stop);
    if (!stopMessage.empty()) text += ": " + OneLine(stopMessage);
    differences.push_back(text);
  }
  for (const auto& block : expect.Memory) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < block.Bytes.size(); ++i) {
      const auto address = static_cast<std::uint16_t>(block.Address + i);
      const std::uint8_t is = emu.Memory[address].Value;
      if (is == block.Bytes[i]) continue;
      // Counting goes on past the limit, so 11 wrong bytes give 8 messages and one more that says
      // 3 others differ.
      if (++found <= kListedMemoryDifferences) {
        differences.push_back("pod " + HexWord(address) + " oczekiwano " + HexByte(block.Bytes[i]) + ", jest " + HexByte(is));
      }
    }
    if (found > kListedMemoryDifferences) {
      differences.push_back("i jeszcze " + std::to_string(found - kListedMemoryDifferences) + " różnych bajtów od " +
                            HexWord(block.Address));
    }
  }
  for (const auto& [reg, want] : expect.Registers) {
    const std::uint16_t is = RegisterValue(emu.State, reg);
    if (is == want) continue;
    // Chooses only the wording: SP and PC are called "rejestr" even though they hold 16 bits.
    const bool pair = reg == ExerciseRegister::BC || reg == ExerciseRegister::DE || reg == ExerciseRegister::HL;
    const bool word = IsPairRegister(reg);
    differences.push_back(std::string(pair ? "para " : "rejestr ") + std::string(RegisterName(reg)) + ": oczekiwano " +
                          (word ? HexWord(want) : HexByte(static_cast<std::uint8_t>(want))) + ", jest " +
                          (word ? HexWord(is) : HexByte(static_cast<std::uint8_t>(is))));
  }
  for (const auto& [flag, want] : expect.Flags) {
    // The cast is needed because FlagOf takes a mutable state; the flag is only read here.
    const bool is = FlagOf(const_cast<ProcessorStateRecT&>(emu.State), flag);
    if (is == want) continue;
    differences.push_back("znacznik " + std::string(FlagName(flag)) + ": oczekiwano " + (want ? "1" : "0") + ", jest " + (is ? "1" : "0"));
  }
  static const std::vector<std::uint8_t> kNothing;
  for (const auto& [port, want] : expect.Output) {
    const auto sent = outputs.Sent.find(port);
    // A port never written has no entry in Sent and counts as an empty sequence, so a case can
    // expect that nothing is sent.
    const auto& is = sent == outputs.Sent.end() ? kNothing : sent->second;
    if (is == want) continue;
    std::string shown = BytesText(is);
    // With 2 bytes expected, up to 10 sent bytes are shown in full; from 11 on, the first 10 and
    // the total appear. The condition also keeps the end iterator inside the vector.
    if (is.size() > want.size() + 8) {
      // A long wrong sequence: its start, and how long it was.
      shown = BytesText({is.begin(), is.begin() + static_cast<std::ptrdiff_t>(want.size() + 8)}) + " … (razem " +
              std::to_string(is.size()) + (is.size() > 65536 ? "+" : "") + " bajtów)";
    }
    differences.push_back("port " + HexByte(port) + ": oczekiwano " + BytesText(want) + ", wysłano " + shown);
  }
}

// One machine that checks case after case, each from a fresh load as Ładuj makes it: a thread keeps
// one, so the 64 KiB image and the listing's tables are allocated once, not for every case.
class Checker {
 public:
  // Done once per Checker, before any case uses the emulator.
  Checker() { emu_.FormCreate(); }

  SubmissionResult CheckProgram(const Exercise& exercise, const ProjectDescrRecT& machine, const std::string& programPath) {
    SubmissionResult result;
    result.File = programPath;
    for (const auto& c : exercise.Cases) {
      // After one failed load the program is not loaded again: each remaining case is recorded as
      // failed with the same message and no steps.
      if (result.LoadError) {
        result.Cases.push_back({c.Name, false, 0, 0, {*result.LoadError}});
        continue;
      }
      result.Cases.push_back(CheckCase(exercise, machine, programPath, c, result.LoadError));
      if (result.LoadError) {
        result.Cases.back().Differences = {*result.LoadError};
        result.SourceErrors = host_.SourceErrors;
      }
    }
    return result;
  }

 private:
  CaseResult CheckCase(const Exercise& exercise, const ProjectDescrRecT& machine, const std::string& programPath,
                       const ExerciseCase& c, std::optional<std::string>& loadError);

  // The order of these members matters: the emulator is built on the host and the run controller
  // on the emulator.
  CheckHost host_;
  Emulator emu_{host_};
  RunController run_{emu_};
};

// Runs one case from load to verdict. The load comes first because it fills the RAM, then the
// case's state, then the breakpoints, which are checked against the loaded program. Sets
// `loadError` and returns early when the load fails; other failures go into Differences.
CaseResult Checker::CheckCase(const Exercise& exercise, const ProjectDescrRecT& machine, const std::string& programPath,
                              const ExerciseCase& c, std::optional<std::string>& loadError) {
  Emulator& emu = emu_;
  CaseResult result;
  result.Name = c.Name;
  // Made anew for each case, since it holds the reading position in every port's bytes. With no
  // fallback, an IN beyond them cancels the input and ends the run.
  CaseInput input(c, nullptr);
  emu.UseInputDevice(input);
  host_.FirstErrorStop.reset();
  emu.SetRandomSeed(kCheckSeed);
  // A copy, because `machine` is shared by all the programs, and by all the threads in
  // CheckPrograms.
  ProjectDescrRecT project = machine;
  project.HexFileName = std::filesystem::path(programPath).filename().string();
  emu.UseProject(DefaultProjectFileName(programPath), std::move(project));
  // Cleared after UseProject, so that only what the load itself reports can become the load error.
  host_.LastMessage.clear();
  host_.SourceErrors.clear();
  emu.OpenHexButtonClick();
  // A load that fails leaves the project open with nothing loaded (ProgramLoaded tells only that
  // some program was loaded once).
  if (!emu.IsUiState(UiStopped)) {
    loadError = host_.LastMessage.empty() ? std::string("nie udało się załadować programu") : ValidUtf8(host_.LastMessage);
    return result;
  }
  SetCaseState(emu, c, result.Differences);
  for (const std::uint16_t address : c.Breakpoints) {
    if (!emu.SetBreakpoint(address)) {
      result.Differences.push_back("punkt zatrzymania " + HexWord(address) + " nie wskazuje początku instrukcji programu");
    }
  }
  // A case that could not be set up is not run, since its results would say nothing about the
  // program; Ok stays false.
  if (!result.Differences.empty()) return result;

  // Installed after the load and the setup, so it records only the run; its destructor restores
  // the earlier device on return.
  OutputRecorder outputs(emu.GetMachine());
  run_.StartFullSpeed(false);
  std::size_t nextRaise = 0;
  std::optional<ExerciseStop> stop;
  while (!stop && result.Steps < exercise.StepLimit) {
    std::uint64_t slice = exercise.StepLimit - result.Steps;
    // Request times count steps from 1: a request for step 5 is raised once 4 steps are done, just
    // before the fifth. The loop stops at the first one not yet due, so c.Raise has to be in
    // ascending order.
    for (; nextRaise < c.Raise.size() && c.Raise[nextRaise].first <= result.Steps + 1; ++nextRaise) {
      emu.RaiseRequest(c.Raise[nextRaise].second);
    }
    // Ends the slice just before the next request: with 0 steps done and a request for step 5, it
    // is at most 4 steps. It cannot become 0, because the loop above has used up every request due
    // at the next step.
    if (nextRaise < c.Raise.size()) slice = std::min(slice, c.Raise[nextRaise].first - result.Steps - 1);
    const SliceResult ran = run_.RunSlice(slice);
    result.Steps += ran.Steps;
    if (ran.Reason == StopReason::Hlt) stop = ExerciseStop::Hlt;
    else if (ran.Reason == StopReason::Breakpoint) stop = ExerciseStop::Break;
    else if (IsErrorStop(ran.Reason)) stop = ExerciseStop::Error;
    else if (ran.Reason == StopReason::InputCancelled) break;
    else if (ran.Stop != RunStop::Running && ran.Steps == 0) break;  // nothing more will run
  }
  result.Cycles = emu.GetMachine().Elapsed().TStates;
  // Tested before the stop, because a program that ran out of input did not see what the case
  // intended, and comparing its state would only add misleading differences. A port the case does
  // not list counts as having 0 bytes.
  if (const auto port = input.Exhausted()) {
    const auto given = c.Input.count(*port) != 0 ? c.Input.at(*port).size() : 0;
    result.Differences.push_back("program czyta port " + HexByte(*port) + " więcej razy, niż podaje przypadek (bajtów: " +
                                 std::to_string(given) + ")");
  } else if (!stop) {
    result.Differences.push_back("przekroczono limit kroków (" + std::to_string(exercise.StepLimit) + ")");
  } else {
    const std::string message = *stop == ExerciseStop::Hlt ? std::string() : host_.FirstErrorStop.value_or("");
    Compare(emu, c.Expect, outputs, *stop, message, result.Differences);
  }
  // Checked whatever the run's outcome, so it can add to other differences. Using exactly the
  // limit still passes.
  if (exercise.CycleLimit && result.Cycles > *exercise.CycleLimit) {
    result.Differences.push_back("zużyto " + std::to_string(result.Cycles) + " taktów, a limit to " +
                                 std::to_string(*exercise.CycleLimit));
  }
  result.Ok = result.Differences.empty();
  return result;
}

}  // namespace

int SubmissionResult::Passed() const {
  return static_cast<int>(std::count_if(Cases.begin(), Cases.end(), [](const CaseResult& c) { return c.Ok; }));
}
int SubmissionResult::Failed() const { return static_cast<int>(Cases.size()) - Passed(); }

CaseInput::CaseInput(const ExerciseCase& exerciseCase, InputDevice* fallback)
    : bytes_(exerciseCase.Input), fallback_(fallback) {}

// Each port advances on its own: with bytes 05h and 06h, the first two INs get them and the third
// goes to the fallback or marks the port as exhausted. `rejected` matters only to the fallback.
std::optional<std::string> CaseInput::Ask(std::uint8_t port, const std::string& rejected) {
  const auto bytes = bytes_.find(port);
  std::size_t& read = read_[port];
  if (bytes != bytes_.end() && read < bytes->second.size()) return HexByte(bytes->second[read++]);
  if (fallback_ != nullptr) return fallback_->Ask(port, rejected);
  exhausted_ = port;
  return std::nullopt;
}

// With no project named, the default machine is returned and `error` is left as it was. Otherwise
// a short-lived emulator reads the record, and its CheckHost catches the message that explains a
// failure.
std::optional<ProjectDescrRecT> ExerciseProject(const std::string& exercisePath, const Exercise& exercise,
                                                std::string& error) {
  const std::string path = ExerciseMachinePath(exercisePath, exercise);
  if (path.empty()) return DefaultMachineProject(exercisePath);
  if (error = ProjectFileProblem(path); !error.empty()) return std::nullopt;
  CheckHost host;
  Emulator emu(host);
  auto project = emu.ReadProjectRecord(path);
  if (!project) error = ValidUtf8(path) + ": " + OneLine(host.LastMessage);
  return project;
}

SubmissionResult CheckProgram(const Exercise& exercise, const ProjectDescrRecT& machine, const std::string& programPath) {
  return Checker().CheckProgram(exercise, machine, programPath);
}

std::vector<SubmissionResult> CheckPrograms(const Exercise& exercise, const ProjectDescrRecT& machine,
                                            const std::vector<std::string>& programPaths, unsigned jobs,
                                            const std::function<void(std::size_t)>& progress) {
  std::vector<SubmissionResult> results(programPaths.size());
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1. There are
  // never more jobs than programs.
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, programPaths.size()));
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    const auto checker = std::make_unique<Checker>();
    // fetch_add hands each index to exactly one thread, so the threads write to different elements
    // of `results` and need no lock. `progress` may be called from several threads at once and in
    // any order, so it has to allow for that.
    for (std::size_t i; (i = next.fetch_add(1)) < programPaths.size();) {
      results[i] = checker->CheckProgram(exercise, machine, programPaths[i]);
      if (progress) progress(i);
    }
  };
  std::vector<std::jthread> threads;
  // Starts at 1 because the calling thread does a share of the work itself; with one job no thread
  // is created.
  for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  return results;
}

// SetCaseState writes the state directly, so the registers, flags, listing, data and stack views
// are refreshed here afterwards. The case's breakpoints are not set. The data view moves only if
// the case has a memory block, as front() needs one.
void ApplyCaseState(Emulator& emulator, const ExerciseCase& exerciseCase) {
  std::vector<std::string> ignored;  // bytes outside memory: the check reports them
  SetCaseState(emulator, exerciseCase, ignored);
  for (const Reg reg : {Reg::PC, Reg::SP, Reg::A, Reg::B, Reg::C, Reg::D, Reg::E, Reg::H, Reg::L}) emulator.NotifyRegister(reg);
  emulator.NotifyFlags();
  emulator.ClearListingSelection();
  emulator.SelectListingLine(emulator.State.PC);
  if (!exerciseCase.Memory.empty()) emulator.ShowDataAt(exerciseCase.Memory.front().Address);
  emulator.RefreshStackView(false);
}

}  // namespace i8085
