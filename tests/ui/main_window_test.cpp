// The window's wiring: every control exists where the layout puts it, clicks and edits reach their
// handlers, notifications change what the controls show, and the dialogs ask what the logic asks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>

#include "modal_helpers.h"
#include "ui/dialog_look.h"
#include "ui/main_window.h"
#include "ui/open_file_dialog.h"

namespace i8085::ui {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    form.SetSecondaryForms(&view, &elementType, &interruptConfig);
    form.Emu().SetRandomSeed(1);
  }
  template <typename T>
  T* Child(const char* name) {
    T* child = form.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  TI8085EmulForm form;
  TI8085ViewForm view{&form};
  TElementTypeSelectForm elementType{&form};
  TI8085InterruptConfigForm interruptConfig{&form};
};

TEST_F(MainWindowTest, TheWindowIsFixedWithItsCaption) {
  EXPECT_EQ(form.windowTitle(), "Emulator procesora i8085");
  EXPECT_EQ(form.size(), QSize(1040, 450));
  EXPECT_EQ(form.minimumSize(), QSize(1040, 450));
  EXPECT_EQ(form.maximumSize(), QSize(1040, 450));
}

TEST_F(MainWindowTest, EveryControlHasItsCaptionAndPlace) {
  struct Control { const char* name; const char* caption; QRect geometry; };
  const Control controls[] = {
      {"CreateProjectButton", "Nowy proj.", {8, 8, 75, 25}},
      {"OpenProjectButton", "Otwórz proj.", {88, 8, 75, 25}},
      {"OpenHexButton", "Ładuj hex", {169, 8, 96, 25}},
      {"ResetButton", "Reset", {272, 8, 75, 25}},
      {"RunButton", "Uruchom", {352, 8, 75, 25}},
      {"PauseButton", "Zatrzymaj", {432, 8, 75, 25}},
      {"StepButton", "Krok", {512, 8, 75, 25}},
      {"InOutPauseCheckBox", "Pause na In/OUT ", {608, 8, 111, 19}},
      {"InfoButton", "Info", {880, 8, 75, 25}},
      {"ExitButton", "Zakończ", {960, 8, 75, 25}},
      {"SaveProjectButton", "Zapis Proj.", {8, 32, 75, 25}},
      {"CloseProjectButton", "Zamknij Proj.", {88, 32, 75, 25}},
      {"AddObjectButton", "Dodaj El.", {8, 56, 75, 25}},
      {"DeleteObjectButton", "Uruń El.", {88, 56, 75, 25}},
      {"EditObjectButton", "Zmień El.", {8, 80, 75, 25}},
      {"ConfigInterruptButton", "Konf. Przerw.", {88, 80, 75, 25}},
      {"ProjectLabel", "Projekt", {88, 104, 37, 15}},
      {"ProjectListBox", "", {4, 120, 200, 324}},
      {"IntEnLabel", "Int En", {200, 51, 30, 15}},
      {"IntEnShape", "", {238, 51, 26, 12}},
      {"RST55EnLabel", "RST 5.5 mask", {169, 67, 68, 15}},
      {"RST55EnShape", "", {238, 67, 26, 12}},
      {"RST65EnLabel", "RST 6.5 mask", {168, 83, 68, 15}},
      {"RST65EnShape", "", {238, 83, 26, 12}},
      {"RST75EnLabel", "RST 7.5 mask", {169, 99, 68, 15}},
      {"RST75EnShape", "", {238, 99, 26, 12}},
      {"PCLabel", "PC", {268, 51, 15, 15}},
      {"PCEdit", "", {288, 40, 50, 24}},
      {"SPLabel", "SP", {268, 80, 13, 15}},
      {"SPEdit", "", {288, 71, 50, 24}},
      {"ALabel", "A", {296, 112, 8, 15}},
      {"AEdit", "", {312, 104, 26, 24}},
      {"BCLabel", "BC", {210, 145, 15, 15}},
      {"BCEdit", "", {228, 136, 49, 24}},
      {"BEdit", "", {282, 136, 26, 24}},
      {"CEdit", "", {312, 136, 26, 24}},
      {"DELabel", "DE", {210, 177, 14, 15}},
      {"DEEdit", "", {228, 168, 49, 24}},
      {"DEdit", "", {282, 168, 26, 24}},
      {"EEdit", "", {312, 168, 26, 24}},
      {"HLLabel", "HL", {210, 208, 15, 15}},
      {"HLEdit", "", {227, 200, 49, 24}},
      {"HEdit", "", {280, 200, 26, 24}},
      {"LEdit", "", {312, 200, 26, 24}},
      {"CarryFlagCheckBox", "CY", {297, 232, 35, 19}},
      {"ParityFlagCheckBox", "P", {305, 248, 27, 19}},
      {"ZeroFlagCheckBox", "Z", {305, 264, 27, 19}},
      {"SignumFlagCheckBox", "S", {306, 280, 26, 19}},
      {"AuxCarryFlagCheckBox", "AC", {296, 296, 36, 19}},
      {"OverflowFlagCheckBox", "V", {305, 312, 27, 19}},
      {"UIFlagCheckBox", "UI", {301, 328, 31, 19}},
      {"RST55Label", "RST 5.5", {216, 241, 37, 15}},
      {"RST55LEDButton", "", {256, 232, 33, 24}},
      {"RST65Label", "RST 6.5", {216, 264, 37, 15}},
      {"RST65LEDButton", "", {256, 256, 33, 24}},
      {"RST75Label", "RST 7.5", {216, 284, 37, 15}},
      {"RST75LEDButton", "", {256, 280, 33, 24}},
      {"TRAPLabel", "TRAP", {225, 312, 28, 15}},
      {"TRAPLEDButton", "", {256, 312, 33, 24}},
      {"SIDCheckBox", "SI", {214, 336, 29, 19}},
      {"SODCheckBox", "SO", {208, 352, 35, 19}},
      {"RST1Label", "RST1", {248, 365, 25, 15}},
      {"RST2Label", "RST2", {279, 365, 25, 15}},
      {"RST3Label", "RST3", {313, 365, 25, 15}},
      {"RST1LEDButton", "", {243, 381, 33, 24}},
      {"RST2LEDButton", "", {276, 381, 33, 24}},
      {"RST3LEDButton", "", {309, 381, 33, 24}},
      {"RST4LEDButton", "", {210, 405, 33, 24}},
      {"RST5LEDButton", "", {243, 405, 33, 24}},
      {"RST6LEDButton", "", {276, 405, 33, 24}},
      {"RST7LEDButton", "", {309, 405, 33, 24}},
      {"RST4Label", "RST4", {210, 429, 25, 15}},
      {"RST5Label", "RST5", {248, 429, 25, 15}},
      {"RTS6Label", "RTS6", {280, 429, 24, 15}},
      {"RST7Label", "RST7", {313, 429, 25, 15}},
      {"DataMemoryLabel", "Pamięć (dane)", {361, 40, 76, 15}},
      {"DataMemoryListBox", "", {345, 56, 96, 388}},
      {"StackMemoryLabel", "Pamięć (stos)", {457, 40, 71, 15}},
      {"StackMemoryListBox", "", {449, 56, 96, 388}},
      {"ProgramMemoryLabel", "Pamięć (program)", {728, 40, 96, 15}},
      {"DisAsmListBox", "", {553, 56, 480, 388}},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = Child<QWidget>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.geometry);
    QString caption;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
    EXPECT_EQ(caption, QString::fromUtf8(c.caption));
  }
  for (const char* name : {"PCEdit", "SPEdit", "AEdit", "BEdit", "HLEdit"}) {
    const QFont font = Child<QLineEdit>(name)->font();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << name;
  }
  // Check boxes show their caption left of the box.
  EXPECT_EQ(Child<QCheckBox>("CarryFlagCheckBox")->layoutDirection(), Qt::RightToLeft);
  EXPECT_TRUE(Child<QLineEdit>("BCEdit")->isReadOnly());
}

