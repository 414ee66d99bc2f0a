#include "exercise/exercise_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "text/lines.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace i8085 {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 12> kRegisterNames = {"A", "B", "C", "D", "E", "H", "L", "BC", "DE", "HL", "SP", "PC"};
constexpr std::array<std::string_view, 7> kFlagNames = {"CY", "P", "AC", "Z", "S", "V", "UI"};
constexpr std::array<std::string_view, kRequestSourceCount> kSourceNames = {
    "TRAP", "RST1", "RST2", "RST3", "RST4", "RST5", "RST6", "RST7", "RST5_5", "RST6_5", "RST7_5"};

// What was wrong, already phrased; thrown out of the nested readers and caught once.
struct Refusal {
  std::string Text;
};

// Where a reader is: the case (empty at the top) and the field's path, for the message.
struct Place {
  const std::string* Case = nullptr;
  std::string Field;
  Place At(std::string_view name) const { return {Case, Field.empty() ? std::string(name) : Field + "." + std::string(name)}; }
  [[noreturn]] void Refuse(const std::string& what) const {
    std::string text;
    if (Case != nullptr) text += "przypadek „" + *Case + "”: ";
    text += "pole „" + Field + "”: " + what;
    throw Refusal{text};
  }
};

std::string Quoted(std::string_view text) { return "„" + std::string(text) + "”"; }

// Hexadecimal digits, at most `digits` of them, an "h" after them allowed.
std::optional<std::uint16_t> HexValue(std::string_view text, std::size_t digits) {
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.remove_suffix(1);
  if (text.empty() || text.size() > digits || !IsHexText(text)) return std::nullopt;
  return HexTextValue(text);
}

void RequireObject(const Json& value, const Place& place) {
  if (!value.is_object()) place.Refuse("oczekiwano obiektu { … }");
}

std::string ReadString(const Json& value, const Place& place) {
  if (!value.is_string()) place.Refuse("oczekiwano tekstu w cudzysłowie");
  return value.get<std::string>();
}

std::uint64_t ReadCount(const Json& value, const Place& place) {
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() == 0) place.Refuse("oczekiwano liczby całkowitej większej od zera");
  return value.get<std::uint64_t>();
}

std::vector<std::uint8_t> ReadBytes(const Json& value, const Place& place) {
  const std::string text = ReadString(value, place);
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    const auto byte = HexValue(std::string_view(text).substr(at, end - at), 2);
    if (!byte) place.Refuse(Quoted(text.substr(at, end - at)) + " nie jest bajtem szesnastkowym (np. 0F albo 0Fh)");
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    at = end;
  }
  if (bytes.empty()) place.Refuse("oczekiwano bajtów szesnastkowych oddzielonych spacjami (np. \"03 05 07\")");
  return bytes;
}

std::vector<ExerciseBytes> ReadMemory(const Json& value, const Place& place) {
  RequireObject(value, place);
  std::vector<ExerciseBytes> memory;
  for (const auto& [key, bytes] : value.items()) {
    const Place here = place.At(key);
    const auto address = HexValue(key, 4);
    if (!address) here.Refuse("adres " + Quoted(key) + " nie jest liczbą szesnastkową 0000..FFFF");
    ExerciseBytes block{*address, ReadBytes(bytes, here)};
    if (block.Address + block.Bytes.size() > 0x10000) here.Refuse("bajty wychodzą poza adres FFFFh");
    memory.push_back(std::move(block));
  }
  return memory;
}

std::map<std::uint8_t, std::vector<std::uint8_t>> ReadPorts(const Json& value, const Place& place) {
  RequireObject(value, place);
  std::map<std::uint8_t, std::vector<std::uint8_t>> ports;
  for (const auto& [key, bytes] : value.items()) {
    const Place here = place.At(key);
    const auto port = HexValue(key, 2);
    if (!port) here.Refuse("port " + Quoted(key) + " nie jest liczbą szesnastkową 00..FF");
    auto& list = ports[static_cast<std::uint8_t>(*port)];
    if (!list.empty()) here.Refuse("port podany drugi raz");
    // An expected output may be nothing at all: the port must not be written.
    if (bytes.is_string() && bytes.get<std::string>().find_first_not_of(" \t") == std::string::npos) continue;
    list = ReadBytes(bytes, here);
  }
  return ports;
}

std::vector<std::pair<ExerciseRegister, std::uint16_t>> ReadRegisters(const Json& value, const Place& place) {
  RequireObject(value, place);
  std::vector<std::pair<ExerciseRegister, std::uint16_t>> registers;
  for (const auto& [key, text] : value.items()) {
    const Place here = place.At(key);
    const auto name = std::find(kRegisterNames.begin(), kRegisterNames.end(), key);
    if (name == kRegisterNames.end()) here.Refuse("nieznany rejestr (A, B, C, D, E, H, L, BC, DE, HL, SP, PC)");
    const auto reg = static_cast<ExerciseRegister>(name - kRegisterNames.begin());
    const std::size_t digits = IsPairRegister(reg) ? 4 : 2;
    const auto number = HexValue(ReadString(text, here), digits);
    if (!number) here.Refuse(digits == 2 ? "oczekiwano bajtu szesnastkowego (np. \"0F\")" : "oczekiwano słowa szesnastkowego (np. \"8000\")");
    registers.emplace_back(reg, *number);
  }
  return registers;
}

