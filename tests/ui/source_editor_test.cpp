// The source editor beside the panel, as a student uses it: typing, Ładuj with errors shown on
// their lines, breakpoints in the margin, the line of PC, saving the file as it was, the save
// question, and a file changed by another program. The real widget, offscreen.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

#include "asm/writing_help.h"
#include "modal_helpers.h"
#include "window_fixture.h"
#include "ui/find_dialog.h"
#include "ui/main_frame.h"

namespace i8085::ui {
namespace {

class SourceEditorTest : public WindowTest {
 protected:
  // Opens the source on its own, as a drop does: the default machine, and the program loaded.
  void Open(const std::string& path) {
    MessageCloser closer;
    emu.ApplicationPropertiesDropFiles({path});
    QCoreApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (!frame.isActiveWindow()) {
      frame.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, static_cast<Qt::Key>(key),
                    modifiers);
  }
  // Ctrl+L with the editor's focus; the messages it shows are closed and returned.
  QStringList Load() {
    MessageCloser closer;
    editor->setFocus();
    Key(Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    return closer.Texts();
  }
  // A click in the breakpoint margin beside the line (1-based).
  void ClickMargin(int line) {
    const long position = editor->positionFromLineIndex(line - 1, 0);
    const int y = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)) +
                  editor->textHeight(line - 1) / 2;
    const int x = editor->marginWidth(0) + editor->marginWidth(1) / 2;
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QCoreApplication::processEvents();
  }
  int ListingLine(std::uint16_t address) {
    for (std::size_t i = 0; i < emu.Listing.Lines.size(); ++i) {
      if (emu.Listing.Lines.Address(i) == address) return static_cast<int>(i);
    }
    return -1;
  }

  SourceDock& dock = frame.Source();
  SourceEditor* editor = dock.Editor();
};

constexpr const char* kLoop =
    "        org 0\n"       // 1
    "start:  mvi a,3\n"     // 2
    "petla:  dcr a\n"       // 3
    "        jnz petla\n"   // 4
    "        hlt\n";        // 5

TEST_F(SourceEditorTest, AnErrorIsShownOnItsLineAndNothingLoadsUntilItIsMended) {
  Open(Write("p.asm", kLoop));
  ASSERT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(dock.windowTitle(), "Edytor źródła — p.asm");
  EXPECT_EQ(editor->text().toStdString(), kLoop);

  // The student mistypes line 3 and presses Ładuj: the file is saved first, then refused.
  const std::vector<std::string> listing = emu.Listing.Lines;
  editor->setFocus();
  editor->setCursorPosition(2, 8);
  editor->SendScintilla(QsciScintilla::SCI_DELWORDRIGHT);
  QTest::keyClicks(editor, "dcx ");
  EXPECT_EQ(dock.windowTitle(), "Edytor źródła — p.asm*");
  EXPECT_EQ(frame.Action("SourceEditorAction")->text(), "Edytor źródła");
  const QStringList messages = Load();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Błędy w pliku źródłowym p.asm")) << messages[0].toStdString();
  EXPECT_EQ(Read(temp.filePath("p.asm").toStdString()), editor->text().toStdString());
  EXPECT_EQ(dock.windowTitle(), "Edytor źródła — p.asm");
  EXPECT_EQ(editor->ErrorLines(), std::vector<int>{3});
  EXPECT_TRUE(editor->markersAtLine(2) & (1 << SourceEditor::kErrorMarker));
  EXPECT_TRUE(editor->annotation(2).startsWith("wiersz 3: ")) << editor->annotation(2).toStdString();
  EXPECT_EQ(editor->annotation(1), "");
  EXPECT_EQ(emu.Listing.Lines, listing);  // nothing of the wrong text was loaded

  // Mended and loaded again: the marks go, the program runs from the new text.
  editor->setCursorPosition(2, 8);
  editor->SendScintilla(QsciScintilla::SCI_DELWORDRIGHT);
  QTest::keyClicks(editor, "dcr ");
  for (const QString& message : Load()) EXPECT_FALSE(message.startsWith("Błędy")) << message.toStdString();
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_FALSE(editor->HasErrors());
  EXPECT_EQ(editor->annotation(2), "");
}

TEST_F(SourceEditorTest, AMarginBreakpointIsTheListingsAndStopsARunAndF7MovesThePcLine) {
  Open(Write("p.asm", kLoop));
  ASSERT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(editor->PcLine(), 2);  // start: mvi a,3

  editor->setFocus();
  Key(Qt::Key_F7);
  EXPECT_EQ(emu.State.PC, 0x0002);
  EXPECT_EQ(editor->PcLine(), 3);
  // While stepping Ładuj is off: its key does nothing, and is no editing key either (cut line).
  Key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(editor->text().toStdString(), kLoop);

  ClickMargin(4);  // jnz petla, at 0003h
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0003));
  EXPECT_EQ(emu.Listing.Lines.Mark(static_cast<std::size_t>(ListingLine(0x0003))), '*');
  EXPECT_EQ(editor->BreakpointLines(), std::vector<int>{4});

  QString message;
  CloseNextMessage(&message);
  editor->setFocus();
  Key(Qt::Key_F9);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }, 5000));
  EXPECT_EQ(message, "Punkt zatrzymania");
  EXPECT_EQ(emu.State.PC, 0x0003);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->PcLine(), 4);

  // A double-click in the listing clears it: the margin follows.
  emu.ListSelectedByUser(ListId::Listing, ListingLine(0x0003));
  emu.DisAsmListBoxDblClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(editor->BreakpointLines().empty());

  // A line that gives no code refuses, and says so.
  ClickMargin(1);
  EXPECT_TRUE(editor->BreakpointLines().empty());
  EXPECT_TRUE(frame.statusBar()->currentMessage().startsWith("Wiersz 1 nie daje kodu"))
      << frame.statusBar()->currentMessage().toStdString();
}