TEST_F(MainWindowTest, ThePopupMenuHasItsSixItemsInOrder) {
  const QStringList expected = {"Skocz do miejsca wskazanego przez PC", "Wyświetl pamięć od adresu",
                                "Usuń wszystki pułapki", "Kolejka wywołań", "Zachowaj plik deasemblacji",
                                "Operacje na portach"};
  QStringList captions;
  for (QAction* action : form.PopupMenu()->actions()) captions << action->text();
  EXPECT_EQ(captions, expected);
}

TEST_F(MainWindowTest, ButtonsFollowTheUiState) {
  // At creation: state 1, only the project buttons and the always-enabled ones.
  EXPECT_EQ(form.Emu().UiState, UiNoProject);
  EXPECT_TRUE(form.ButtonOf(ButtonId::CreateProject)->isEnabled());
  EXPECT_FALSE(form.ButtonOf(ButtonId::Step)->isEnabled());
  EXPECT_TRUE(form.InfoButton->isEnabled());
  EXPECT_TRUE(form.ExitButton->isEnabled());
  form.Emu().SetUiState(UiStepping);
  EXPECT_FALSE(form.ButtonOf(ButtonId::CreateProject)->isEnabled());
  EXPECT_TRUE(form.ButtonOf(ButtonId::Reset)->isEnabled());
  EXPECT_TRUE(form.ButtonOf(ButtonId::Step)->isEnabled());
  EXPECT_FALSE(form.ButtonOf(ButtonId::OpenHex)->isEnabled());
  form.Emu().SetUiState(UiRunning);
  EXPECT_FALSE(form.ButtonOf(ButtonId::Reset)->isEnabled());
  EXPECT_TRUE(form.ButtonOf(ButtonId::Pause)->isEnabled());
}

TEST_F(MainWindowTest, AtStartTheShapesAreRedAndTheLedsDark) {
  for (Shape* shape : {form.IntEnShape, form.RST55EnShape, form.RST65EnShape, form.RST75EnShape}) {
    EXPECT_EQ(shape->Color(), QColor(255, 0, 0));
  }
  for (int s = 0; s < kRequestSourceCount; ++s) EXPECT_FALSE(form.LedOf(static_cast<InterruptSource>(s))->StateOn());
}

TEST_F(MainWindowTest, RegisterNotificationsRefreshTheirEditsAndPairs) {
  auto& emu = form.Emu();
  emu.State.B = 0x12;
  emu.State.C = 0x34;
  form.EditOf(Reg::C)->setText("??");
  form.NotifyRegister(Reg::B);
  EXPECT_EQ(form.EditOf(Reg::B)->text(), "12");
  EXPECT_EQ(form.BCEdit->text(), "1234");
  EXPECT_EQ(form.EditOf(Reg::C)->text(), "??");  // a change of B alone leaves C's edit
  emu.State.PC = 0xBEEF;
  form.NotifyRegister(Reg::PC);
  EXPECT_EQ(form.EditOf(Reg::PC)->text(), "BEEF");
}

