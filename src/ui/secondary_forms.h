#pragma once
// The three secondary windows: created once at start-up and shown modally whenever needed, so each
// keeps its state between uses unless its opener sets it.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

#include "app/host.h"

namespace i8085::ui {

// A read-only text with "save to file" and "close" buttons: the call list and the port log.
class TI8085ViewForm : public QDialog {
  Q_OBJECT
 public:
  explicit TI8085ViewForm(QWidget* parent = nullptr);
  QPlainTextEdit* ViewMemo;
  QPushButton* SaveContentButton;
  QPushButton* CloseButton;
  // Called when the save button is clicked (the logic's SaveContentButtonClick).
  std::function<void()> OnSave;
};

class TElementTypeSelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit TElementTypeSelectForm(QWidget* parent = nullptr);
  QGroupBox* ElemTypeRadioGroup;
  QRadioButton* RAMRadioButton;
  QRadioButton* ROMRadioButton;
  QRadioButton* InputPortRadioButton;
  QRadioButton* OutputPortRadioButton;
  QRadioButton* InpOutPortRadioButton;
  QPushButton* SelectButton;
  QPushButton* ExitButton;
  // Copies of the radio buttons' states, taken by the Select button.
  bool InpOutPortSelected = false, RAMSelected = true, ROMSelected = false, InputPortSelected = false,
       OutputPortSelected = false;

  ElementKind SelectedKind() const;

 protected:
  void showEvent(QShowEvent* event) override;
};

class TI8085InterruptConfigForm : public QDialog {
  Q_OBJECT
 public:
  explicit TI8085InterruptConfigForm(QWidget* parent = nullptr);
  QLabel* InfoLabel;
  // In source order: TRAP, RST 1 .. RST 7, RST 5.5, RST 6.5, RST 7.5, RST V.
  std::array<QCheckBox*, kInterruptSourceCount> CheckBoxes{};
  QPushButton* AcceptButton;
  QPushButton* CancalButton;

 protected:
  void showEvent(QShowEvent* event) override;
};

// Whether the desktop's window manager is openbox, which takes the buttons of a title bar from the
// window's type alone; false off X11.
bool WindowManagerIsOpenbox();

// The layout is measured in pixels for a small, narrow sans font: use one, so the captions fit.
void UseLayoutFont();

// A check box with its caption left of the box.
QCheckBox* CaptionLeftCheckBox(const QString& caption, QWidget* parent);

}  // namespace i8085::ui
