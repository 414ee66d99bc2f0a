// The project editor: creating a project, adding, changing and removing its elements, the
// interrupt configuration, and opening, saving and closing. Every successful edit marks the project
// changed and returns the window to UiState 2, so the program is loaded again before it runs.
#include <algorithm>
#include <filesystem>

#include "app/emulator.h"
#include "platform/file_io.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

constexpr const char* KindWord(RangeKind kind) {
  switch (kind) {
    case RangeKind::Rom: return "ROM";
    case RangeKind::Ram: return "RAM";
    case RangeKind::Port: return "PORT";
  }
  return "";
}

std::string PresetText(RangeKind kind, std::uint16_t value) {
  return (kind == RangeKind::Port ? HexByteText(static_cast<std::uint8_t>(value)) : HexWordText(value)) + "h";
}

// Candidate (from, to) overlaps e: either bound lies inside e, or the candidate encloses e.
template <typename Range>
bool Overlaps(const Range& e, std::uint16_t from, std::uint16_t to) {
  return (e.From <= from && from <= e.To) || (e.From <= to && to <= e.To) || (from <= e.From && e.To <= to);
}

template <typename Ranges>
bool OverlapsList(const Ranges& ranges, int count, std::uint16_t from, std::uint16_t to, int skip) {
  for (int i = 0; i < count; ++i) {
    if (i + 1 != skip && Overlaps(ranges[static_cast<std::size_t>(i)], from, to)) return true;
  }
  return false;
}

template <typename Ranges>
void RemoveElement(Ranges& ranges, std::uint16_t& count, int n) {
  if (n < 1 || n > count) return;
  std::copy(ranges.begin() + n, ranges.begin() + count, ranges.begin() + (n - 1));
  --count;
}

PortRangeRecT LowBytes(std::uint16_t from, std::uint16_t to) {
  return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)};
}

}  // namespace

std::string ProjectBaseName(const std::string& name) {
  const std::string base = name.substr(0, name.find('.'));
  return base.empty() ? "!word" : base;
}