TEST_F(MainWindowTest, FlagBoxesShowTheBitsOfFAndSendTheUsersTick) {
  auto& emu = form.Emu();
  emu.State.F = 0x41;  // Z and CY
  emu.State.ExpandFlags();
  form.NotifyFlags();
  EXPECT_TRUE(form.ZeroFlagCheckBox->isChecked());
  EXPECT_TRUE(form.CarryFlagCheckBox->isChecked());
  EXPECT_FALSE(form.SignumFlagCheckBox->isChecked());
  form.UIFlagCheckBox->click();  // the user's edit reaches the machine at once
  const FlagSet flags = emu.State.Flags();
  EXPECT_TRUE(flags.Z && flags.CY && flags.UI);
  EXPECT_FALSE(flags.S || flags.AC || flags.P || flags.V);
  EXPECT_EQ(emu.State.F, 0x61);
}

TEST_F(MainWindowTest, InterruptStateLightsLedsAndColoursShapes) {
  auto& emu = form.Emu();
  form.LedOf(InterruptSource::TRAP)->click();  // the click raises the request; the lamp follows it
  EXPECT_TRUE(emu.State.IntRequest[0]);
  EXPECT_TRUE(form.LedOf(InterruptSource::TRAP)->StateOn());
  emu.State.IntEnabled = true;
  emu.State.RST65Masked = false;
  emu.State.SODLine = true;
  form.NotifyInterruptState();
  EXPECT_EQ(form.IntEnShape->Color(), QColor(0, 255, 0));
  EXPECT_EQ(form.RST65EnShape->Color(), QColor(0, 255, 0));
  EXPECT_EQ(form.RST55EnShape->Color(), QColor(255, 0, 0));
  EXPECT_TRUE(form.SODCheckBox->isChecked());
  emu.State.IntRequest[0] = false;
  form.NotifyInterruptState();
  EXPECT_FALSE(form.LedOf(InterruptSource::TRAP)->StateOn());
  // A disabled request button raises nothing.
  form.LedOf(InterruptSource::RST7)->setEnabled(false);
  QTest::mouseClick(form.LedOf(InterruptSource::RST7), Qt::LeftButton);
  EXPECT_FALSE(emu.State.IntRequest[static_cast<int>(InterruptSource::RST7)]);
}

TEST_F(MainWindowTest, InfoButtonShowsTheMessage) {
  QString text;
  CloseNextMessage(&text);
  QTest::mouseClick(form.InfoButton, Qt::LeftButton);
  EXPECT_TRUE(text.startsWith("Emulator procesora I8085\nWersja: 1.22\n"));
}

TEST_F(MainWindowTest, TheYesNoQuestionHasItsCaptionAndClosingIsNo) {
  QString title;
  OnNextModal([&title](QWidget* w) {
    title = w->windowTitle();
    w->close();
  });
  EXPECT_FALSE(form.Emu().ConfirmDiscardChanges());
  EXPECT_EQ(title, "Czy potwierdzasz operację?");
  OnNextModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(form.Emu().ConfirmOperation("?"));
}

TEST_F(MainWindowTest, TheInputDialogShowsCaptionPromptAndTextAndReturnsTheAnswer) {
  InputShown shown;
  AnswerNextInput("1000h", &shown);
  std::string text = "12";
  EXPECT_TRUE(form.InputQuery("Podpis", "Adres", text));
  EXPECT_EQ(shown.Caption, "Podpis");
  EXPECT_EQ(shown.Prompt, "Adres");
  EXPECT_EQ(shown.Preset, "12");
  EXPECT_EQ(text, "1000h");
  OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(form.InputQuery("", "Adres", text));
  EXPECT_EQ(text, "1000h");
}

TEST_F(MainWindowTest, TheElementKindDialogRemembersTheLastChoice) {
  EXPECT_TRUE(elementType.RAMRadioButton->isChecked());
  OnNextModal([this](QWidget*) {
    elementType.OutputPortRadioButton->setChecked(true);
    elementType.SelectButton->click();
  });
  EXPECT_EQ(form.AskElementKind(), ElementKind::OutputPort);
  OnNextModal([this](QWidget*) {
    EXPECT_TRUE(elementType.OutputPortRadioButton->isChecked());
    elementType.ExitButton->click();
  });
  EXPECT_EQ(form.AskElementKind(), std::nullopt);
  EXPECT_EQ(elementType.windowTitle(), "Określ typ elementu");
  EXPECT_EQ(elementType.height(), 200);
}

