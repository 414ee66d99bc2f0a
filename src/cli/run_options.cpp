#include "cli/run_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "machine/step_journal.h"
#include "text/number_text.h"

namespace i8085::cli {

namespace {

// Digits only (no sign, no blanks), within the type's range.
template <typename Number>
std::optional<Number> ParseCount(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || text.front() == '-' || error != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

std::string BadValue(std::string_view option, const std::string& value, std::string_view expected) {
  return "błędna wartość " + std::string(option) + " '" + value + "': oczekiwano " + std::string(expected);
}

// Checks one option's value and stores it; the error text when the value is wrong.
std::optional<std::string> TakeValue(std::string_view option, const std::string& value, RunOptions& options) {
  if (option == "--steps") {
    const auto steps = ParseCount<std::uint64_t>(value);
    if (!steps) return BadValue(option, value, "liczby kroków (liczby całkowitej od 0)");
    options.Steps = *steps;
  } else if (option == "--back") {
    const auto back = ParseCount<std::uint64_t>(value);
    if (!back || *back > StepJournal::kDefaultMaxSteps) {
      return BadValue(option, value, "liczby kroków od 0 do " + std::to_string(StepJournal::kDefaultMaxSteps));
    }
    options.Back = *back;
  } else if (option == "--trace") {
    if (value.empty()) return BadValue(option, value, "nazwy pliku");
    options.Trace = value;
  } else if (option == "--console") {
    // Ports as numbers, -1 for none: an optional byte here trips the compiler's flow analysis.
    const auto colon = value.find(':');
    const auto port = [](const std::string& text) {
      return text.size() == 2 && IsHexText(text) ? static_cast<int>(HexTextValue(text)) : -1;
    };
    const int data = port(value.substr(0, colon));
    const int status = colon == std::string::npos ? -1 : port(value.substr(colon + 1));
    if (data < 0 || (colon != std::string::npos && (status < 0 || status == data))) {
      return BadValue(option, value, "DANE[:STATUS] (porty, po dwie cyfry szesnastkowe, różne)");
    }
    options.Console.emplace(static_cast<std::uint8_t>(data), std::nullopt);
    if (status >= 0) options.Console->second = static_cast<std::uint8_t>(status);
  } else if (option == "--seed") {
    const auto seed = ParseCount<std::uint32_t>(value);
    if (!seed) return BadValue(option, value, "liczby całkowitej od 0 do 4294967295");
    options.Seed = *seed;
  } else if (option == "--input") {
    const InputOption parsed = ParseInputOption(value);
    if (!parsed.Error.empty()) return "błędna wartość " + std::string(option) + " '" + value + "': " + parsed.Error;
    auto& answers = options.Inputs[parsed.Port];
    answers.insert(answers.end(), parsed.Values.begin(), parsed.Values.end());
  } else if (option == "--raise") {
    const auto parsed = ParseRaiseOption(value);
    if (!parsed) {
      return BadValue(option, value, "N:ŹRÓDŁO (N od 1; ŹRÓDŁO: TRAP, RST1..RST7, RST5_5, RST6_5, RST7_5)");
    }
    options.Raises.push_back(*parsed);
  } else if (option == "--break") {
    const auto address = ParseHexAddress(value);
    if (!address) return BadValue(option, value, "adresu szesnastkowego (do 4 cyfr)");
    options.Breaks.push_back(*address);
  } else if (option == "--dump") {
    const auto range = ParseDumpOption(value);
    if (!range) return BadValue(option, value, "OD:DO (adresy szesnastkowe, OD nie większy niż DO)");
    options.Dumps.push_back(*range);
  } else if (option == "--sid") {
    if (value != "0" && value != "1") return BadValue(option, value, "0 lub 1");
    options.Sid = value == "1";
  } else if (option == "--disassemble") {
    if (value != "yes" && value != "no") return BadValue(option, value, "yes lub no");
    options.Disassemble = value == "yes";
  } else if (option == "--save-listing") {
    if (value.empty()) return BadValue(option, value, "nazwy pliku");
    options.SaveListing = value;
  }
  return std::nullopt;
}

constexpr std::string_view kValueOptions[] = {"--steps", "--input", "--raise",  "--break",        "--sid",  "--disassemble",
                                              "--seed",  "--dump",  "--back",   "--save-listing", "--trace",
                                              "--console"};

bool* FlagOf(std::string_view option, RunOptions& options) {
  if (option == "--out-pause") return &options.OutPause;
  if (option == "--listing") return &options.Listing;
  if (option == "--json") return &options.Json;
  if (option == "-q" || option == "--quiet") return &options.Quiet;
  return nullptr;
}

}  // namespace

CommandLine ParseRunCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  auto fail = [&line](std::string message) {
    line.Do = CommandLine::Action::Error;
    line.Error = std::move(message);
    return line;
  };
  bool optionsEnded = false;
  std::vector<std::string> files;
  std::vector<std::string> runOptions;  // those that a check does not take
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone is standard input.
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      line.Do = CommandLine::Action::Help;
      return line;
    }
    if (arg == "--version") {
      line.Do = CommandLine::Action::Version;
      return line;
    }
    // "--option value" or "--option=value"; "-jN" as make takes it.
    const bool jobsJoined = arg.size() > 2 && arg.starts_with("-j");
    const auto equals = jobsJoined ? std::size_t{1} : arg.find('=');
    const std::string option = jobsJoined ? std::string("-j") : arg.substr(0, equals);
    if (bool* flag = FlagOf(option, line.Options)) {
      if (equals != std::string::npos) return fail("opcja " + option + " nie przyjmuje wartości");
      *flag = true;
      if (option != "--json" && option != "-q" && option != "--quiet") runOptions.push_back(option);
      continue;
    }
    const bool checkOption = option == "--check" || option == "-j" || option == "--jobs";
    if (!checkOption && std::find(std::begin(kValueOptions), std::end(kValueOptions), option) == std::end(kValueOptions)) {
      return fail("nieznana opcja " + option + " (opcje opisuje i8085run --help)");
    }
    std::string value;
    if (jobsJoined) {
      value = arg.substr(2);
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return fail("brak wartości po " + option);
    }
    if (option == "--check") {
      if (value.empty()) return fail(BadValue(option, value, "pliku ćwiczenia"));
      line.Check.ExerciseFile = value;
      line.Do = CommandLine::Action::Check;
    } else if (option == "-j" || option == "--jobs") {
      const auto jobs = ParseCount<unsigned>(value);
      if (!jobs || *jobs == 0 || *jobs > 1024) return fail(BadValue(option, value, "liczby wątków od 1 do 1024"));
      line.Check.Jobs = *jobs;
      runOptions.push_back(option);  // checked below: only a check takes it
    } else {
      if (auto error = TakeValue(option, value, line.Options)) return fail(std::move(*error));
      runOptions.push_back(option);
    }
  }
  if (line.Do == CommandLine::Action::Check) {
    for (const auto& option : runOptions) {
      if (option != "-j" && option != "--jobs") return fail("opcja " + option + " nie działa z --check");
    }
    if (files.empty()) return fail("--check: brak programów do sprawdzenia (opcje opisuje i8085run --help)");
    line.Check.Programs = std::move(files);
    line.Check.Json = line.Options.Json;
    return line;
  }
  for (const auto& option : runOptions) {
    if (option == "-j" || option == "--jobs") return fail("opcja " + option + " działa tylko z --check");
  }
  if (files.size() > 1) return fail("więcej niż jeden plik projektu lub programu: " + files[1]);
  if (files.empty()) return fail("brak pliku projektu ani programu (opcje opisuje i8085run --help)");
  line.Options.ProjectFile = files.front();
  return line;
}

