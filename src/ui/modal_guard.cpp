#include "ui/modal_guard.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace i8085::ui {

ModalMinimiseGuard::ModalMinimiseGuard(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool ModalMinimiseGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::WindowStateChange || QApplication::activeModalWidget() == nullptr) return false;
  auto* window = qobject_cast<QWidget*>(watched);
  if (window == nullptr || !window->isWindow() || !window->isMinimized()) return false;
  // Undone once the window system has finished minimising, not from inside its notification.
  QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
    if (!window || !window->isMinimized()) return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->raise();
      modal->activateWindow();
    }
  });
  return false;
}

}  // namespace i8085::ui