// Both dialogs are answered by their own buttons: a title bar with no buttons asked for (openbox
// draws none on a toolbar), the caption whole, Enter for OK, and the keyboard at the first box at
// every opening, so that the same keys tick the same source each time.
TEST_F(MainWindowTest, TheTwoDialogsShowTheirCaptionsTakeEnterAndStartAtTheFirstBox) {
  for (QDialog* dialog : std::initializer_list<QDialog*>{&elementType, &interruptConfig}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    EXPECT_GE(dialog->width(), CaptionWidth(dialog->windowTitle(), 1));
    // The toolbar type only under openbox: other window managers honour the window flags.
    const QVariant type = dialog->windowHandle() ? dialog->windowHandle()->property("_q_xcb_wm_window_type") : QVariant();
    EXPECT_EQ(type.isValid() && type.toInt() == 0x08, WindowManagerIsOpenbox());
  }
  // The controls keep their places relative to each other when the dialog is widened.
  EXPECT_EQ(interruptConfig.AcceptButton->x() - interruptConfig.CheckBoxes[0]->x(), 176 - 54);
  EXPECT_EQ(elementType.ExitButton->x() - elementType.SelectButton->x(), 112 - 16);

  auto press = [](QWidget* dialog, std::initializer_list<Qt::Key> keys) {
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    for (Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key);
  };
  std::vector<QWidget*> startedAt;
  std::vector<std::vector<int>> ticked;
  for (int opening = 0; opening < 2; ++opening) {
    std::array<bool, kInterruptSourceCount> available{};
    OnNextModal([&](QWidget* w) {
      startedAt.push_back(w->focusWidget());
      press(w, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return});
    });
    EXPECT_TRUE(form.AskInterruptConfig(available));
    ticked.emplace_back();
    for (int i = 0; i < kInterruptSourceCount; ++i) {
      if (available[static_cast<std::size_t>(i)]) ticked.back().push_back(i);
    }
  }
  EXPECT_EQ(startedAt, (std::vector<QWidget*>{interruptConfig.CheckBoxes[0], interruptConfig.CheckBoxes[0]}));
  EXPECT_EQ(ticked, (std::vector<std::vector<int>>{{2}, {2}}));  // RST 2 both times

  // The element kind dialog starts at the chosen kind, and Enter chooses it.
  elementType.ROMRadioButton->setChecked(true);
  startedAt.clear();
  for (int opening = 0; opening < 2; ++opening) {
    OnNextModal([&](QWidget* w) {
      startedAt.push_back(w->focusWidget());
      press(w, {Qt::Key_Tab, Qt::Key_Tab});
      elementType.close();
    });
    form.AskElementKind();
  }
  EXPECT_EQ(startedAt, (std::vector<QWidget*>{elementType.ROMRadioButton, elementType.ROMRadioButton}));
  OnNextModal([&](QWidget* w) { press(w, {Qt::Key_Return}); });
  EXPECT_EQ(form.AskElementKind(), ElementKind::Rom);
}

TEST_F(MainWindowTest, TheInterruptDialogIsTickedFromAndReadBackIntoTheProject) {
  std::array<bool, kInterruptSourceCount> available{};
  available[0] = true;  // TRAP
  OnNextModal([this](QWidget*) {
    EXPECT_TRUE(interruptConfig.CheckBoxes[0]->isChecked());
    EXPECT_FALSE(interruptConfig.CheckBoxes[11]->isChecked());
    EXPECT_EQ(interruptConfig.CheckBoxes[11]->text(), "RST V");
    interruptConfig.CheckBoxes[11]->setChecked(true);
    interruptConfig.AcceptButton->click();
  });
  EXPECT_TRUE(form.AskInterruptConfig(available));
  EXPECT_TRUE(available[11]);
  OnNextModal([this](QWidget*) {
    interruptConfig.CheckBoxes[0]->setChecked(false);
    interruptConfig.CancalButton->click();
  });
  EXPECT_FALSE(form.AskInterruptConfig(available));
  EXPECT_TRUE(available[0]);
}

TEST_F(MainWindowTest, TheTextViewShowsTheLinesAndEmptiesAfterwards) {
  QString shown;
  OnNextModal([this, &shown](QWidget*) {
    shown = view.ViewMemo->toPlainText();
    view.CloseButton->click();
  });
  form.ShowTextView({"Lista wywołań", "", "1. Z adresu 0100"});
  EXPECT_EQ(shown, "Lista wywołań\n\n1. Z adresu 0100");
  EXPECT_TRUE(view.ViewMemo->toPlainText().isEmpty());
  EXPECT_EQ(view.windowTitle(), "View");
}

// Qt's own Polish translation is loaded as the program loads it, so standard buttons read Polish.
// The open dialog offers every kind it opens together first, and shows sizes and dates in Polish
// whatever the system's locale.
TEST_F(MainWindowTest, TheOpenDialogOffersEveryKindAtOnceAndSpeaksPolish) {
  QStringList filters;
  bool polishDetails = false;
  OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    polishDetails = qobject_cast<PolishFileDetails*>(dialog->proxyModel()) != nullptr;
    dialog->reject();
  });
  form.Emu().OpenProjectButtonClick();
  EXPECT_EQ(filters, (QStringList{"Wszystkie obsługiwane (*.mem *.asm *.a85 *.s *.hex)", "Projekt (*.mem)",
                                  "Źródło (*.asm *.a85 *.s)", "Program (*.hex)", "Wszystkie pliki (*)"}));
  EXPECT_TRUE(polishDetails);
  EXPECT_EQ(form.Emu().UiState, UiNoProject);

  QTemporaryDir dir;
  std::ofstream(dir.filePath("p.MEM").toStdString()) << std::string(512, 'x');
  QFileSystemModel files;
  PolishFileDetails details;
  details.setSourceModel(&files);
  const QModelIndex folder = files.setRootPath(dir.path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return files.rowCount(folder) == 1; }, 5000));
  const QModelIndex file = details.mapFromSource(files.index(0, 0, folder));
  const QString size = details.index(file.row(), 1, file.parent()).data().toString();
  EXPECT_EQ(size, QLocale(QLocale::Polish).formattedDataSize(512));
  EXPECT_FALSE(size.contains("byte")) << size.toStdString();
  const QString date = details.index(file.row(), 3, file.parent()).data().toString();
  EXPECT_EQ(date, QLocale(QLocale::Polish).toString(QFileInfo(dir.filePath("p.MEM")).lastModified(), QLocale::ShortFormat));
  EXPECT_EQ(details.index(file.row(), 0, file.parent()).data().toString(), "p.MEM");
}

