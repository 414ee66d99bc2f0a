/*
 * Reads and writes the text that lists a project's devices, one to a line, and checks the list
 * against the project. Each line is cut into words, and ParseDevice gathers its key=value pairs,
 * takes out those its kind knows and refuses whatever is left. A bad line becomes a numbered
 * message while the other lines still give their devices. Ports and interrupts are compared with
 * the project in a separate pass, CheckDevicePorts, because parsing sees only the text. Parsing
 * and formatting share the name tables, whose positions are enum values.
 */
#include "devices/device_file.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <variant>

#include "devices/address_map.h"
#include "text/lines.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

// The position of a word is its DeviceKind: ParseDevice casts the index to the enum and
// DeviceKeyword indexes with it, so a new kind must take the same place in both.
constexpr std::array<std::string_view, 5> kKeywords = {"wyswietlacz", "diody", "przelaczniki", "klawiatura",
                                                        "terminal"};
// The request sources a key press may raise, as the file names them.
constexpr std::array<std::string_view, kRequestSourceCount> kSourceKeys = {
    "TRAP", "RST1", "RST2", "RST3", "RST4", "RST5", "RST6", "RST7", "RST5.5", "RST6.5", "RST7.5"};

// The words are views into the line, so the text must outlive them. Runs of spaces and tabs give
// no empty words, and a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<std::uint8_t> HexByte(std::string_view text) {
  // At most two digits, so the value fits a byte: "F" is 0Fh and "3A" is 3 * 16 + 10 = 58. A
  // prefix or an "h" suffix is refused.
  if (text.empty() || text.size() > 2) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (!IsHexDigit(c)) return std::nullopt;
    value = value * 16 + HexDigitValue(c);
  }
  return static_cast<std::uint8_t>(value);
}

// One bad or empty item between commas refuses the whole list. A port given twice passes here and
// is reported by CheckDevicePorts, where the second claim finds the port taken.
std::optional<std::vector<std::uint8_t>> PortList(std::string_view text) {
  std::vector<std::uint8_t> ports;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const auto port = HexByte(text.substr(0, comma));
    if (!port) return std::nullopt;
    ports.push_back(*port);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (ports.empty()) return std::nullopt;
  return ports;
}

// Character i names the segment on bit i of the digit's byte, so "abcdefgp" puts segment a on bit
// 0. Comparing a sorted copy with the eight letters proves in one step that each occurs exactly
// once.
std::optional<std::array<char, 8>> SegmentOrder(std::string_view text) {
  std::array<char, 8> order{};
  if (text.size() != order.size()) return std::nullopt;
  std::copy(text.begin(), text.end(), order.begin());
  std::array<char, 8> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  if (sorted != std::array<char, 8>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'p'}) return std::nullopt;
  return order;
}

