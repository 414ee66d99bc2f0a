#include "ui/command_line.h"

#include <QTimer>
#include <string_view>

#include "ui/main_window.h"

namespace i8085::ui {

namespace {

constexpr std::string_view kUsage =
    "Użycie: i8085emu [PLIK]\n"
    "Emulator procesora Intel 8085 do nauki. Z nazwą pliku otwiera go tak jak upuszczenie pliku\n"
    "na okno: projekt (.MEM) albo sam program, źródło (.asm, .a85, .s) lub plik .hex, który\n"
    "dostaje projekt maszyny domyślnej i od razu jest ładowany.\n"
    "\n"
    "  -h, --help   ten opis\n"
    "  --version    wersja programu\n";

}  // namespace

std::optional<int> AnswerInfoOptions(int argc, char** argv, std::ostream& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--version") {
      out << "i8085emu " I8085_VERSION "\n";
      return 0;
    }
    if (arg == "-h" || arg == "--help") {
      out << kUsage;
      return 0;
    }
  }
  return std::nullopt;
}

StartFiles StartFilesFromArguments(int argc, char** argv) {
  StartFiles start;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
      start.Error = "nieznana opcja " + arg + " (opcje opisuje i8085emu --help)";
    } else if (!start.Files.empty()) {
      start.Error = "można otworzyć tylko jeden plik: " + arg;
    } else {
      start.Files.push_back(arg);
    }
    if (!start.Error.empty()) break;
  }
  return start;
}

void OpenOnStart(TI8085EmulForm& form, const std::vector<std::string>& files) {
  if (files.empty()) return;
  QTimer::singleShot(0, &form, [&form, files] { form.Emu().ApplicationPropertiesDropFiles(files); });
}

}  // namespace i8085::ui