TEST_F(MainWindowTest, TheStandardButtonsSpeakPolish) {
  QStringList yesNo;
  OnNextModal([&yesNo](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    yesNo << box->button(QMessageBox::Yes)->text().remove('&') << box->button(QMessageBox::No)->text().remove('&');
    box->reject();
  });
  form.Emu().ConfirmOperation("?");
  EXPECT_EQ(yesNo, (QStringList{"Tak", "Nie"}));

  QStringList okCancel;
  OnNextModal([&okCancel](QWidget* w) {
    auto* buttons = w->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    okCancel << buttons->button(QDialogButtonBox::Ok)->text().remove('&')
             << buttons->button(QDialogButtonBox::Cancel)->text().remove('&');
    qobject_cast<QDialog*>(w)->reject();
  });
  std::string text;
  form.InputQuery("Podpis", "Adres", text);
  EXPECT_EQ(okCancel, (QStringList{"OK", "Anuluj"}));
}

// Each kind of standard dialog the logic opens, with the texts it is given.
struct DialogCase {
  const char* name;
  std::function<void(TI8085EmulForm&, const std::string& caption, const std::string& text)> open;
};

const DialogCase kDialogs[] = {
    {"message box", [](TI8085EmulForm& f, const std::string&, const std::string& text) { f.ShowMessage(text); }},
    // About a file: captioned with the file's path.
    {"file message box",
     [](TI8085EmulForm& f, const std::string& path, const std::string& text) { f.ShowFileMessage(path, text); }},
    {"Yes/No box",
     [](TI8085EmulForm& f, const std::string& caption, const std::string& text) { f.AskYesNo(caption, text); }},
    {"input dialog",
     [](TI8085EmulForm& f, const std::string& caption, const std::string& text) {
       std::string value = text;
       f.InputQuery(caption, text, value);
     }},
};

// A typed value or a file name is shown as typed: "<b>12</b>" is neither bold nor stripped.
TEST_F(MainWindowTest, EveryDialogTextIsShownLiterally) {
  const QString typed = "Błędna postać liczby: <b>12</b>";
  for (const auto& dialog : kDialogs) {
    SCOPED_TRACE(dialog.name);
    QStringList formats;
    OnNextModal([&](QWidget* w) {
      for (QLabel* label : w->findChildren<QLabel*>()) {
        if (label->text() == typed) formats << (label->textFormat() == Qt::PlainText ? "plain" : "rich or auto");
      }
      if (auto* input = qobject_cast<QInputDialog*>(w)) {
        EXPECT_EQ(input->textValue(), typed);
      }
      qobject_cast<QDialog*>(w)->reject();
    });
    dialog.open(form, "Podpis", typed.toStdString());
    EXPECT_EQ(formats, QStringList{"plain"});
  }
}

// The window manager cuts a caption that is wider than its window, and the input dialog's caption
// is the only place that names the port being read.
TEST_F(MainWindowTest, EveryDialogIsWideEnoughForItsCaption) {
  const char* captions[] = {"Wczytanie danych z portu: 00h", "Składowanie zawartości do pliku tekstowego",
                            "Czy potwierdzasz operację?", "Dodanie elementu pamięci RAM"};
  for (const auto& dialog : kDialogs) {
    for (const char* caption : captions) {
      SCOPED_TRACE(std::string(dialog.name) + ": " + caption);
      int width = 0;
      QString title;
      OnNextModal([&](QWidget* w) {
        width = w->width();
        title = w->windowTitle();
        qobject_cast<QDialog*>(w)->reject();
      });
      dialog.open(form, caption, "Wartość");
      // A plain message box is captioned with the program's name.
      const QString expected = dialog.name == std::string("message box") ? form.windowTitle() : QString(caption);
      EXPECT_EQ(title, expected);
      EXPECT_GE(width, CaptionWidth(expected));
      // Room for at least the caption in a bold 12-pixel font and three title-bar buttons.
      QFont bold = QApplication::font();
      bold.setBold(true);
      bold.setPixelSize(12);
      EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(expected) + 3 * 16);
    }
  }
}

// Qt replaces an empty caption by the program's name; the "Adres" question has none.
TEST_F(MainWindowTest, AnEmptyCaptionShowsNothing) {
  QString title;
  OnNextModal([&title](QWidget* w) {
    title = w->windowTitle();
    qobject_cast<QDialog*>(w)->reject();
  });
  std::string text;
  form.InputQuery("", "Adres", text);
  ASSERT_FALSE(title.isEmpty());
  for (QChar c : title) EXPECT_EQ(c.category(), QChar::Other_Format) << int{c.unicode()};  // zero width, unseen
}

