#pragma once
// "Edytor źródła": the dock beside the panel that shows the program's source whenever the program
// is one, however it was opened, and a new program before its first save. It saves the file as it
// was read (its byte-order mark, its line ends), saves before a load, asks before an edited buffer
// would be lost, notices the file changed by another program, and shows what the debugger knows
// on the source's own lines: the breakpoints (a click in the margin sets or clears one), the line
// of PC, and the errors of a load that did not assemble.

#include <QDockWidget>
#include <QFileSystemWatcher>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "text/source_file_text.h"
#include "ui/source_editor.h"

namespace i8085 {
class Emulator;
class SourceProgram;
}  // namespace i8085

namespace i8085::ui {

class TI8085EmulForm;

class SourceDock : public QDockWidget {
  Q_OBJECT
 public:
  // Shows the source of the panel's program; its dialogs are the panel's (a run waits for them).
  SourceDock(TI8085EmulForm& panel, QWidget* parent);

  SourceEditor* Editor() const { return editor_; }
  // The file shown; empty for a new program not saved yet, or when nothing is shown.
  const QString& Path() const { return path_; }
  // A new program, saved or not, that is not the open project's program yet: Ładuj opens it.
  bool Detached() const { return detached_; }
  bool IsEdited() const;

  // Looks at the emulator after anything may have changed: another program or project, a load, a
  // step, a breakpoint. Cheap when nothing did.
  void Follow();

  // Before the program changes (another project, closing it, a new program, the window closing):
  // an edited buffer is offered for saving. False when the user chose Anuluj, or the save failed.
  bool MayLeave();
  // What Ładuj does first: an edited buffer is saved. A new program is saved (under a name the
  // user gives, the first time) and opened on the default machine, which loads it: the load is
  // then done already.
  enum class BeforeLoad { Load, Cancel, Loaded };
  BeforeLoad SaveBeforeLoad();
  // Plik → Nowy program: a short template on the default machine, saved where the user says at the
  // first save.
  void NewProgram();
  bool Save();
  bool SaveAs();

  void ShowErrors(const std::string& path, const std::vector<AssemblyError>& errors);
  void SetZoomFactor(double factor) { editor_->SetZoomFactor(factor); }
  // A listing line the user picked: its source line is shown.
  void ShowSourceOf(std::uint16_t address);

  static const char* const kTemplate;

 signals:
  // A note for the status bar ("Wiersz 3 nie daje kodu …").
  void Note(const QString& text);

 private:
  void Show(const QString& path);
  void ShowNothing();
  bool WriteTo(const QString& path);
  void UpdateTitle();
  // The loaded program is this buffer's text: PC and the breakpoints can be drawn on its lines.
  bool InStep() const;
  void DrawDebugger();
  void MarginClicked(int line);
  void CursorMoved();
  void FileChangedOnDisk();
  QString FileName() const;
  std::string ProgramSourcePath() const;

  TI8085EmulForm& panel_;
  Emulator& emu_;
  SourceEditor* editor_;
  QFileSystemWatcher watcher_;
  QString path_;
  bool detached_ = false;
  SourceFileText form_;  // the file's byte-order mark and line ends (its Text is not kept)
  // The loaded program last seen, and whether the buffer has stayed its text since.
  std::shared_ptr<const SourceProgram> seenProgram_;
  bool inStep_ = false;
  std::string followedPath_;  // the program source the emulator had at the last Follow
  std::vector<std::uint16_t> drawnBreakpoints_;
  std::uint16_t drawnPc_ = 0;
  bool drawnPcValid_ = false;
  QByteArray lastWritten_;  // what this dock wrote last: its own save is no change by another program
  bool askingReload_ = false;
  bool settingText_ = false;
};

}  // namespace i8085::ui
