// The i8085asm program as a user runs it: the files it writes, its messages and exit statuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

class AsmProgram : public ::testing::Test {
 protected:
  // Runs i8085asm in the scratch folder; stdout and stderr go to files read back below.
  int Run(const std::string& arguments) {
    const std::string command = "cd '" + dir.Dir().string() + "' && '" I8085ASM_PATH "' " + arguments +
                                " >'" + dir.Path("stdout.txt") + "' 2>'" + dir.Path("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status)) ADD_FAILURE() << "did not exit: " << command;
    return WEXITSTATUS(status);
  }
  // Runs a command line of the shell in the scratch folder, "asm" standing for the program.
  int Shell(const std::string& command) {
    const std::string line = "cd '" + dir.Dir().string() + "' && asm='" I8085ASM_PATH "' && " + command +
                             " 2>'" + dir.Path("stderr.txt") + "'";
    const int status = std::system(line.c_str());
    if (!WIFEXITED(status)) ADD_FAILURE() << "did not exit: " << command;
    return WEXITSTATUS(status);
  }
  std::string Stdout() const { return ReadFileBytes(dir.Path("stdout.txt")); }
  std::string Stderr() const { return ReadFileBytes(dir.Path("stderr.txt")); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir.Path(name)); }

  // Files the scratch folder holds besides the program's own and the captured output.
  std::vector<std::string> LeftoverFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Dir())) {
      const std::string name = entry.path().filename().string();
      if (name != "prog.asm" && name != "old.hex" && name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
    }
    return names;
  }

  TempDir dir;
};

constexpr const char* kProgram = "start: mvi a,5\n       jmp start\n";

TEST_F(AsmProgram, WritesTheHexBesideTheSource) {
  std::filesystem::create_directory(dir.Path("src"));
  WriteFileBytes(dir.Path("src/prog.asm"), kProgram);
  EXPECT_EQ(Run("src/prog.asm"), 0);
  EXPECT_EQ(ReadFileBytes(dir.Path("src/prog.hex")), ":050000003E05C30000F5\r\n:00000001FF\r\n");
  EXPECT_EQ(Stderr(), "");
}

TEST_F(AsmProgram, WritesTheNamedHexAndListing) {
  WriteFileBytes(dir.Path("prog.s85"), kProgram);
  EXPECT_EQ(Run("-o out.hex --listing prog.lst prog.s85"), 0);
  EXPECT_EQ(ReadFileBytes(dir.Path("out.hex")), IntelHex(Assemble(kProgram, "prog.s85").Bytes));
  EXPECT_FALSE(Exists("prog.hex"));
  EXPECT_EQ(ReadFileBytes(dir.Path("prog.lst")),
            "0000  3E05      start: mvi a,5\r\n"
            "0002  C30000           jmp start\r\n");

  EXPECT_EQ(Run("--output=second.hex prog.s85"), 0);
  EXPECT_EQ(ReadFileBytes(dir.Path("second.hex")), ReadFileBytes(dir.Path("out.hex")));
}

TEST_F(AsmProgram, SourceErrorsAreListedAndNoFileIsWritten) {
  WriteFileBytes(dir.Path("bad.asm"), " nop\n mvx a\n jmp nowhere\n");
  EXPECT_EQ(Run("--listing bad.lst bad.asm"), 1);
  EXPECT_EQ(Stderr(),
            "bad.asm:2: nieznana mnemonika 'mvx'\n"
            "bad.asm:3: niezdefiniowana etykieta 'nowhere'\n");
  EXPECT_FALSE(Exists("bad.hex"));
  EXPECT_FALSE(Exists("bad.lst"));
}