// One line's device, or why it is none.
std::variant<DeviceConfig, std::string> ParseDevice(const std::vector<std::string_view>& words) {
  // Needs at least one word; ParseDeviceText skips empty lines before calling.
  const auto keyword = std::find(kKeywords.begin(), kKeywords.end(), words[0]);
  if (keyword == kKeywords.end()) return "nieznane urządzenie „" + std::string(words[0]) + "”";
  DeviceConfig device;
  device.Kind = static_cast<DeviceKind>(keyword - kKeywords.begin());
  std::map<std::string_view, std::string_view> values;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) {
      // The one word allowed without "=", and only for the kinds that show something; elsewhere it
      // is an unknown word.
      if (word == "niski" && (device.Kind == DeviceKind::Display || device.Kind == DeviceKind::Leds)) {
        device.ActiveLow = true;
        continue;
      }
      return "nieznane słowo „" + std::string(word) + "”";
    }
    // Splits at the first "=". A repeated key keeps its last value, and a key with nothing after
    // the sign stores an empty value, which HexByte later refuses.
    values[word.substr(0, eq)] = word.substr(eq + 1);
  }
  // Taking a value also removes it, so what remains in the map after the switch is exactly what
  // this kind of device does not know.
  auto take = [&](std::string_view key) -> std::optional<std::string_view> {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    const std::string_view value = it->second;
    values.erase(it);
    return value;
  };
  // A missing key and a malformed number both come back empty, so callers that must tell them
  // apart look in the map first.
  auto port = [&](std::string_view key) -> std::optional<std::uint8_t> {
    const auto text = take(key);
    return text ? HexByte(*text) : std::nullopt;
  };
  const std::string_view name = DeviceKeyword(device.Kind);
  switch (device.Kind) {
    case DeviceKind::Display: {
      // With "porty=" present the keys of the multiplexed form are never taken, so mixing the two
      // forms ends in the unknown-word error below.
      if (const auto ports = take("porty")) {
        const auto list = PortList(*ports);
        if (!list || list->size() > kMaxDisplayDigits) return "„porty=” podaje od 1 do 8 portów szesnastkowo";
        device.Ports = *list;
      } else {
        const auto select = port("wybor"), data = port("dane");
        const auto digits = take("cyfry");
        // The digit count is a single character compared as text, so this test works only while
        // kMaxDisplayDigits is below 10.
        if (!select || !data || !digits || digits->size() != 1 || (*digits)[0] < '1' ||
            (*digits)[0] > '0' + kMaxDisplayDigits) {
          return "wyświetlacz podaje „porty=” albo „wybor=”, „dane=” i „cyfry=” (1–8)";
        }
        device.Multiplexed = true;
        // The order matters: DeviceBoard::Output treats the first port as the digit select, and
        // FormatDeviceText writes the two back by position.
        device.Ports = {*select, *data};
        device.Digits = (*digits)[0] - '0';
      }
      if (const auto order = take("segmenty")) {
        const auto segments = SegmentOrder(*order);
        if (!segments) return "„segmenty=” podaje każdą z liter abcdefgp raz";
        device.Segments = *segments;
      }
      break;
    }
    case DeviceKind::Leds:
    case DeviceKind::Switches:
    case DeviceKind::Keypad: {
      const auto p = port("port");
      if (!p) return std::string(name) + " podaje „port=” szesnastkowo";
      device.Ports = {*p};
      if (device.Kind == DeviceKind::Switches) {
        if (const auto state = take("stan")) {
          const auto positions = HexByte(*state);
          if (!positions) return "„stan=” podaje bajt szesnastkowo";
          device.Positions = *positions;
        }
      }
      if (device.Kind == DeviceKind::Keypad) {
        if (const auto source = take("przerwanie")) {
          std::string key(*source);
          // An underscore is accepted for the point, so "RST7_5" means RST7.5. The index found
          // becomes the InterruptSource, so kSourceKeys must keep that enum's order.
          std::replace(key.begin(), key.end(), '_', '.');
          const auto it = std::find(kSourceKeys.begin(), kSourceKeys.end(), key);
          if (it == kSourceKeys.end()) return "„przerwanie=” podaje TRAP, RST1–RST7, RST5.5, RST6.5 albo RST7.5";
          device.Interrupt = static_cast<InterruptSource>(it - kSourceKeys.begin());
        }
      }
      break;
    }
    case DeviceKind::Terminal: {
      const auto data = port("dane");
      if (!data) return "terminal podaje port „dane=” szesnastkowo";
      device.Ports = {*data};
      // The status port is optional, so its presence is tested before port() removes the key;
      // otherwise a malformed value would pass as a terminal without one.
      if (values.contains("status")) {
        const auto status = port("status");
        // Both ports are read, and on a shared number the board could not tell a status read from
        // a data read.
        if (!status || *status == *data) return "„status=” podaje port szesnastkowo, inny niż „dane=”";
        device.Ports.push_back(*status);
      }
      break;
    }
  }
  // The map is sorted, so with several unknown keys the alphabetically first is named, not the
  // first on the line.
  if (!values.empty()) return "nieznane słowo „" + std::string(values.begin()->first) + "=”";
  return device;
}

}  // namespace

// Together with Writes this decides which of the board's port tables a device enters and which
// directions CheckDevicePorts asks the project about. A terminal's data port answers true to both,
// so the project must declare it for input and for output.
bool DeviceConfig::Reads(std::uint8_t port) const {
  switch (Kind) {
    case DeviceKind::Display:
    case DeviceKind::Leds: return false;
    case DeviceKind::Switches:
    case DeviceKind::Keypad:
    case DeviceKind::Terminal: return std::find(Ports.begin(), Ports.end(), port) != Ports.end();
  }
  return false;
}

bool DeviceConfig::Writes(std::uint8_t port) const {
  switch (Kind) {
    case DeviceKind::Display:
    case DeviceKind::Leds: return std::find(Ports.begin(), Ports.end(), port) != Ports.end();
    case DeviceKind::Terminal: return !Ports.empty() && Ports[0] == port;  // the status port is read only
    case DeviceKind::Switches:
    case DeviceKind::Keypad: return false;
  }
  return false;
}

std::string_view DeviceKeyword(DeviceKind kind) { return kKeywords[static_cast<std::size_t>(kind)]; }

