// A source file opened for editing and saved: the file keeps its form, and a save that fails says
// why in Polish and leaves the previous file as it was.
#include "platform/source_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

TEST(SourceFile, AnEditIsSavedInTheFormTheFileWasReadIn) {
  TempDir dir;
  const std::string path = dir.Path("suma.asm");
  WriteFileBytes(path, "\xEF\xBB\xBF ; suma\r\n nop\r\n");
  const SourceFileText file = ReadSourceFile(path);
  ASSERT_EQ(file.Error, "");
  EXPECT_EQ(WriteSourceFile(path, file, file.Text + " hlt ; koniec pętli\n"), "");
  EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF ; suma\r\n nop\r\n hlt ; koniec pętli\r\n");
}

TEST(SourceFile, AFileThatCannotBeOpenedSaysWhy) {
  TempDir dir;
  WriteFileBytes(dir.Path("cp1250.asm"), " nop ; b\xB3\xB9" "d\n");
  EXPECT_EQ(ReadSourceFile(dir.Path("brak.asm")).Error, "nie ma takiego pliku (ENOENT)");
  EXPECT_EQ(ReadSourceFile(dir.Path("cp1250.asm")).Error, "plik nie jest tekstem UTF-8 (wiersz 1)");
}

TEST(SourceFile, AFailedSaveSaysWhyAndKeepsThePreviousFile) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string readOnly = dir.Path("ro/suma.asm");
  // The temporary file beside it would need a name longer than a folder allows.
  const std::string longName = dir.Path(std::string(250, 'x') + ".asm");
  fs::create_directory(dir.Path("ro"));
  for (const std::string& path : {readOnly, longName}) WriteFileBytes(path, "stary\n");
  fs::permissions(dir.Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);

  struct Case {
    const char* name;
    std::string path;
    std::string reason;
    bool previous;  // a previous file is there to keep
  };
  std::vector<Case> cases = {
      {"missing folder", dir.Path("brak/suma.asm"), "nie ma takiego katalogu (ENOENT)", false},
      {"no room for the temporary name", longName, "za długa nazwa (ENAMETOOLONG)", true},
  };
  // The superuser writes into any folder, so a read-only one stops only other users.
  if (::geteuid() != 0) cases.push_back({"read-only folder", readOnly, "brak uprawnień (EACCES)", true});
  const SourceFileText file = SourceFileText::Decode(" nop\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteSourceFile(c.path, file, " hlt\n"), c.reason);
    if (c.previous) {
      EXPECT_EQ(ReadFileBytes(c.path), "stary\n");
    }
  }
  fs::permissions(dir.Path("ro"), fs::perms::owner_all);
}

}  // namespace
}  // namespace i8085::testing