// The two dialogs ask for a title bar without buttons; where a window manager draws a minimise
// button anyway, neither it nor minimising the main window may leave a modal dialog out of sight.
TEST_F(MainWindowTest, MinimisingWhileADialogIsModalShowsEverythingAgain) {
  for (QDialog* dialog : std::initializer_list<QDialog*>{&elementType, &interruptConfig}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
                                  Qt::WindowContextHelpButtonHint}) {
      EXPECT_FALSE(flags.testFlag(button)) << button;
    }
  }
  form.show();
  for (bool minimiseTheDialog : {true, false}) {
    SCOPED_TRACE(minimiseTheDialog ? "the dialog minimised" : "the main window minimised");
    bool dialogShown = false;
    bool mainShown = false;
    OnNextModal([&](QWidget* w) {
      (minimiseTheDialog ? w : static_cast<QWidget*>(&form))->setWindowState(Qt::WindowMinimized);
      QTest::qWait(50);
      dialogShown = !w->isMinimized() && w->isVisible();
      mainShown = !form.isMinimized();
      elementType.ExitButton->click();
    });
    form.AskElementKind();
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(mainShown);
  }
  // Without a modal dialog the window minimises as usual.
  form.setWindowState(Qt::WindowMinimized);
  QTest::qWait(50);
  EXPECT_TRUE(form.isMinimized());
  form.setWindowState(Qt::WindowNoState);
}

// An enabled request button that is not lit must not look like a disabled one.
TEST_F(MainWindowTest, TheLampShowsPlainlyWhetherTheButtonIsEnabled) {
  TLEDButton* led = form.LedOf(InterruptSource::RST1);
  auto lampCentre = [led] { return led->grab().toImage().pixelColor(led->width() / 2, led->height() / 2); };
  led->setEnabled(true);
  const QColor enabledUnlit = lampCentre();
  led->SetStateOn(true);
  const QColor enabledLit = lampCentre();
  led->SetStateOn(false);
  led->setEnabled(false);
  const QColor disabled = lampCentre();
  // Enabled: red, dark when unlit and bright when lit. Disabled: grey, no red at all.
  EXPECT_GT(enabledUnlit.red() - enabledUnlit.green(), 80);
  EXPECT_GT(enabledLit.red(), enabledUnlit.red() + 60);
  EXPECT_LE(std::abs(disabled.red() - disabled.green()), 8);
  EXPECT_LE(std::abs(disabled.green() - disabled.blue()), 8);
}

TEST_F(MainWindowTest, EachRequestButtonRaisesItsOwnSource) {
  auto& emu = form.Emu();
  for (int s = 0; s < kRequestSourceCount; ++s) {
    SCOPED_TRACE(s);
    emu.State.IntRequest = {};
    QTest::mouseClick(form.LedOf(static_cast<InterruptSource>(s)), Qt::LeftButton);
    for (int t = 0; t < kRequestSourceCount; ++t) EXPECT_EQ(emu.State.IntRequest[static_cast<std::size_t>(t)], s == t) << t;
  }
}

// Only SIM sets SO: a click on the box, delivered as the window system delivers it, changes nothing.
TEST_F(MainWindowTest, TheSoBoxCannotBeTickedByTheUser) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QPoint box = form.SODCheckBox->geometry().center() + QPoint(form.SODCheckBox->width() / 2 - 6, 0);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    form.Emu().State.SODLine = shown;
    form.NotifyInterruptState();
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, box);
    EXPECT_EQ(form.SODCheckBox->isChecked(), shown);
    EXPECT_EQ(form.Emu().State.SODLine, shown);
  }
}

