#pragma once
// Keeps a modal dialog in sight. A window manager may offer to minimise a dialog, or minimise the
// main window together with its dialogs; a modal dialog that nobody can see would block the whole
// application. While a modal dialog is open, any window of the application that gets minimised is
// shown again at once.

#include <QObject>

namespace i8085::ui {

class ModalMinimiseGuard : public QObject {
  Q_OBJECT
 public:
  // Watches every window of the application for as long as it lives.
  explicit ModalMinimiseGuard(QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace i8085::ui
