#pragma once
// The main window: the whole working surface. It builds the controls of its layout table, connects
// each control to the emulator's handler of the same name, and shows what the host notifications
// report. It keeps no state of its own beyond what its controls display.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <map>

#include "app/emulator.h"
#include "app/host.h"
#include "ui/led_button.h"
#include "ui/secondary_forms.h"
#include "ui/shape.h"
#include "ui/text_list_model.h"

namespace i8085::ui {

class TI8085EmulForm : public QWidget, public Host {
  Q_OBJECT
 public:
  explicit TI8085EmulForm(QWidget* parent = nullptr);

  // The secondary windows are created after the main window, as the application starts them.
  void SetSecondaryForms(TI8085ViewForm* view, TElementTypeSelectForm* elementType,
                         TI8085InterruptConfigForm* interruptConfig);

  Emulator& Emu() { return emu_; }
  QListView* List(ListId list) const { return lists_[static_cast<std::size_t>(list)]; }
  QPushButton* ButtonOf(ButtonId button) const { return buttons_.at(button); }
  TLEDButton* LedOf(InterruptSource source) const { return leds_[static_cast<std::size_t>(source)]; }
  QLineEdit* EditOf(Reg reg) const { return edits_[static_cast<std::size_t>(reg)]; }
  QMenu* PopupMenu() const { return ExtraPopupMenu; }
  QTimer* Timer() const { return GeneralTimer; }

  // ---- Host
  void NotifyRegister(Reg reg) override;
  void NotifyFlags() override;
  void NotifyInterruptState() override;
  void ListReset(ListId list) override;
  void ListLineChanged(ListId list, int index) override;
  void ListSelectionChanged(ListId list) override;
  void SetButtonEnabled(ButtonId button, bool enabled) override;
  void SetRegisterEditsReadOnly(bool readOnly) override;
  void SetRequestButtonEnabled(InterruptSource source, bool enabled) override;
  void SetTimerEnabled(bool enabled) override;
  void Terminate() override;
  FlagSet FetchFlagEdits() override;
  bool InOutPauseChecked() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& question) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) override;
  std::optional<ElementKind> AskElementKind() override;
  bool AskInterruptConfig(std::array<bool, kInterruptSourceCount>& available) override;
  std::optional<std::string> AskOpenFileName(const std::vector<std::string>& filters) override;
  void ShowTextView(const std::vector<std::string>& lines) override;

  // Controls by their names.
  QCheckBox* InOutPauseCheckBox;
  QCheckBox* CarryFlagCheckBox;
  QCheckBox* ParityFlagCheckBox;
  QCheckBox* ZeroFlagCheckBox;
  QCheckBox* SignumFlagCheckBox;
  QCheckBox* AuxCarryFlagCheckBox;
  QCheckBox* OverflowFlagCheckBox;
  QCheckBox* UIFlagCheckBox;
  QCheckBox* SIDCheckBox;
  QCheckBox* SODCheckBox;
  Shape* IntEnShape;
  Shape* RST55EnShape;
  Shape* RST65EnShape;
  Shape* RST75EnShape;
  QLineEdit* BCEdit;
  QLineEdit* DEEdit;
  QLineEdit* HLEdit;
  QPushButton* InfoButton;
  QPushButton* ExitButton;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QListView* MakeList(ListId list, const char* name, QRect geometry, const QFont& font, const QColor& color);
  void ApplySelection(ListId list);
  QString Text(const std::string& s) const { return QString::fromStdString(s); }

  Emulator emu_;
  std::array<QListView*, 4> lists_{};
  std::array<TextListModel*, 4> models_{};
  std::map<ButtonId, QPushButton*> buttons_;
  std::array<TLEDButton*, kRequestSourceCount> leds_{};
  std::array<QLineEdit*, 9> edits_{};  // by Reg
  QMenu* ExtraPopupMenu = nullptr;
  QTimer* GeneralTimer = nullptr;
  TI8085ViewForm* viewForm_ = nullptr;
  TElementTypeSelectForm* elementTypeForm_ = nullptr;
  TI8085InterruptConfigForm* interruptConfigForm_ = nullptr;
  bool syncingSelection_ = false;
  bool terminating_ = false;
};

}  // namespace i8085::ui