// A file with a byte-order mark, CR LF and Polish letters keeps all three through an edit and Ctrl+S.
TEST_F(SourceEditorTest, ASaveKeepsTheMarkTheLineEndsAndThePolishLetters) {
  const std::string original = "\xEF\xBB\xBF; zażółć gęślą jaźń\r\n        org 0\r\n        hlt\r\n";
  const std::string path = Write("p.asm", original);
  Open(path);
  EXPECT_EQ(editor->text().toStdString(), "; zażółć gęślą jaźń\n        org 0\n        hlt\n");
  editor->setFocus();
  editor->setCursorPosition(2, 0);
  QTest::keyClicks(editor, "        nop");
  QTest::keyClick(editor, Qt::Key_Return);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(dock.IsEdited());
  EXPECT_EQ(Read(path), "\xEF\xBB\xBF; zażółć gęślą jaźń\r\n        org 0\r\n        nop\r\n        hlt\r\n");
}

TEST_F(SourceEditorTest, AnulujKeepsTheEditAndTheProgramNieGivesTheEditUp) {
  const std::string path = Write("p.asm", kLoop);
  Open(path);
  editor->setFocus();
  editor->setCursorPosition(4, 0);
  QTest::keyClicks(editor, "; koniec");
  QTest::keyClick(editor, Qt::Key_Return);
  const QString edited = editor->text();

  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Zapisać zmiany w p.asm?");
    QStringList captions;
    for (QAbstractButton* button : box->buttons()) captions << button->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Anuluj", "Nie", "Tak"}));
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == "Anuluj") button->click();
    }
  });
  panel.ButtonOf(ButtonId::CloseProject)->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(emu.UiState, UiStopped);  // the project stays open
  EXPECT_EQ(editor->text(), edited);
  EXPECT_TRUE(dock.IsEdited());
  EXPECT_EQ(Read(path), kLoop);

  // Nie gives the edit up, even when the command then changes nothing: no edit is left unsaved
  // that Ładuj would no longer save.
  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == "Nie") button->click();
    }
  });
  EXPECT_TRUE(dock.MayLeave());
  EXPECT_EQ(editor->text().toStdString(), kLoop);
  EXPECT_FALSE(dock.IsEdited());
  EXPECT_EQ(Read(path), kLoop);
}