// A real project on disk: load it through the buttons and work with the listing and edits.
class LoadedWindowTest : public MainWindowTest {
 protected:
  LoadedWindowTest() {
    dir = std::filesystem::temp_directory_path() / ("i8085-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "p.hex") << ":03000000C30001\r\n:070100003E05D310C30001D6\r\n:00000001FF\r\n";
    std::ofstream(dir / "p.MEM") << "HEX:" << (dir / "p.hex").string()
                                 << "\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nOUT:10:10\r\nEND\r\n";
    // in 00h; inr b six times; hlt
    std::ofstream(dir / "in.hex") << ":09000000DB00040404040404768E\r\n:00000001FF\r\n";
    std::ofstream(dir / "in.MEM") << "HEX:" << (dir / "in.hex").string()
                                  << "\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIN:00:00\r\nEND\r\n";
  }
  ~LoadedWindowTest() override { std::filesystem::remove_all(dir); }

  // Drops the file onto the window; it is read once the drop has been delivered.
  void SendDrop(const std::string& name) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / name).string()))});
    form.show();
    QDragEnterEvent enter(QPoint(500, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(500, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_TRUE(drop.isAccepted());
  }
  void DropProject(const std::string& name = "p.MEM") {
    SendDrop(name);
    QCoreApplication::processEvents();
  }
  // Clicks a line of a list as the user would, with the modifiers.
  void ClickLine(ListId list, int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
    QListView* view = form.List(list);
    const QPoint at = row < view->model()->rowCount() ? view->visualRect(view->model()->index(row, 0)).center()
                                                      : QPoint(20, view->viewport()->height() - 5);
    QTest::mouseClick(view->viewport(), button, modifiers, at);
  }

  std::filesystem::path dir;
};

TEST_F(LoadedWindowTest, ADroppedProjectOpensAndLoads) {
  DropProject();
  EXPECT_EQ(form.Emu().UiState, UiProjectOpen);
  EXPECT_EQ(form.List(ListId::Project)->model()->rowCount(), 5);
  form.ButtonOf(ButtonId::OpenHex)->click();
  EXPECT_EQ(form.Emu().UiState, UiStopped);
  QListView* listing = form.List(ListId::Listing);
  ASSERT_EQ(listing->model()->rowCount(), 4);
  EXPECT_EQ(listing->model()->index(0, 0).data().toString(), "0000  C30001 L0000: jmp L0100");
  EXPECT_EQ(listing->model()->index(1, 0).data().toString(), "0100  3E05   L0100: mvi a,005h   ; 005");
  EXPECT_EQ(listing->currentIndex().row(), 0);  // the reset selects the line of 0000h
  EXPECT_EQ(form.EditOf(Reg::PC)->text(), "0000");
}

TEST_F(LoadedWindowTest, StepEditAndBreakpointThroughTheControls) {
  DropProject();
  form.ButtonOf(ButtonId::OpenHex)->click();
  auto& emu = form.Emu();
  QString message;
  // Set PC through its edit straight onto the program.
  QLineEdit* pc = form.EditOf(Reg::PC);
  pc->setText("100");
  emit pc->editingFinished();
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_EQ(pc->text(), "0100");
  EXPECT_EQ(form.List(ListId::Listing)->currentIndex().row(), 1);

  form.ButtonOf(ButtonId::Step)->click();
  EXPECT_EQ(emu.State.A, 0x05);
  EXPECT_EQ(form.EditOf(Reg::A)->text(), "05");
  EXPECT_EQ(form.List(ListId::Listing)->currentIndex().row(), 2);

  // Double click on the line of 0100h sets its breakpoint and marks the line.
  QListView* listing = form.List(ListId::Listing);
  emit listing->doubleClicked(listing->model()->index(1, 0));
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0100));
  EXPECT_EQ(listing->model()->index(1, 0).data().toString().at(5), '*');

  // A wrong register text brings the number message and the old value back.
  CloseNextMessage(&message);
  QLineEdit* a = form.EditOf(Reg::A);
  a->setText("12h");
  emit a->editingFinished();
  EXPECT_EQ(message, "Błędna postać liczby: 12h");
  EXPECT_EQ(a->text(), "05");

  // Run: edits read-only, timer on; an OUT with the pause box ticked shows its message.
  form.ButtonOf(ButtonId::Run)->click();
  EXPECT_TRUE(form.Timer()->isActive());
  EXPECT_TRUE(a->isReadOnly());
  form.InOutPauseCheckBox->setChecked(true);
  message.clear();
  CloseNextMessage(&message);
  EXPECT_TRUE(QTest::qWaitFor([&message] { return !message.isEmpty(); }, 3000));  // the real 100 ms tick
  EXPECT_EQ(message, "Zapis do portu 10 bajtu 05");
  form.ButtonOf(ButtonId::Pause)->click();
  EXPECT_FALSE(form.Timer()->isActive());
  EXPECT_FALSE(a->isReadOnly());
}

TEST_F(LoadedWindowTest, ClosingWithUnsavedChangesIsRefused) {
  form.Emu().ProjectChanged = true;
  QString message;
  CloseNextMessage(&message);
  EXPECT_FALSE(form.close());
  EXPECT_EQ(message, "Zmiany w projekcie nie zostały zapisane.");
  form.Emu().ProjectChanged = false;
  EXPECT_TRUE(form.close());
}