int ElementNumber(const std::string& line) {
  auto digit = [&line](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
  if (!digit(4)) return 0;
  int n = line[4] - '0';
  if (digit(5)) n = n * 10 + (line[5] - '0');
  return n;
}

bool Emulator::AskElementRange(const std::string& caption, std::uint16_t& from, RangeKind kind, std::uint16_t& to) {
  const std::string word = KindWord(kind);
  std::string fromText = PresetText(kind, from);
  std::string toText = PresetText(kind, to);
  // Asks one bound until it is a number; false when the user cancels.
  auto askBound = [&](const std::string& prompt, std::string& text, std::uint16_t& value) {
    for (;;) {
      if (!host_.InputQuery(caption, prompt, text)) return false;
      if (text.empty()) continue;
      if (const auto number = ParseNumber(text)) {
        value = *number;
        return true;
      }
      NumberFormatError(text);
    }
  };
  for (;;) {
    if (!askBound("Przestrzeń " + word + " [od]", fromText, from)) return false;
    if (!askBound("Przestrzeń " + word + " [do]", toText, to)) return false;
    if (to > from) return true;
    host_.ShowMessage("Niewłaściwe granice adresowe: " + fromText + " & " + toText);
  }
}

std::optional<std::string> Emulator::AskHexFileName(const std::string& caption, const std::string& initial) {
  std::string text = initial;
  for (;;) {
    if (!host_.InputQuery(caption, "Nazwa pliku hex", text)) return std::nullopt;
    if (!text.empty()) return text;
  }
}

bool Emulator::RangeOverlapsRom(std::uint16_t from, std::uint16_t to, int skip) const {
  return OverlapsList(Project.RomRanges, Project.RomCount, from, to, skip);
}

bool Emulator::RangeOverlapsRam(std::uint16_t from, std::uint16_t to, int skip) const {
  return OverlapsList(Project.RamRanges, Project.RamCount, from, to, skip);
}

bool Emulator::RangeOverlapsPorts(std::uint16_t from, std::uint16_t to, ElementKind skipKind, int skip) const {
  auto skipFor = [&](ElementKind kind) { return kind == skipKind ? skip : 0; };
  return OverlapsList(Project.InPorts, Project.InPortCount, from, to, skipFor(ElementKind::InputPort)) ||
         OverlapsList(Project.OutPorts, Project.OutPortCount, from, to, skipFor(ElementKind::OutputPort)) ||
         OverlapsList(Project.IoPorts, Project.IoPortCount, from, to, skipFor(ElementKind::IoPort));
}

void Emulator::ReportOverlap(std::uint16_t from, std::uint16_t to) {
  host_.ShowMessage("Podane granice adresowe [" + HexWordText(from) + ".." + HexWordText(to) +
                    "] nakładają się na istniejące:");
}

std::optional<std::string> Emulator::SelectedProjectLine() const {
  if (ProjectList.Selected < 0 || ProjectList.Selected >= static_cast<int>(ProjectList.Lines.size())) {
    return std::nullopt;
  }
  return ProjectList.Lines[static_cast<std::size_t>(ProjectList.Selected)];
}

void Emulator::ProjectEdited() {
  ProjectChanged = true;
  RefreshProjectList();
  SetUiState(UiProjectOpen);
}

void Emulator::EmptyAllLists() {
  SetListingLines({});
  ResetMemoryViews();  // the views count as never filled again
  ProjectList = {};
  ListReset(ListId::Project);
}

void Emulator::CreateProjectButtonClick() {
  EmptyAllLists();
  ProjectFileName.clear();
  std::string name;
  do {
    if (!host_.InputQuery("Nowy projekt emulacji", "Nazwa pliku", name)) return;
  } while (name.empty());
  ProjectFileName = ProjectBaseName(name) + ".MEM";
  OwnsProjectFile = false;

  const auto hexName = AskHexFileName("Kod binarny", "");
  if (!hexName) return;
  Project.HexFileName = *hexName;

  std::uint16_t from = 0x0000, to = 0x7FFF;
  if (!AskElementRange("Przestrzeń pamięci ROM", from, RangeKind::Rom, to)) return;
  Project.RomRanges[0] = {from, to};
  from = 0x8000;
  to = 0xFFFF;
  if (!AskElementRange("Przestrzeń pamięci RAM", from, RangeKind::Ram, to)) return;
  Project.RamRanges[0] = {from, to};

  Project.RomCount = 1;
  Project.RamCount = 1;
  // A new project starts clean: nothing of a project closed earlier carries over.
  Project.InPortCount = Project.OutPortCount = Project.IoPortCount = 0;
  Project.IntAvailable.fill(false);
  ProjectEdited();
}

void Emulator::AddObjectButtonClick() {
  const auto kind = host_.AskElementKind();
  if (!kind) return;

  struct KindInfo {
    const char* Caption;
    std::uint16_t From, To;
    int Capacity;
  };
  auto info = [](ElementKind k) -> KindInfo {
    switch (k) {
      case ElementKind::Ram: return {"Dodanie elementu pamięci RAM", 0x8000, 0xFFFF, MaxRamRanges};
      case ElementKind::Rom: return {"Dodanie elementu pamięci ROM", 0x0000, 0x7FFF, MaxRomRanges};
      case ElementKind::InputPort: return {"Dodanie portu IN", 0x00, 0x1F, MaxPortRanges};
      case ElementKind::OutputPort: return {"Dodanie portu OUT", 0x00, 0x1F, MaxPortRanges};
      case ElementKind::IoPort: return {"Dodanie portu IN/OUT", 0x00, 0x1F, MaxPortRanges};
    }
    return {"", 0, 0, 0};
  }(*kind);

  const int count = [this](ElementKind k) -> int {
    switch (k) {
      case ElementKind::Ram: return Project.RamCount;
      case ElementKind::Rom: return Project.RomCount;
      case ElementKind::InputPort: return Project.InPortCount;
      case ElementKind::OutputPort: return Project.OutPortCount;
      case ElementKind::IoPort: return Project.IoPortCount;
    }
    return 0;
  }(*kind);
  if (count >= info.Capacity) {
    host_.ShowMessage("Zbyt duża liczba elementów");
    return;
  }

  const bool memory = *kind == ElementKind::Ram || *kind == ElementKind::Rom;
  const RangeKind rangeKind =
      *kind == ElementKind::Ram ? RangeKind::Ram : *kind == ElementKind::Rom ? RangeKind::Rom : RangeKind::Port;
  std::uint16_t from = info.From, to = info.To;
  if (!AskElementRange(info.Caption, from, rangeKind, to)) return;
  const bool overlap = memory ? RangeOverlapsRom(from, to, 0) || RangeOverlapsRam(from, to, 0)
                              : RangeOverlapsPorts(from, to, *kind, 0);
  if (overlap) {
    ReportOverlap(from, to);
    return;
  }
  switch (*kind) {
    case ElementKind::Ram: Project.RamRanges[Project.RamCount++] = {from, to}; break;
    case ElementKind::Rom: Project.RomRanges[Project.RomCount++] = {from, to}; break;
    case ElementKind::InputPort: Project.InPorts[Project.InPortCount++] = LowBytes(from, to); break;
    case ElementKind::OutputPort: Project.OutPorts[Project.OutPortCount++] = LowBytes(from, to); break;
    case ElementKind::IoPort: Project.IoPorts[Project.IoPortCount++] = LowBytes(from, to); break;
  }
  ProjectEdited();
}

// The selected project line's kind (its first four characters) and element number; empty, after the
// message, when no line is selected.
std::optional<std::pair<std::string, int>> Emulator::SelectedElement() {
  const auto line = SelectedProjectLine();
  if (!line) {
    host_.ShowMessage("Nie wybrano elementu do usunięcia");
    return std::nullopt;
  }
  return std::make_pair(line->substr(0, 4), ElementNumber(*line));
}

void Emulator::DeleteObjectButtonClick() {
  const auto element = SelectedElement();
  if (!element) return;
  const auto& [key, n] = *element;
  if (key == "HEX:") {
    host_.ShowMessage("Tego elementu nie można usunąć.");
    return;
  }
  if (key == "ROM.") {
    RemoveElement(Project.RomRanges, Project.RomCount, n);
  } else if (key == "RAM.") {
    RemoveElement(Project.RamRanges, Project.RamCount, n);
  } else if (key == "INP.") {
    RemoveElement(Project.InPorts, Project.InPortCount, n);
  } else if (key == "OUT.") {
    RemoveElement(Project.OutPorts, Project.OutPortCount, n);
  } else if (key == "IOP.") {
    RemoveElement(Project.IoPorts, Project.IoPortCount, n);
  } else {
    return;  // a heading or an interrupt line stands for nothing that can be removed
  }
  ProjectEdited();
}

void Emulator::EditObjectButtonClick() {
  const auto element = SelectedElement();
  if (!element) return;
  const std::string key = element->first;
  const int n = element->second;
  if (key == "HEX:") {
    if (const auto name = AskHexFileName("Zmiana nazwy pliku", Project.HexFileName)) {
      Project.HexFileName = *name;
      ProjectEdited();
    }
    return;
  }

  auto editMemory = [&](auto& ranges, int count, const char* caption, RangeKind kind) {
    if (n < 1 || n > count) return;
    MemRangeRecT& element = ranges[static_cast<std::size_t>(n - 1)];
    std::uint16_t from = element.From, to = element.To;
    if (!AskElementRange(caption, from, kind, to)) return;
    const bool overlap = kind == RangeKind::Rom ? RangeOverlapsRom(from, to, n) || RangeOverlapsRam(from, to, 0)
                                                : RangeOverlapsRom(from, to, 0) || RangeOverlapsRam(from, to, n);
    if (overlap) {
      ReportOverlap(from, to);
      return;
    }
    element = {from, to};
    ProjectEdited();
  };
  auto editPort = [&](auto& ranges, int count, const char* caption, ElementKind kind) {
    if (n < 1 || n > count) return;
    PortRangeRecT& element = ranges[static_cast<std::size_t>(n - 1)];
    std::uint16_t from = element.From, to = element.To;
    if (!AskElementRange(caption, from, RangeKind::Port, to)) return;
    if (RangeOverlapsPorts(from, to, kind, n)) {
      ReportOverlap(from, to);
      return;
    }
    element = LowBytes(from, to);
    ProjectEdited();
  };

  if (key == "ROM.") {
    editMemory(Project.RomRanges, Project.RomCount, "Zmiana elementu pamięci ROM", RangeKind::Rom);
  } else if (key == "RAM.") {
    editMemory(Project.RamRanges, Project.RamCount, "Zmiana elementu pamięci RAM", RangeKind::Ram);
  } else if (key == "INP.") {
    editPort(Project.InPorts, Project.InPortCount, "Zmiana elementu portu IN", ElementKind::InputPort);
  } else if (key == "OUT.") {
    editPort(Project.OutPorts, Project.OutPortCount, "Zmiana elementu portu OUT", ElementKind::OutputPort);
  } else if (key == "IOP.") {
    editPort(Project.IoPorts, Project.IoPortCount, "Zmiana elementu portu IN/OUT", ElementKind::IoPort);
  }
}

void Emulator::ConfigInterruptButtonClick() {
  auto available = Project.IntAvailable;
  if (!host_.AskInterruptConfig(available)) return;
  Project.IntAvailable = available;
  ProjectEdited();  // also when nothing was changed
}

void Emulator::CloseProjectButtonClick() {
  if (ProjectChanged && !ConfirmDiscardChanges()) return;
  StopRunning();
  EmptyAllLists();
  ProgramLoaded = false;
  ProjectChanged = false;
  ResetMachine();
  SetUiState(UiNoProject);
}

// A project made in memory (created, or a program opened on its own) is named without looking at
// the disk: a file of that name there is someone's own project, replaced only when the user says so.
void Emulator::SaveProjectButtonClick() {
  if (!OwnsProjectFile && FileExists(ProjectFileName) &&
      !ConfirmOperation("Plik " + std::filesystem::path(ProjectFileName).filename().string() +
                        " już istnieje. Zastąpić?")) {
    return;
  }
  WriteProjectFile();
}

}  // namespace i8085
