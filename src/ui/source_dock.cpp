/*
 * Keeps one source buffer matched to the emulator's program and to its file on disk. Follow
 * compares the project's source path and the loaded program with those last seen, refills the
 * buffer through Show when needed and ends in DrawDebugger, which draws PC and breakpoints only
 * while InStep holds. Follow alone can raise inStep_; a change of the text by the user clears it.
 * Saving goes through WriteTo, which records the bytes in lastWritten_ so that FileChangedOnDisk
 * can tell them from another program's. settingText_ marks the dock's own changes, so the editor's
 * signals are not taken for the user's.
 */
#include "ui/source_dock.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "app/emulator.h"
#include "debug/listing_line_commands.h"
#include "loader/source_program.h"
#include "platform/file_io.h"
#include "platform/source_file.h"
#include "project/program_file.h"
#include "project/program_path.h"
#include "ui/main_window.h"

namespace i8085::ui {

const char* const SourceDock::kTemplate =
    "; Nowy program dla procesora 8085.\n"
    "; Kod od adresu 0000h (ROM), zmienne w RAM od 8000h, np.:\n"
    ";         org 8000h\n"
    "; liczba: ds 1\n"
    "\n"
    "        org 0\n"
    "start:\n"
    "        \n"
    "        hlt\n";

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SourceDock::SourceDock(TI8085EmulForm& panel, QWidget* parent)
    : QDockWidget("Edytor źródła", parent), panel_(panel), emu_(panel.Emu()), editor_(new SourceEditor(this)) {
  setObjectName("SourceDock");
  setWidget(editor_);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  // There is nothing to edit until Show reads a file or NewProgram sets the template.
  editor_->setReadOnly(true);
  connect(editor_, &QsciScintilla::modificationChanged, this, [this] { UpdateTitle(); });
  connect(editor_, &QsciScintilla::textChanged, this, [this] {
    if (!settingText_) inStep_ = false;  // the loaded program no longer is this text
  });
  connect(editor_, &SourceEditor::BreakpointMarginClicked, this, &SourceDock::MarginClicked);
  connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this] { CursorMoved(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { FileChangedOnDisk(); });
  UpdateTitle();
}

bool SourceDock::IsEdited() const { return editor_->isModified(); }

QString SourceDock::FileName() const { return path_.isEmpty() ? QString("nowy.asm") : QFileInfo(path_).fileName(); }

void SourceDock::UpdateTitle() {
  QString title = "Edytor źródła";
  if (!path_.isEmpty() || detached_) title += " — " + FileName();
  if (IsEdited()) title += '*';
  setWindowTitle(title);
  toggleViewAction()->setText("Edytor źródła");  // the dock gives its item its title: the item keeps its name
}

// The source the project's program is, beside the project file or where its name says.
std::string SourceDock::ProgramSourcePath() const {
  // An empty path stands for no open project, no program, or a program that is not a source file.
  if (emu_.UiState < UiProjectOpen || emu_.Project.HexFileName.empty()) return {};
  if (!IsSourceFileName(emu_.Project.HexFileName)) return {};
  return ProgramFilePath(emu_.ProjectFileName, emu_.Project.HexFileName);
}

void SourceDock::Follow() {
  const std::string program = ProgramSourcePath();
  // Compared with the path of the last Follow, not with path_: a detached file therefore stays on
  // show for as long as the project's program remains the same.
  if (program != followedPath_) {
    followedPath_ = program;
    if (!program.empty()) {
      if (QFileInfo(Q(program)) != QFileInfo(path_)) {
        // Reached without MayLeave (a load from elsewhere): the edit is still offered for saving.
        if (IsEdited() && (!path_.isEmpty() || detached_)) MayLeave();
        Show(Q(program));
      } else {
        // The file shown already is the program, so the buffer and its unsaved edits stay as they
        // are.
        detached_ = false;  // the new program, now the project's
        UpdateTitle();
      }
    } else if (!detached_) {
      ShowNothing();
    }
  }
  // The pointers are compared, not the texts: another program object counts as a new load even
  // when its source is the same.
  if (emu_.Source != seenProgram_) {
    seenProgram_ = emu_.Source;
    // A load of this file, saved first: the buffer is the program's text.
    inStep_ = seenProgram_ && !path_.isEmpty() && seenProgram_->IsFile(path_.toStdString()) && !IsEdited();
    drawnPcValid_ = false;
    drawnBreakpoints_.clear();
    if (inStep_) editor_->ClearErrors();
  }
  DrawDebugger();
}

// Replaces the buffer without asking, so a caller must first have dealt with unsaved edits. The
// watch moves from the old file to the new one.
void SourceDock::Show(const QString& path) {
  if (!path_.isEmpty()) watcher_.removePath(path_);
  path_ = path;
  detached_ = false;
  form_ = ReadSourceFile(path.toStdString());
  // Without this flag the new text would clear inStep_, and the cursor's jump could select a
  // listing line.
  settingText_ = true;
  editor_->ClearErrors();
  editor_->SetPcLine(0);
  editor_->SetBreakpointLines({});
  // A file that cannot be read, or is no UTF-8 text, is not shown: a save would change its bytes.
  editor_->setText(form_.Error.empty() ? Q(form_.Text) : QString());
  editor_->setReadOnly(!form_.Error.empty());
  if (!form_.Error.empty()) emit Note(QString("Plik %1: %2.").arg(FileName(), Q(form_.Error)));
  // The bytes a save would write, taken before the text is dropped; a report that the file changed
  // is ignored while the disk still holds them.
  lastWritten_ = QByteArray::fromStdString(form_.Encode(form_.Text));
  form_.Text.clear();
  settingText_ = false;
  editor_->setModified(false);
  // Otherwise Undo could bring the previous file's text back into this one.
  editor_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  watcher_.addPath(path_);
  seenProgram_.reset();  // looked at again: this file may be the loaded program
  drawnPcValid_ = false;
  drawnBreakpoints_.clear();
  UpdateTitle();
}

void SourceDock::ShowNothing() {
  if (!path_.isEmpty()) watcher_.removePath(path_);
  path_.clear();
  detached_ = false;
  settingText_ = true;
  editor_->setText({});
  editor_->ClearErrors();
  editor_->SetPcLine(0);
  settingText_ = false;
  editor_->setModified(false);
  editor_->setReadOnly(true);
  inStep_ = false;
  UpdateTitle();
}

void SourceDock::NewProgram() {
  if (!path_.isEmpty()) watcher_.removePath(path_);
  path_.clear();
  detached_ = true;
  // The previous file's byte-order mark and line ends must not pass to the new program.
  form_ = {};
  settingText_ = true;
  editor_->setReadOnly(false);
  editor_->setText(kTemplate);
  editor_->ClearErrors();
  editor_->SetPcLine(0);
  editor_->SetBreakpointLines({});
  settingText_ = false;
  // Unsaved, though nothing was typed yet: it has no file.
  editor_->setModified(true);
  editor_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  inStep_ = false;
  // On the blank line behind the label, indented: the first instruction goes there.
  editor_->setCursorPosition(7, 8);
  UpdateTitle();
  show();
  raise();
  editor_->setFocus();
}

bool SourceDock::MayLeave() {
  // With no file and no new program there is nothing to lose, whatever the modified flag says.
  if (!IsEdited() || (path_.isEmpty() && !detached_)) return true;
  TI8085EmulForm::DialogScope scope(panel_);
  QMessageBox box(QMessageBox::Question, "Edytor źródła", QString("Zapisać zmiany w %1?").arg(FileName()),
                  QMessageBox::NoButton, this);
  QPushButton* yes = box.addButton("Tak", QMessageBox::YesRole);
  QPushButton* no = box.addButton("Nie", QMessageBox::NoRole);
  QPushButton* cancel = box.addButton("Anuluj", QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  // Esc or closing the box counts as Anuluj, so the caller stays where it is.
  box.setEscapeButton(cancel);
  box.exec();
  // A failed write, or a file dialog left without a name, also keeps the caller from going on.
  if (box.clickedButton() == yes) return Save();
  if (box.clickedButton() == no) {
    // The edit is given up: the buffer is the file again, whether the program then changes or not.
    if (path_.isEmpty()) {
      ShowNothing();
    } else {
      // Show clears detached_, but a file that was not the project's program is still not after
      // its edits are dropped.
      const bool detached = detached_;
      Show(path_);
      detached_ = detached;
      UpdateTitle();
    }
    return true;
  }
  return false;
}

SourceDock::BeforeLoad SourceDock::SaveBeforeLoad() {
  if (detached_) {
    // A program without a file is saved even if unedited, because opening it below needs a path; a
    // detached file with no edits is not written again.
    if ((IsEdited() || path_.isEmpty()) && !Save()) return BeforeLoad::Cancel;
    emu_.ApplicationPropertiesDropFiles({path_.toStdString()});
    return BeforeLoad::Loaded;
  }
  if (IsEdited() && !Save()) return BeforeLoad::Cancel;
  return BeforeLoad::Load;
}

bool SourceDock::Save() {
  // Nothing shown means nothing to save, which counts as success.
  if (path_.isEmpty()) return detached_ ? SaveAs() : true;
  return WriteTo(path_);
}

bool SourceDock::SaveAs() {
  if (path_.isEmpty() && !detached_) return true;
  QString start = path_.isEmpty() ? QString("nowy.asm") : path_;
  QString path;
  {
    // This scope covers the file dialog alone; WriteTo opens its own if it has to warn.
    TI8085EmulForm::DialogScope scope(panel_);
    path = QFileDialog::getSaveFileName(this, "Zapisz źródło jako", start, "Źródło asemblera (*.asm *.a85 *.s)");
  }
  if (path.isEmpty()) return false;
  // A name typed without an extension gets one: "test" becomes "test.asm".
  if (QFileInfo(path).suffix().isEmpty()) path += ".asm";
  // path_ still names the old file here, so a failed write leaves the dock attached to it.
  if (!WriteTo(path)) return false;
  if (!path_.isEmpty()) watcher_.removePath(path_);
  path_ = path;
  // Saved under another name, the buffer is no longer the project's program: Ładuj opens it.
  detached_ = QFileInfo(path_) != QFileInfo(Q(ProgramSourcePath()));
  // When the old and new names are the same, the removal above also took away the watch WriteTo
  // had set.
  watcher_.addPath(path_);
  seenProgram_.reset();
  inStep_ = false;
  UpdateTitle();
  return true;
}

bool SourceDock::WriteTo(const QString& path) {
  const std::string text = editor_->text().toStdString();
  // An empty reason means success. On failure the buffer stays modified and lastWritten_ keeps its
  // old value, so the save can be tried again.
  if (const std::string reason = WriteSourceFile(path.toStdString(), form_, text); !reason.empty()) {
    TI8085EmulForm::DialogScope scope(panel_);
    QMessageBox::warning(this, "Edytor źródła",
                         QString("Nie zapisano pliku %1: %2.\nPoprzednia zawartość pliku została zachowana.")
                             .arg(QFileInfo(path).fileName(), Q(reason)));
    return false;
  }
  lastWritten_ = QByteArray::fromStdString(form_.Encode(text));
  editor_->setModified(false);
  // A rename replaced the file: the watcher follows the name again.
  watcher_.removePath(path);
  watcher_.addPath(path);
  UpdateTitle();
  return true;
}

void SourceDock::FileChangedOnDisk() {
  // The question below runs its own event loop, so more reports can arrive while it is open; the
  // flag keeps them from stacking up further questions.
  if (path_.isEmpty() || askingReload_) return;
  // The watcher drops a path whose file was deleted or replaced, so a file that exists again under
  // the name has to be added again.
  if (!watcher_.files().contains(path_) && QFileInfo::exists(path_)) watcher_.addPath(path_);
  const FileReadResult file = ReadWholeFile(path_.toStdString());
  // A file that cannot be read now is passed over, and so is one whose bytes are unchanged, such
  // as after this dock's own save.
  if (file.Error != 0 || QByteArray::fromStdString(file.Content) == lastWritten_) return;
  askingReload_ = true;
  bool reload = false;
  {
    TI8085EmulForm::DialogScope scope(panel_);
    const QString question =
        IsEdited() ? QString("Plik %1 zmienił się na dysku. Wczytać go ponownie i porzucić zmiany w edytorze?")
                   : QString("Plik %1 zmienił się na dysku. Wczytać go ponownie?");
    reload = QMessageBox::question(this, "Edytor źródła", question.arg(FileName()), QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes) == QMessageBox::Yes;
  }
  askingReload_ = false;
  if (reload) {
    // Show replaces the whole text, so the cursor's line is taken first and restored afterwards.
    const int line = editor_->CursorLine();
    Show(path_);
    editor_->GoTo(line);
  } else {
    lastWritten_ = QByteArray::fromStdString(file.Content);  // asked once per change
  }
}

void SourceDock::ShowErrors(const std::string& path, const std::vector<AssemblyError>& errors) {
  // Errors of a file other than the one shown are dropped, as their line numbers would point into
  // the wrong text. QFileInfo treats different spellings of one path as equal.
  if (path_.isEmpty() || QFileInfo(Q(path)) != QFileInfo(path_)) return;
  std::vector<SourceEditor::Error> shown;
  for (const AssemblyError& error : errors) {
    shown.push_back({error.Line, error.Column, error.Length, Q(error.Text)});
  }
  show();
  editor_->ShowErrors(shown);
}

// A typed letter that is undone leaves the buffer unmodified, yet inStep_ stays false until Follow
// judges a load again. seenProgram_ is tested as well because Show resets it without touching
// inStep_.
bool SourceDock::InStep() const { return inStep_ && !IsEdited() && seenProgram_ != nullptr; }

// Only what changed is drawn again: a full-speed run calls this at every refresh.
void SourceDock::DrawDebugger() {
  if (!InStep()) {
    if (!inStep_) editor_->SetPcLine(0);
    return;
  }
  const SourceProgram& program = *seenProgram_;
  if (!drawnPcValid_ || drawnPc_ != emu_.State.PC) {
    drawnPc_ = emu_.State.PC;
    drawnPcValid_ = true;
    const auto place = program.PlaceOf(drawnPc_);
    // An address that lies past the start of its line's code, or in no line at all, gives 0, which
    // removes the mark.
    editor_->SetPcLine(place && place->Offset == 0 ? place->Line : 0);
  }
  std::vector<std::uint16_t> breakpoints = emu_.Breakpoints.Addresses();
  if (breakpoints != drawnBreakpoints_) {
    std::vector<int> lines;
    for (const std::uint16_t address : breakpoints) {
      if (const auto place = program.PlaceOf(address); place && place->Offset == 0) lines.push_back(place->Line);
    }
    editor_->SetBreakpointLines(lines);
    // The full address list is kept, including addresses that gave no line, so a breakpoint
    // outside the source does not force a redraw each time.
    drawnBreakpoints_ = std::move(breakpoints);
  }
}

void SourceDock::MarginClicked(int line) {
  if (!InStep()) {
    emit Note(path_.isEmpty() && !detached_
                  ? QString("Brak programu źródłowego.")
                  : QString("Źródło różni się od załadowanego programu: naciśnij Ładuj (Ctrl+L), aby ustawić pułapkę."));
    return;
  }
  // The click goes from source line to address to listing line, because breakpoints are toggled on
  // the listing; a comment or blank line fails at one of these steps.
  const auto address = seenProgram_->AddressOf({line, 0});
  const auto listingLine = address ? ListingLineOf(emu_, *address) : std::nullopt;
  if (!listingLine) {
    emit Note(QString("Wiersz %1 nie daje kodu: pułapkę można ustawić tylko na instrukcji.").arg(line));
    return;
  }
  // Tested after the line itself, so a click on a line without code gets that answer even during a
  // run.
  if (!(emu_.IsUiState(UiStopped) || emu_.IsUiState(UiStepping)) || !emu_.ProgramLoaded) {
    emit Note(QString("Pułapki ustawia się, gdy program jest zatrzymany."));
    return;
  }
  ToggleBreakPointOfLine(emu_, *listingLine);
  // Drawn at once, without waiting for the next Follow.
  DrawDebugger();
}

// The user's cursor picks the listing's line too, so that F4 runs to it.
void SourceDock::CursorMoved() {
  if (settingText_ || !InStep()) return;
  const auto address = seenProgram_->AddressOf({editor_->CursorLine(), 0});
  // The listing's selection is left alone while the program runs.
  if (address && (emu_.IsUiState(UiStopped) || emu_.IsUiState(UiStepping))) emu_.SelectListingLine(*address);
}

void SourceDock::ShowSourceOf(std::uint16_t address) {
  if (!InStep()) return;
  if (const auto place = seenProgram_->PlaceOf(address)) {
    // Places count lines from 1, the editor's own calls from 0.
    editor_->ensureLineVisible(place->Line - 1);
    // While the user is working in the editor the cursor is not moved; the line is only brought
    // into sight.
    if (!editor_->hasFocus()) editor_->GoTo(place->Line);
  }
}

}  // namespace i8085::ui