TEST_F(AsmProgram, UsageAndFileErrorsExitWithTwo) {
  WriteFileBytes(dir.Path("prog.asm"), kProgram);
  struct Case {
    const char* Arguments;
    const char* Message;  // a part of what stderr must say
  };
  const Case cases[] = {
      {"", "i8085asm: brak pliku źródłowego (opcje opisuje i8085asm --help)\n"},
      {"--frobnicate prog.asm", "nieznana opcja --frobnicate"},
      {"prog.asm other.asm", "więcej niż jeden plik źródłowy"},
      {"prog.asm -o", "brak nazwy pliku po -o"},
      {"-o prog.asm prog.asm", "zastąpiłby źródło"},
      {"missing.asm", "i8085asm: missing.asm: nie ma takiego pliku (ENOENT)\n"},
      {".", "i8085asm: .: to jest katalog (EISDIR)\n"},
      {"-o no/such/dir/prog.hex prog.asm",
       "i8085asm: no/such/dir/prog.hex: nie można zapisać pliku: nie ma takiego katalogu (ENOENT)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    EXPECT_EQ(Run(c.Arguments), 2);
    const std::string err = Stderr();
    EXPECT_NE(err.find(c.Message), std::string::npos) << err;
    // One line, as the manual says: the usage is --help's.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_FALSE(Exists("prog.hex"));
}

// Every output is written or none: a listing that cannot be written leaves no HEX file behind, and
// an existing HEX file keeps its content.
TEST_F(AsmProgram, AnOutputThatCannotBeWrittenLeavesNoOtherOutput) {
  WriteFileBytes(dir.Path("prog.asm"), kProgram);
  EXPECT_EQ(Run("-o p1.hex --listing no/such/x.lst prog.asm"), 2);
  EXPECT_EQ(Stderr(), "i8085asm: no/such/x.lst: nie można zapisać pliku: nie ma takiego katalogu (ENOENT)\n");
  EXPECT_FALSE(Exists("p1.hex"));
  WriteFileBytes(dir.Path("old.hex"), "old");
  EXPECT_EQ(Run("-o old.hex --listing no/such/x.lst prog.asm"), 2);
  EXPECT_EQ(ReadFileBytes(dir.Path("old.hex")), "old");
  EXPECT_EQ(std::vector<std::string>(), LeftoverFiles());
}

// An output named by a symbolic link is written through it: the link stays, its target changes.
TEST_F(AsmProgram, AnOutputThatIsALinkIsWrittenThroughIt) {
  WriteFileBytes(dir.Path("prog.asm"), kProgram);
  std::filesystem::create_directory(dir.Path("out"));
  std::filesystem::create_symlink("out/real.hex", dir.Path("link.hex"));  // its target does not exist yet
  std::filesystem::create_symlink("real.lst", dir.Path("out/link.lst"));
  EXPECT_EQ(Run("-o link.hex --listing out/link.lst prog.asm"), 0) << Stderr();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.hex")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("out/link.lst")));
  EXPECT_EQ(ReadFileBytes(dir.Path("out/real.hex")), ":050000003E05C30000F5\r\n:00000001FF\r\n");
  EXPECT_NE(ReadFileBytes(dir.Path("out/real.lst")).find("start: mvi a,5\r\n"), std::string::npos);
}

// A pipe (or a device such as /dev/null) named as an output is written, never replaced by a file.
TEST_F(AsmProgram, AnOutputThatIsAPipeIsWrittenAndStaysAPipe) {
  WriteFileBytes(dir.Path("prog.asm"), kProgram);
  EXPECT_EQ(Shell("mkfifo pipe && { timeout 20 cat pipe >got.hex & } && \"$asm\" -o pipe prog.asm; s=$?; wait; exit $s"),
            0)
      << Stderr();
  EXPECT_EQ(std::filesystem::status(dir.Path("pipe")).type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(ReadFileBytes(dir.Path("got.hex")), ":050000003E05C30000F5\r\n:00000001FF\r\n");
}

// "-" is standard input or output, as for any Unix tool; a terminal gets LF line ends, a failed
// write of standard output is an error.
TEST_F(AsmProgram, DashIsStandardInputAndOutput) {
  WriteFileBytes(dir.Path("prog.asm"), kProgram);
  EXPECT_EQ(Shell("\"$asm\" - <prog.asm >stdout.txt"), 0) << Stderr();
  EXPECT_EQ(Stdout(), ":050000003E05C30000F5\r\n:00000001FF\r\n");  // a HEX file's bytes
  EXPECT_EQ(Shell("\"$asm\" -o - prog.asm >stdout.txt"), 0) << Stderr();
  EXPECT_EQ(Stdout(), ":050000003E05C30000F5\r\n:00000001FF\r\n");
  EXPECT_FALSE(Exists("prog.hex"));
  EXPECT_EQ(Shell("\"$asm\" --listing - -o p.hex - <prog.asm >stdout.txt"), 0) << Stderr();
  EXPECT_EQ(Stdout(), "0000  3E05      start: mvi a,5\n0002  C30000           jmp start\n");
  EXPECT_TRUE(Exists("p.hex"));

  WriteFileBytes(dir.Path("bad.asm"), " mvx\n");
  EXPECT_EQ(Shell("\"$asm\" - <bad.asm >stdout.txt"), 1);
  EXPECT_EQ(Stderr(), "<stdin>:1: nieznana mnemonika 'mvx'\n");
  EXPECT_EQ(Shell("\"$asm\" -o - --listing - prog.asm >stdout.txt"), 2);
  EXPECT_EQ(Shell("\"$asm\" -o - prog.asm >/dev/full"), 2);
  EXPECT_EQ(Stderr(), "i8085asm: nie można zapisać wyniku na standardowe wyjście: brak miejsca na dysku (ENOSPC)\n");
}

TEST_F(AsmProgram, WarningsGoToStderrUnlessQuiet) {
  WriteFileBytes(dir.Path("ram.asm"), " org 100h\nstart: hlt\n org 8000h\nv: db 1\n ds 4\n end start\n");
  EXPECT_EQ(Run("ram.asm"), 0);
  EXPECT_EQ(Stderr(),
            "ram.asm:4: ostrzeżenie: dane w pamięci RAM zostaną zastąpione losowymi bajtami przy ładowaniu\n"
            "ram.asm:6: ostrzeżenie: adres startowy 0100h: po resecie procesor zaczyna od 0000h, więc program "
            "potrzebuje tam skoku (org 0, jmp start)\n");
  EXPECT_EQ(ReadFileBytes(dir.Path("ram.hex")), ":0101000076" "88\r\n:01800000017E\r\n:00010001FE\r\n");
  EXPECT_EQ(Run("-q ram.asm"), 0);
  EXPECT_EQ(Stderr(), "");
}

// A binary file is refused in one line, and no byte of it reaches the terminal.
TEST_F(AsmProgram, AFileThatIsNotTextIsOneLine) {
  WriteFileBytes(dir.Path("bin.asm"), std::string("\x7F" "ELF\xFF\xFE\x00\x01 mvx\n\xC4\n", 15));
  EXPECT_EQ(Run("bin.asm"), 1);
  EXPECT_EQ(Stderr(), "bin.asm: plik nie jest tekstem UTF-8 (wiersz 1)\n");
}

TEST_F(AsmProgram, RefusesAnOutputThatIsTheSourceOrTheOtherOutputHoweverSpelt) {
  std::filesystem::create_directory(dir.Path("sub"));
  WriteFileBytes(dir.Path("prog.asm"), kProgram);
  std::filesystem::create_symlink("prog.asm", dir.Path("link.asm"));
  struct Case {
    const char* Arguments;
    const char* Message;
  };
  const Case cases[] = {
      {"-o ./prog.asm prog.asm", "plik wynikowy zastąpiłby źródło: prog.asm"},
      {"-o sub/../prog.asm prog.asm", "plik wynikowy zastąpiłby źródło: prog.asm"},
      {"-o link.asm prog.asm", "plik wynikowy zastąpiłby źródło: prog.asm"},
      {"--listing ./prog.asm prog.asm", "plik wynikowy zastąpiłby źródło: prog.asm"},
      {"--listing prog.hex prog.asm", "listing zastąpiłby plik HEX: prog.hex"},  // beside the source
      {"-o out.hex --listing sub/../out.hex prog.asm", "listing zastąpiłby plik HEX: sub/../out.hex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    EXPECT_EQ(Run(c.Arguments), 2);
    EXPECT_NE(Stderr().find(c.Message), std::string::npos) << Stderr();
    EXPECT_EQ(ReadFileBytes(dir.Path("prog.asm")), kProgram);
    EXPECT_FALSE(Exists("prog.hex"));
    EXPECT_FALSE(Exists("out.hex"));
  }
}

TEST_F(AsmProgram, HelpAndVersionExitWithZero) {
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(ReadFileBytes(dir.Path("stdout.txt")).find("--listing"), std::string::npos);
  EXPECT_EQ(Run("--version prog.asm"), 0);
  EXPECT_EQ(ReadFileBytes(dir.Path("stdout.txt")), "i8085asm " I8085_VERSION "\n");
}

}  // namespace
}  // namespace i8085::testing
