// i8085asm: assembles an 8085 source into the Intel HEX file the emulator loads.
//   i8085asm [-o FILE] [--listing FILE] SOURCE
// Exit status: 0 done, 1 errors in the source (each on stderr, no file written), 2 usage or file
// errors.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "asm/assembler.h"
#include "platform/file_io.h"

namespace {

constexpr std::string_view kUsage =
    "Użycie: i8085asm [-o PLIK.hex] [--listing PLIK] ŹRÓDŁO.asm\n"
    "  -o, --output PLIK   plik Intel HEX (domyślnie obok źródła, z rozszerzeniem .hex)\n"
    "  -l, --listing PLIK  listing: adres, bajty i wiersz źródła\n"
    "  -h, --help          ten opis\n"
    "      --version       wersja programu\n";

struct Options {
  std::string Source;
  std::string Output;
  std::string Listing;
};

int UsageError(const std::string& message) {
  std::cerr << "i8085asm: " << message << "\n" << kUsage;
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

bool Write(const std::string& path, const std::string& content) {
  if (const int error = i8085::WriteFileReplacing(path, content); error != 0) {
    std::cerr << "i8085asm: " << path << ": nie można zapisać pliku: " << i8085::FileErrorReason(error, true) << "\n";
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
    if (optionsEnded || !arg.starts_with("-")) {
      if (!options.Source.empty()) return UsageError("więcej niż jeden plik źródłowy: " + std::string(arg));
      options.Source = arg;
    } else if (arg == "--") {
      optionsEnded = true;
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
  if (options.Output.empty()) options.Output = std::filesystem::path(options.Source).replace_extension(".hex").string();
  // Nothing is written when an output would replace the source or the other output.
  if (SameFile(options.Output, options.Source) || (!options.Listing.empty() && SameFile(options.Listing, options.Source))) {
    return UsageError("plik wynikowy zastąpiłby źródło: " + options.Source);
  }
  if (!options.Listing.empty() && SameFile(options.Listing, options.Output)) {
    return UsageError("listing zastąpiłby plik HEX: " + options.Listing);
  }

  const i8085::FileReadResult file = i8085::ReadWholeFile(options.Source);
  if (file.Error != 0) {
    std::cerr << "i8085asm: " << options.Source << ": " << i8085::FileErrorReason(file.Error) << "\n";
    return 2;
  }

  const i8085::AssemblyResult result = i8085::Assemble(file.Content, options.Source);
  for (const auto& error : result.Errors) std::cerr << error.Message() << "\n";
  if (!result.Ok()) return 1;

  if (!Write(options.Output, i8085::IntelHex(result.Bytes))) return 2;
  if (!options.Listing.empty()) {
    std::string text;
    for (const auto& line : result.Listing) text += line + "\r\n";
    if (!Write(options.Listing, text)) return 2;
  }
  return 0;
}