std::vector<std::pair<ExerciseFlag, bool>> ReadFlags(const Json& value, const Place& place) {
  RequireObject(value, place);
  std::vector<std::pair<ExerciseFlag, bool>> flags;
  for (const auto& [key, bit] : value.items()) {
    const Place here = place.At(key);
    const auto name = std::find(kFlagNames.begin(), kFlagNames.end(), key);
    if (name == kFlagNames.end()) here.Refuse("nieznany znacznik (CY, P, AC, Z, S, V, UI)");
    bool set = false;
    if (bit.is_boolean()) {
      set = bit.get<bool>();
    } else if (bit.is_number_unsigned() && bit.get<std::uint64_t>() <= 1) {
      set = bit.get<std::uint64_t>() == 1;
    } else {
      here.Refuse("oczekiwano 0 albo 1");
    }
    flags.emplace_back(static_cast<ExerciseFlag>(name - kFlagNames.begin()), set);
  }
  return flags;
}

// Reads the fields of `value` each by its reader; a field no reader takes is refused.
template <typename Readers>
void ReadFields(const Json& value, const Place& place, std::initializer_list<std::string_view> known, Readers&& read) {
  RequireObject(value, place);
  for (const auto& [key, field] : value.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      std::string names;
      for (const auto name : known) names += (names.empty() ? "" : ", ") + std::string(name);
      place.At(key).Refuse("nieznane pole (dozwolone: " + names + ")");
    }
    read(key, field, place.At(key));
  }
}

ExerciseExpect ReadExpect(const Json& value, const Place& place) {
  ExerciseExpect expect;
  ReadFields(value, place, {"memory", "registers", "flags", "output", "stop"},
             [&](const std::string& key, const Json& field, const Place& here) {
               if (key == "memory") expect.Memory = ReadMemory(field, here);
               if (key == "registers") expect.Registers = ReadRegisters(field, here);
               if (key == "flags") expect.Flags = ReadFlags(field, here);
               if (key == "output") expect.Output = ReadPorts(field, here);
               if (key == "stop") {
                 const std::string stop = ReadString(field, here);
                 if (stop == "hlt") expect.Stop = ExerciseStop::Hlt;
                 else if (stop == "break") expect.Stop = ExerciseStop::Break;
                 else if (stop == "error") expect.Stop = ExerciseStop::Error;
                 else here.Refuse("oczekiwano \"hlt\", \"break\" albo \"error\"");
               }
             });
  return expect;
}