DeviceFileText ParseDeviceText(std::string_view text) {
  DeviceFileText result;
  int number = 0;
  for (std::string_view line : SplitLines(WithoutByteOrderMark(text))) {
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // file.
    ++number;
    // A "#" anywhere cuts off the rest of the line, even inside a word.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto words = Words(line);
    if (words.empty()) continue;
    auto parsed = ParseDevice(words);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      // The line's own error comes before the limit, so a malformed line past kMaxDevices still
      // says what is wrong with it. Each well-formed line past the limit gets its own message.
      result.Errors.push_back("wiersz " + std::to_string(number) + ": " + *error);
    } else if (result.Devices.size() == kMaxDevices) {
      result.Errors.push_back("wiersz " + std::to_string(number) + ": więcej niż " + std::to_string(kMaxDevices) +
                              " urządzeń");
    } else {
      result.Devices.push_back(std::get<DeviceConfig>(std::move(parsed)));
    }
  }
  return result;
}

// Writes the keys ParseDevice takes, so the text can be read back; the heading starts with "#" and
// is skipped then. The segment order and the switch positions are written even when they were
// never given.
std::string FormatDeviceText(const std::vector<DeviceConfig>& devices) {
  std::string text = "# Urządzenia na portach projektu: jedno w wierszu, porty szesnastkowo\r\n";
  for (const DeviceConfig& d : devices) {
    std::string line(DeviceKeyword(d.Kind));
    switch (d.Kind) {
      case DeviceKind::Display:
        if (d.Multiplexed) {
          line += " wybor=" + HexByteText(d.Ports[0]) + " dane=" + HexByteText(d.Ports[1]) +
                  " cyfry=" + std::to_string(d.Digits);
        } else {
          line += " porty=";
          for (std::size_t i = 0; i < d.Ports.size(); ++i) line += (i ? "," : "") + HexByteText(d.Ports[i]);
        }
        line += " segmenty=" + std::string(d.Segments.begin(), d.Segments.end());
        break;
      case DeviceKind::Leds:
      case DeviceKind::Switches:
      case DeviceKind::Keypad:
        line += " port=" + HexByteText(d.Ports[0]);
        if (d.Kind == DeviceKind::Switches) line += " stan=" + HexByteText(d.Positions);
        if (d.Interrupt) line += " przerwanie=" + std::string(kSourceKeys[static_cast<std::size_t>(*d.Interrupt)]);
        break;
      case DeviceKind::Terminal:
        line += " dane=" + HexByteText(d.Ports[0]);
        if (d.Ports.size() > 1) line += " status=" + HexByteText(d.Ports[1]);
        break;
    }
    if (d.ActiveLow) line += " niski";
    text += line + "\r\n";
  }
  return text;
}

std::string DeviceFilePath(const std::string& projectPath) {
  // Only the last extension is replaced: "a.b.prj" gives "a.b.urz", and a name without an
  // extension gets one.
  return std::filesystem::path(projectPath).replace_extension(".urz").string();
}

std::vector<std::string> CheckDevicePorts(const std::vector<DeviceConfig>& devices, const ProjectDescrRecT& project) {
  std::vector<std::string> errors;
  // The direction is part of the key, so one device may read a port that another writes, such as
  // switches and LEDs on the same number.
  std::map<std::pair<std::uint8_t, bool>, std::string_view> taken;  // (port, read) -> the device on it
  for (const DeviceConfig& d : devices) {
    const std::string name(DeviceKeyword(d.Kind));
    if (d.Interrupt && !project.Available(*d.Interrupt)) {
      errors.push_back("Urządzenie „" + name + "”: projekt nie obsługuje przerwania " +
                       std::string(kSourceKeys[static_cast<std::size_t>(*d.Interrupt)]));
    }
    // Checking goes on after an error, so one call reports everything wrong with the list; an
    // empty result means it passed. An undeclared port is not entered in taken, so a second device
    // on it is told that it is undeclared, not that it is occupied.
    for (const std::uint8_t port : d.Ports) {
      for (const bool read : {true, false}) {
        if (read ? !d.Reads(port) : !d.Writes(port)) continue;
        const bool declared = read ? IsInputPort(project, port) : IsOutputPort(project, port);
        if (!declared) {
          errors.push_back("Urządzenie „" + name + "”: port " + HexByteText(port) + "h nie jest w projekcie portem " +
                           (read ? "wejściowym" : "wyjściowym"));
        } else if (const auto [it, inserted] = taken.emplace(std::pair{port, read}, DeviceKeyword(d.Kind)); !inserted) {
          errors.push_back("Urządzenie „" + name + "”: port " + HexByteText(port) + "h " +
                           (read ? "czyta" : "zapisuje") + " już urządzenie „" + std::string(it->second) + "”");
        }
      }
    }
  }
  return errors;
}

}  // namespace i8085