TEST_F(SourceEditorTest, AFileChangedByAnotherProgramIsOfferedForReload) {
  const std::string path = Write("p.asm", kLoop);
  Open(path);
  const std::string changed = std::string(kLoop) + "; dopisane gdzie indziej\n";
  QString question;
  OnNextModal([&question](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  Write("p.asm", changed);
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor->text().toStdString() == changed; }, 5000));
  EXPECT_EQ(question, "Plik p.asm zmienił się na dysku. Wczytać go ponownie?");
  EXPECT_FALSE(dock.IsEdited());
}

// F4 runs to the line the editor's cursor is on: the cursor picks the listing's line.
TEST_F(SourceEditorTest, F4RunsToTheEditorsCursorLine) {
  Open(Write("p.asm", kLoop));
  editor->setFocus();
  editor->setCursorPosition(4, 10);  // hlt, at 0006h
  QCoreApplication::processEvents();
  EXPECT_EQ(emu.Listing.Selected, ListingLine(0x0006));
  Key(Qt::Key_F4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return emu.State.PC == 0x0006 && !frame.Panel().Driver().Driving(); }, 5000));
  EXPECT_EQ(emu.State.A, 0x00);  // the loop ran out first
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->PcLine(), 5);
}

// Commenting the selected lines and back, and replacing every match as one undo step.
TEST_F(SourceEditorTest, CommentAndReplaceAllAreEachOneEdit) {
  Open(Write("p.asm", kLoop));
  editor->setSelection(1, 0, 3, 0);  // lines 2 and 3
  editor->ToggleComment();
  EXPECT_EQ(editor->text(1).toStdString(), "; start:  mvi a,3\n");
  EXPECT_EQ(editor->text(2).toStdString(), "; petla:  dcr a\n");
  EXPECT_EQ(editor->text(3).toStdString(), "        jnz petla\n");
  editor->setSelection(1, 0, 3, 0);
  editor->ToggleComment();
  EXPECT_EQ(editor->text().toStdString(), kLoop);

  FindDialog find(*editor, &frame);
  find.Open(true);
  find.FindEdit()->setText("petla");
  find.ReplaceEdit()->setText("znowu");
  EXPECT_EQ(find.ReplaceAll(), 2);
  EXPECT_EQ(editor->text().count("znowu"), 2);
  editor->undo();
  EXPECT_EQ(editor->text().toStdString(), kLoop);
}

// Colours, completion, call tips and hover all read the text as the assembler does.
TEST_F(SourceEditorTest, WritingHelpColoursCompletesAndExplains) {
  Open(Write("p.asm", kLoop));
  const auto styleAt = [this](int line, int column) {
    editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    return static_cast<SourceStyle>(
        editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, editor->positionFromLineIndex(line - 1, column)));
  };
  EXPECT_EQ(styleAt(2, 0), SourceStyle::Label);      // start:
  EXPECT_EQ(styleAt(2, 8), SourceStyle::Mnemonic);   // mvi
  EXPECT_EQ(styleAt(2, 12), SourceStyle::Register);  // a
  EXPECT_EQ(styleAt(2, 14), SourceStyle::Number);    // 3
  EXPECT_EQ(styleAt(1, 8), SourceStyle::Directive);  // org

  // Typing "pe" in an operand offers the label; "mv" the mnemonic.
  editor->setFocus();
  editor->setCursorPosition(5, 0);
  QTest::keyClicks(editor, "        jmp pe");
  EXPECT_TRUE(editor->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
  EXPECT_EQ(editor->Labels(), (std::vector<std::string>{"start", "petla"}));
  editor->SendScintilla(QsciScintilla::SCI_AUTOCCOMPLETE);
  EXPECT_TRUE(editor->text(5).startsWith("        jmp petla")) << editor->text(5).toStdString();

  // Hovering: a mnemonic's tip, a number in three bases, a label's address.
  EXPECT_TRUE(editor->HoverTextAt(editor->positionFromLineIndex(3, 9)).startsWith("jnz adres"));
  EXPECT_EQ(editor->HoverTextAt(editor->positionFromLineIndex(1, 14)).toStdString(), "03h = 3 = 00000011b");
  EXPECT_EQ(editor->HoverTextAt(editor->positionFromLineIndex(3, 13)).toStdString(), "petla = 0002h");
}

}  // namespace
}  // namespace i8085::ui