std::vector<std::pair<std::uint64_t, InterruptSource>> ReadRaise(const Json& value, const Place& place) {
  RequireObject(value, place);
  std::vector<std::pair<std::uint64_t, InterruptSource>> raise;
  for (const auto& [key, steps] : value.items()) {
    const Place here = place.At(key);
    const auto source = RequestSourceByName(key);
    if (!source) here.Refuse("nieznane przerwanie (TRAP, RST1..RST7, RST5_5, RST6_5, RST7_5)");
    if (!steps.is_array() || steps.empty()) here.Refuse("oczekiwano listy numerów kroków, np. [100, 250]");
    for (const auto& step : steps) raise.emplace_back(ReadCount(step, here), *source);
  }
  std::stable_sort(raise.begin(), raise.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return raise;
}

ExerciseCase ReadCase(const Json& value, std::size_t index, const Place& casesPlace) {
  ExerciseCase result;
  // Until its name is read, a case is known by its number.
  result.Name = "nr " + std::to_string(index + 1);
  const Place place{&result.Name, casesPlace.Field + "[" + std::to_string(index) + "]"};
  RequireObject(value, place);
  if (const auto name = value.find("name"); name != value.end()) {
    result.Name = ReadString(*name, place.At("name"));
    if (result.Name.empty()) place.At("name").Refuse("nazwa nie może być pusta");
  }
  const Place fields{&result.Name, ""};
  ReadFields(value, fields, {"name", "memory", "registers", "flags", "input", "raise", "breakpoints", "expect"},
             [&](const std::string& key, const Json& field, const Place& here) {
               if (key == "memory") result.Memory = ReadMemory(field, here);
               if (key == "registers") result.Registers = ReadRegisters(field, here);
               if (key == "flags") result.Flags = ReadFlags(field, here);
               if (key == "input") result.Input = ReadPorts(field, here);
               if (key == "raise") result.Raise = ReadRaise(field, here);
               if (key == "breakpoints") {
                 if (!field.is_array()) here.Refuse("oczekiwano listy adresów, np. [\"0040\"]");
                 for (const auto& address : field) {
                   const auto value = HexValue(ReadString(address, here), 4);
                   if (!value) here.Refuse("oczekiwano adresów szesnastkowych 0000..FFFF");
                   result.Breakpoints.push_back(*value);
                 }
               }
               if (key == "expect") result.Expect = ReadExpect(field, here);
             });
  if (!value.contains("expect")) fields.At("expect").Refuse("brak pola: przypadek musi podać, czego oczekuje");
  return result;
}

Exercise ReadExercise(const Json& json) {
  Exercise exercise;
  const Place top{};
  ReadFields(json, top, {"title", "text", "machine", "limits", "cases"},
             [&](const std::string& key, const Json& field, const Place& here) {
               if (key == "title") exercise.Title = ReadString(field, here);
               if (key == "text") exercise.Text = ReadString(field, here);
               if (key == "machine") {
                 exercise.Machine = ReadString(field, here);
                 if (exercise.Machine.empty()) here.Refuse("oczekiwano \"default\" albo nazwy pliku projektu");
               }
               if (key == "limits") {
                 ReadFields(field, here, {"steps", "cycles"}, [&](const std::string& limit, const Json& number, const Place& at) {
                   if (limit == "steps") exercise.StepLimit = ReadCount(number, at);
                   if (limit == "cycles") exercise.CycleLimit = ReadCount(number, at);
                 });
               }
               if (key == "cases") {
                 if (!field.is_array() || field.empty()) here.Refuse("oczekiwano niepustej listy przypadków [ … ]");
                 for (std::size_t i = 0; i < field.size(); ++i) exercise.Cases.push_back(ReadCase(field[i], i, here));
               }
             });
  for (const auto* required : {"title", "cases"}) {
    if (!json.contains(required)) top.At(required).Refuse("brak pola");
  }
  for (std::size_t i = 0; i < exercise.Cases.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (exercise.Cases[j].Name == exercise.Cases[i].Name) {
        Place{&exercise.Cases[i].Name, "cases[" + std::to_string(i) + "].name"}.Refuse("dwa przypadki o tej samej nazwie");
      }
    }
  }
  return exercise;
}

// 1-based line and column of a byte offset.
std::string Position(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const auto line = std::count(before.begin(), before.end(), '\n') + 1;
  const auto lastBreak = before.rfind('\n');
  const auto column = offset - (lastBreak == std::string_view::npos ? 0 : lastBreak + 1);
  return "wiersz " + std::to_string(line) + ", kolumna " + std::to_string(column);
}

}  // namespace

std::string_view RegisterName(ExerciseRegister reg) { return kRegisterNames[static_cast<std::size_t>(reg)]; }
std::string_view FlagName(ExerciseFlag flag) { return kFlagNames[static_cast<std::size_t>(flag)]; }
bool IsPairRegister(ExerciseRegister reg) { return reg >= ExerciseRegister::BC; }

std::string_view RequestSourceName(InterruptSource source) { return kSourceNames[static_cast<std::size_t>(source)]; }

std::optional<InterruptSource> RequestSourceByName(std::string_view name) {
  const auto found = std::find(kSourceNames.begin(), kSourceNames.end(), name);
  if (found == kSourceNames.end()) return std::nullopt;
  return static_cast<InterruptSource>(found - kSourceNames.begin());
}

ExerciseFileResult ParseExercise(std::string_view text, const std::string& fileName) {
  ExerciseFileResult result;
  const std::string shownName = ValidUtf8(fileName);
  if (ValidUtf8(text) != text) {
    result.Error = shownName + ": plik nie jest tekstem UTF-8";
    return result;
  }
  const std::string_view body = WithoutByteOrderMark(text);
  Json json;
  try {
    json = Json::parse(body);
  } catch (const Json::parse_error& error) {
    result.Error = shownName + ": błąd składni JSON (" + Position(body, error.byte == 0 ? 0 : error.byte - 1) + ")";
    return result;
  } catch (const Json::exception&) {
    // A number the parser cannot hold (1e1111): the only other error it has.
    result.Error = shownName + ": liczba w pliku JSON poza zakresem";
    return result;
  }
  try {
    result.Read = ReadExercise(json);
  } catch (const Refusal& refusal) {
    result.Error = shownName + ": " + refusal.Text;
  }
  return result;
}

ExerciseFileResult ReadExerciseFile(const std::string& path) {
  const FileReadResult file = ReadWholeFile(path);
  if (file.Error != 0) return {std::nullopt, ValidUtf8(path) + ": " + FileErrorReason(file.Error)};
  return ParseExercise(file.Content, path);
}

std::string ExerciseMachinePath(const std::string& exercisePath, const Exercise& exercise) {
  if (exercise.Machine == "default") return {};
  return (std::filesystem::path(exercisePath).parent_path() / exercise.Machine).string();
}

}  // namespace i8085
