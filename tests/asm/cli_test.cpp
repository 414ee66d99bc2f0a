// The i8085asm program as a user runs it: the files it writes, its messages and exit statuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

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
  std::string Stderr() const { return ReadFileBytes(dir.Path("stderr.txt")); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir.Path(name)); }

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
      {"", "brak pliku źródłowego"},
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
    EXPECT_NE(Stderr().find(c.Message), std::string::npos) << Stderr();
  }
  EXPECT_FALSE(Exists("prog.hex"));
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
