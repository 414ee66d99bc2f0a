// i8085asm: assembles an 8085 source into the Intel HEX file the emulator loads.
//   i8085asm [-q] [-o FILE] [--listing FILE] SOURCE      ("-": standard input or output)
// Exit status: 0 done, 1 errors in the source (each on stderr, no file written), 2 usage or file
// errors.

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "asm/assembler.h"
#include "loader/source_warnings.h"
#include "platform/file_io.h"
#include "project/program_file.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kUsage =
    "Użycie: i8085asm [-q] [-o PLIK.hex] [--listing PLIK] ŹRÓDŁO.asm\n"
    "  -o, --output PLIK   plik Intel HEX (domyślnie obok źródła, z rozszerzeniem .hex)\n"
    "  -l, --listing PLIK  listing: adres, bajty i wiersz źródła\n"
    "  -q, --quiet         bez ostrzeżeń (o danych w RAM, o adresie startowym)\n"
    "  -h, --help          ten opis\n"
    "      --version       wersja programu\n"
    "Nazwa - oznacza standardowe wejście (źródło) albo standardowe wyjście (wynik);\n"
    "źródło ze standardowego wejścia daje plik HEX na standardowe wyjście.\n";

constexpr std::string_view kStandard = "-";

struct Options {
  std::string Source;
  std::string Output;
  std::string Listing;
  bool Quiet = false;
};

// Every line the program prints is valid UTF-8, whatever bytes a name on the command line holds.
void Say(const std::string& line) { std::cerr << i8085::ValidUtf8(line) << "\n"; }

int UsageError(const std::string& message) {
  Say("i8085asm: " + message + " (opcje opisuje i8085asm --help)");
  return 2;
}

// Whether two names reach the same file, however spelt ("./a.asm", "dir/../a.asm", a link): the
// files themselves when both exist, else the names made absolute and normal.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  // weakly_canonical leaves a name relative when none of its folders exists yet.
  auto normal = [&error](const std::string& name) {
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
  };
  const std::filesystem::path first = normal(a);
  if (error) return a == b;
  const std::filesystem::path second = normal(b);
  if (error) return a == b;
  return first == second;
}

// One output: its name and what goes into it.
struct Output {
  std::string Path;
  std::string Content;
};

// Writes every output or none: each file is first written beside its target, and only when all of
// them were are they put in place; "-" goes to standard output after them.
bool WriteAll(const std::vector<Output>& outputs) {
  std::vector<i8085::PendingFile> files(outputs.size());
  auto fail = [](const std::string& path, int error) {
    Say("i8085asm: " + path + ": nie można zapisać pliku: " + i8085::FileErrorReason(error, true));
    return false;
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].Path == kStandard) continue;
    if (const int error = files[i].Write(outputs[i].Path, outputs[i].Content); error != 0) {
      return fail(outputs[i].Path, error);
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].Path == kStandard) continue;
    if (const int error = files[i].Commit(); error != 0) return fail(outputs[i].Path, error);
  }
  for (const Output& output : outputs) {
    if (output.Path == kStandard) std::cout << output.Content;
  }
  errno = 0;
  std::cout.flush();
  if (!std::cout) {
    const int error = errno;
    Say(std::string("i8085asm: nie można zapisać wyniku na standardowe wyjście") +
        (error != 0 ? ": " + i8085::FileErrorReason(error, true) : std::string()));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "-o FILE", "-oFILE", "--output FILE", "--output=FILE"; the same for the listing.
    auto value = [&](std::string_view shortName, std::string_view longName) -> std::optional<std::string> {
      for (std::string_view name : {shortName, longName}) {
        if (arg == name) {
          if (i + 1 >= argc) return std::string{};
          return std::string(argv[++i]);
        }
        const std::string withEquals = std::string(name) + "=";
        if (name.size() > 2 && arg.starts_with(withEquals)) return std::string(arg.substr(withEquals.size()));
        if (name.size() == 2 && arg.size() > 2 && arg.starts_with(name)) return std::string(arg.substr(2));
      }
      return std::nullopt;
    };
    if (optionsEnded || !arg.starts_with("-") || arg == kStandard) {
      if (!options.Source.empty()) return UsageError("więcej niż jeden plik źródłowy: " + std::string(arg));
      options.Source = arg;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.Quiet = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "i8085asm " I8085_VERSION "\n";
      return 0;
    } else if (const auto output = value("-o", "--output")) {
      if (output->empty()) return UsageError("brak nazwy pliku po " + std::string(arg));
      options.Output = *output;
    } else if (const auto listing = value("-l", "--listing")) {
      if (listing->empty()) return UsageError("brak nazwy pliku po " + std::string(arg));
      options.Listing = *listing;
    } else {
      return UsageError("nieznana opcja " + std::string(arg));
    }
  }
  if (options.Source.empty()) return UsageError("brak pliku źródłowego");
  const bool fromStandardInput = options.Source == kStandard;
  if (options.Output.empty()) {
    options.Output = fromStandardInput ? std::string(kStandard)
                                       : std::filesystem::path(options.Source).replace_extension(".hex").string();
  }
  if (options.Output == kStandard && options.Listing == kStandard) {
    return UsageError("plik HEX i listing nie mogą oba iść na standardowe wyjście");
  }
  // Nothing is written when an output would replace the source or the other output.
  auto same = [](const std::string& a, const std::string& b) { return a != kStandard && b != kStandard && SameFile(a, b); };
  if (same(options.Output, options.Source) || (!options.Listing.empty() && same(options.Listing, options.Source))) {
    return UsageError("plik wynikowy zastąpiłby źródło: " + options.Source);
  }
  if (!options.Listing.empty() && same(options.Listing, options.Output)) {
    return UsageError("listing zastąpiłby plik HEX: " + options.Listing);
  }

  i8085::FileReadResult file;
  if (fromStandardInput) {
    file.Content.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) file.Error = EIO;
  } else {
    file = i8085::ReadWholeFile(options.Source);
  }
  const std::string name = fromStandardInput ? "<stdin>" : options.Source;
  if (file.Error != 0) {
    Say("i8085asm: " + name + ": " + i8085::FileErrorReason(file.Error));
    return 2;
  }

  const i8085::AssemblyResult result = i8085::Assemble(file.Content, name);
  for (const auto& error : result.Errors) Say(error.Message());
  if (!result.Ok()) return 1;
  if (!options.Quiet) {
    // The machine a source runs on alone: where its RAM is, a load fills it with random bytes.
    for (const auto& warning : i8085::SourceLoadWarnings(result, i8085::DefaultMachineProject(name))) {
      Say(warning.File + (warning.Line != 0 ? ":" + std::to_string(warning.Line) : "") + ": ostrzeżenie: " +
          warning.Text);
    }
  }

  std::vector<Output> outputs{{options.Output, i8085::IntelHex(result.Bytes, result.StartAddress.value_or(0))}};
  if (!options.Listing.empty()) {
    // A listing file ends its lines with CR LF like every file the emulator writes; on a terminal
    // or in a pipe, with LF.
    const char* end = options.Listing == kStandard ? "\n" : "\r\n";
    std::string text;
    for (const auto& line : result.Listing) text += line + end;
    outputs.push_back({options.Listing, text});
  }
  return WriteAll(outputs) ? 0 : 2;
}