// What the project list shows selected is what "Uruń El." removes; with nothing shown selected it
// removes nothing.
TEST_F(LoadedWindowTest, TheProjectListsSelectionIsTheOneItShows) {
  DropProject();
  auto& emu = form.Emu();
  ASSERT_EQ(emu.ProjectList.Lines[1], "ROM.1: od 0000 do 7FFF");
  QListView* list = form.List(ListId::Project);
  struct Case {
    const char* name;
    std::function<void()> clear;
  };
  const Case cases[] = {
      {"Ctrl+click on the selected line", [&] { ClickLine(ListId::Project, 1, Qt::ControlModifier); }},
      {"a click below the lines", [&] { ClickLine(ListId::Project, 99); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClickLine(ListId::Project, 1);
    ASSERT_EQ(emu.ProjectList.Selected, 1);
    c.clear();
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(emu.ProjectList.Selected, -1);
    QString message;
    CloseNextMessage(&message);
    form.ButtonOf(ButtonId::DeleteObject)->click();
    EXPECT_EQ(message, "Nie wybrano elementu do usunięcia");
    EXPECT_EQ(emu.Project.RomCount, 1);
  }
}

// The listing keeps showing where PC is while its menu is used; the menu's own two commands act
// on the line that was right-clicked.
TEST_F(LoadedWindowTest, TheListingsMenuActsOnTheLineClickedWithoutMovingTheSelection) {
  DropProject();
  form.ButtonOf(ButtonId::OpenHex)->click();
  auto& emu = form.Emu();
  QListView* listing = form.List(ListId::Listing);
  QMenu* menu = form.ListingMenu();
  ASSERT_EQ(emu.Listing.Selected, 0);
  ASSERT_EQ(listing->model()->index(2, 0).data().toString().left(4), "0102");
  auto openOnLine = [&](int row) {
    const QPoint at = listing->visualRect(listing->model()->index(row, 0)).center();
    QTest::mousePress(listing->viewport(), Qt::RightButton, {}, at);
    QTest::mouseMove(listing->viewport(), at + QPoint(0, 20));
    QTest::mouseRelease(listing->viewport(), Qt::RightButton, {}, at + QPoint(0, 20));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, listing->viewport()->mapToGlobal(at));
    QApplication::sendEvent(listing->viewport(), &menuEvent);
    EXPECT_TRUE(menu->isVisible());
  };
  auto selectionStays = [&] {
    EXPECT_EQ(emu.Listing.Selected, 0);
    EXPECT_EQ(listing->currentIndex().row(), 0);
    ASSERT_EQ(listing->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(listing->selectionModel()->selectedIndexes().front().row(), 0);
  };

  openOnLine(2);
  QStringList captions;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) captions << action->text();
  }
  QStringList popup;
  for (QAction* action : form.PopupMenu()->actions()) popup << action->text();
  EXPECT_EQ(captions, QStringList({"Przełącz punkt zatrzymania", "Uruchom do kursora"}) + popup);
  ASSERT_TRUE(menu->actions().at(0)->isEnabled());
  menu->actions().at(0)->trigger();
  menu->close();
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0102));
  EXPECT_EQ(listing->model()->index(2, 0).data().toString().mid(5, 1), "*");
  selectionStays();

  openOnLine(2);
  menu->actions().at(0)->trigger();
  menu->close();
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0102));
  EXPECT_EQ(listing->model()->index(2, 0).data().toString().mid(5, 1), " ");
  selectionStays();

  openOnLine(2);
  ASSERT_TRUE(menu->actions().at(1)->isEnabled());
  menu->actions().at(1)->trigger();
  menu->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Driver().Driving(); }, 5000));
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_EQ(emu.State.A, 0x05);
  EXPECT_EQ(emu.UiState, UiStepping);
  EXPECT_EQ(emu.Listing.Selected, 2);  // the line of PC, as after every step

  // Each acts where its command does: while the machine runs freely a breakpoint cannot be
  // toggled, and run to cursor takes the run over, as F4 does.
  form.ButtonOf(ButtonId::Run)->click();
  openOnLine(3);
  EXPECT_FALSE(menu->actions().at(0)->isEnabled());
  EXPECT_TRUE(menu->actions().at(1)->isEnabled());
  menu->close();
  form.ButtonOf(ButtonId::Pause)->click();
  // Below the last line they act on the selected line.
  const QPoint below(20, listing->viewport()->height() - 5);
  ASSERT_FALSE(listing->indexAt(below).isValid());
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, below, listing->viewport()->mapToGlobal(below));
  QApplication::sendEvent(listing->viewport(), &menuEvent);
  ASSERT_TRUE(menu->actions().at(0)->isEnabled());
  menu->actions().at(0)->trigger();
  menu->close();
  EXPECT_TRUE(emu.Breakpoints.Contains(*emu.Listing.Lines.Address(static_cast<std::size_t>(emu.Listing.Selected))));
}

// The drop is accepted at once; a message box shown by the read comes only after the drop event.
TEST_F(LoadedWindowTest, ADroppedFileIsReadAfterTheDropWasAccepted) {
  bool messageShown = false;
  OnNextModal([&messageShown](QWidget* w) {
    messageShown = true;
    qobject_cast<QDialog*>(w)->accept();
  });
  SendDrop("missing.MEM");
  EXPECT_FALSE(messageShown);
  EXPECT_TRUE(QTest::qWaitFor([&messageShown] { return messageShown; }, 3000));
  EXPECT_EQ(form.Emu().UiState, UiNoProject);
}

// Krok pressed while free running, on an IN, with the real 100 ms timer: the IN dialog stays open
// for 300 ms, three ticks' worth, and still exactly one step runs.
TEST_F(LoadedWindowTest, StepWhileRunningRunsOneStepWhateverTheDialogWaitsFor) {
  DropProject("in.MEM");
  form.ButtonOf(ButtonId::OpenHex)->click();
  auto& emu = form.Emu();
  int inDialogs = 0;
  QStringList messages;
  // Answers whatever modal dialog is open every 300 ms: the IN dialog, and the HLT message at the end.
  QTimer answerer;
  answerer.setInterval(300);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      ++inDialogs;
      input->setTextValue("41h");
      input->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->text();
      box->accept();
    }
  });
  answerer.start();

  form.ButtonOf(ButtonId::Run)->click();
  form.ButtonOf(ButtonId::Step)->click();  // returns once the IN dialog has been answered

  EXPECT_EQ(inDialogs, 1);
  EXPECT_EQ(emu.State.PC, 0x0002);
  EXPECT_EQ(emu.State.A, 0x41);
  EXPECT_EQ(emu.State.B, 0x00);
  EXPECT_EQ(emu.PortLog.Text(0x00), "I:41[A] ");
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(emu.UiState, UiStepping);
  EXPECT_TRUE(form.Timer()->isActive());  // free running goes on

  // It runs the six increments and stops at HLT.
  EXPECT_TRUE(QTest::qWaitFor([&emu] { return !emu.Running; }, 5000));
  EXPECT_EQ(emu.State.B, 0x06);
  EXPECT_EQ(emu.State.PC, 0x0008);
  EXPECT_EQ(messages, QStringList{"Wykonanie instrukcji HLT"});
  EXPECT_EQ(inDialogs, 1);
}

}  // namespace
}  // namespace i8085::ui
