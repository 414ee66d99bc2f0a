#include "ui/command_line.h"

#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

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

// Qt's own options, which QApplication takes out of argv: those that take a value (the next
// argument, or after "="), and the switches. Qt accepts them with one dash or two.
constexpr std::string_view kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
    "title", "qwindowicon", "icon", "session", "display", "name", "style", "stylesheet", "qmljsdebugger"};
constexpr std::string_view kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// How many arguments a Qt option at argv[i] takes up (1 or 2); 0 when it is not one of Qt's.
int QtOptionLength(std::string_view arg, bool valueFollows) {
  arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
  const auto equals = arg.find('=');
  const std::string_view name = arg.substr(0, equals);
  for (std::string_view option : kQtValueOptions) {
    if (name == option) return equals == std::string_view::npos && valueFollows ? 2 : 1;
  }
  for (std::string_view option : kQtSwitches) {
    if (arg == option) return 1;
  }
  return 0;
}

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
      if (const int length = QtOptionLength(arg, i + 1 < argc)) {
        i += length - 1;
        continue;
      }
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

namespace {

// What Qt said while the guard lived, kept back: after a failure only the Polish line is shown.
struct HeldMessage {
  QtMsgType Type;
  std::string Category;
  QString Text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler qtHandler = nullptr;

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::cerr << "i8085emu: " << DisplayFailureText() << std::endl;
    std::_Exit(2);
  }
  heldMessages.push_back({type, context.category ? context.category : "", text});
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

DisplayFailureGuard::DisplayFailureGuard() { qtHandler = qInstallMessageHandler(HoldOrFail); }

DisplayFailureGuard::~DisplayFailureGuard() {
  qInstallMessageHandler(qtHandler);
  for (const HeldMessage& message : heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.Category.c_str());
    qtHandler(message.Type, context, message.Text);
  }
  heldMessages.clear();
}

std::string DisplayFailureText() {
  const std::string platform = EnvironmentValue("QT_QPA_PLATFORM");
  const std::string x11 = EnvironmentValue("DISPLAY");
  const std::string wayland = EnvironmentValue("WAYLAND_DISPLAY");
  std::string text = "nie można otworzyć okna: ";
  if (!platform.empty()) {
    text += "nie działa platforma okien " + platform + " (zmienna QT_QPA_PLATFORM)";
  } else if (x11.empty() && wayland.empty()) {
    text += "brak ekranu (zmienne DISPLAY i WAYLAND_DISPLAY są puste)";
  } else {
    text += "nie udało się połączyć z ekranem " + (x11.empty() ? wayland : x11);
  }
  return text + "; bez okna programy uruchamia i8085run";
}

void OpenOnStart(TI8085EmulForm& form, const std::vector<std::string>& files) {
  if (files.empty()) return;
  QTimer::singleShot(0, &form, [&form, files] { form.Emu().ApplicationPropertiesDropFiles(files); });
}

}  // namespace i8085::ui
