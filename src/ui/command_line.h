#pragma once
// The desktop program's command line: --version and --help, answered without a display, and the
// file to open at start (what a desktop entry's %f or a file manager's "open with" passes).

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace i8085::ui {

class TI8085EmulForm;

// Answers --version and --help on `out`; the exit status when one was asked, else empty. Runs
// before the window system is touched.
std::optional<int> AnswerInfoOptions(int argc, char** argv, std::ostream& out);

struct StartFiles {
  std::vector<std::string> Files;
  std::string Error;  // one line; empty when the arguments are right
};

// The files named, read before the window system is touched (so a wrong option is told in Polish
// even without a display); Qt's own options (-platform offscreen, -style fusion, ...) are passed
// over, left for QApplication.
StartFiles StartFilesFromArguments(int argc, char** argv);

// While it lives, a failure of Qt to reach the display ends the program with a line in Polish on
// stderr and exit status 2, in place of Qt's abort with its English text. Make one just before the
// QApplication and end it once that is made.
class DisplayFailureGuard {
 public:
  DisplayFailureGuard();
  ~DisplayFailureGuard();
  DisplayFailureGuard(const DisplayFailureGuard&) = delete;
  DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

// The line that failure prints, for the display the environment names.
std::string DisplayFailureText();

// Opens the files once the event loop runs, as a drop of them onto the shown window would.
void OpenOnStart(TI8085EmulForm& form, const std::vector<std::string>& files);

}  // namespace i8085::ui
