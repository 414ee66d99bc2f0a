#pragma once
// A push button with a round lamp: lit red while its interrupt request is latched. A click never
// toggles the lamp by itself; only the program sets it.

#include <QAbstractButton>

namespace i8085::ui {

class TLEDButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TLEDButton(QWidget* parent = nullptr);

  bool StateOn() const { return stateOn_; }
  void SetStateOn(bool on);

  QSize sizeHint() const override { return {33, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool stateOn_ = false;
};

}  // namespace i8085::ui