std::string RunHelpText() {
  return "Użycie: i8085run [OPCJE] PROJEKT.MEM\n"
         "       i8085run [OPCJE] PROGRAM.asm|PROGRAM.hex\n"
         "       i8085run [OPCJE] -   (projekt, źródło albo plik HEX ze standardowego wejścia)\n"
         "       i8085run --check ĆWICZENIE.json [--json] [-j N] PROGRAM...\n"
         "Uruchamia projekt emulatora i8085 bez okna: wczytuje projekt, ładuje jego program i wykonuje go\n"
         "jak praca ciągła, odpowiadając z opcji na pytania, które okno zadałoby użytkownikowi.\n"
         "Sam program (źródło .asm, .a85, .s albo plik .hex) działa na maszynie domyślnej: ROM 0000-7FFF,\n"
         "RAM 8000-FFFF, porty 00-FF w obie strony, przerwania TRAP, RST 5.5, RST 6.5 i RST 7.5.\n"
         "Źródło jest asemblowane przy ładowaniu; jego błędy kończą pracę z kodem 1 (stop: load).\n"
         "\n"
         "Opcje:\n"
         "  --steps N             zatrzymaj po N krokach (domyślnie 1000000)\n"
         "  --input PP=V[,V...]   odpowiedzi na kolejne IN z portu PP (dwie cyfry szesnastkowe);\n"
         "                        V dziesiętnie albo szesnastkowo z h (38h); opcję można powtarzać\n"
         "  --raise N:ŹRÓDŁO      zgłoś przerwanie tuż przed krokiem N (od 1); ŹRÓDŁO: TRAP,\n"
         "                        RST1..RST7, RST5_5, RST6_5, RST7_5\n"
         "  --break ADRES         punkt zatrzymania pod adresem (szesnastkowo); można powtarzać\n"
         "  --sid 0|1             poziom linii SID (domyślnie 0)\n"
         "  --out-pause           komunikat przy każdym OUT, jak pole \"Pause na In/OUT\"\n"
         "  --disassemble yes|no  odpowiedź na pytanie o wykonanie obszaru danych (domyślnie no)\n"
         "  --seed N              ziarno losowej zawartości RAM po resecie (domyślnie losowe)\n"
         "  --dump OD:DO          dołącz do wyniku pamięć od OD do DO (szesnastkowo); można powtarzać\n"
         "  --back N              po zatrzymaniu cofnij N kroków (najwyżej 1000000), potem wynik\n"
         "  --trace PLIK          zapisz cykle maszynowe każdego kroku, po wierszu JSON na krok\n"
         "  --console DANE[:STATUS]  terminal na tych portach (szesnastkowo) połączony ze standardowym\n"
         "                        wejściem i wyjściem: OUT do DANE wypisuje bajt, IN z DANE czyta\n"
         "                        następny bajt wejścia (wierszami), bit 0 STATUS: bajt czeka, bit 1:\n"
         "                        gotów do wysłania; po końcu wejścia odczyt kończy pracę kodem 4\n"
         "  --listing             wypisz listing po załadowaniu programu i zakończ\n"
         "  --save-listing PLIK   zapisz plik deasemblacji po załadowaniu programu i zakończ\n"
         "                        (- na standardowe wyjście)\n"
         "  --json                wynik jako JSON (domyślnie tekst)\n"
         "  -q, --quiet           bez ostrzeżeń ładowania (np. o braku obsługi przerwania)\n"
         "                        na standardowym wyjściu błędów; zostają w wyniku\n"
         "  --check ĆWICZENIE.json  sprawdź każdy PROGRAM na wszystkich przypadkach ćwiczenia;\n"
         "                        wiersz na program: zaliczone przypadki i pierwsza różnica każdego\n"
         "                        niezaliczonego (z --json raport JSON); kod 0: wszystko zaliczone,\n"
         "                        1: coś nie, 2: błędne ćwiczenie albo wywołanie\n"
         "  -j, --jobs N          sprawdzaj N programów naraz (domyślnie po jednym na rdzeń)\n"
         "  -h, --help            ten opis\n"
         "  --version             wersja programu\n"
         "\n"
         "Względna nazwa programu z wiersza HEX: projektu jest szukana obok pliku projektu,\n"
         "a gdy jej tam nie ma, w bieżącym katalogu.\n"
         "\n"
         "Kod wyjścia: 0 HLT, 1 zatrzymanie z błędem albo błędy w źródle, 2 błędne wywołanie albo plik,\n"
         "którego nie można odczytać ani zapisać, 3 limit kroków, 4 zabrakło danych dla IN,\n"
         "5 punkt zatrzymania.\n";
}

}  // namespace i8085::cli
