#pragma once
// Answering the modal dialogs a test's action opens, from inside their event loops.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace i8085::ui {

// Runs `action` on the next modal dialog as soon as it is shown, from inside its event loop.
inline void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    }
  });
  timer->start();
}

// Reads a message box's text, then closes it with its default button.
inline void CloseNextMessage(QString* text, QString* title = nullptr) {
  OnNextModal([text, title](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    *text = box->text();
    if (title) *title = box->windowTitle();
    box->accept();
  });
}

// What an input dialog showed.
struct InputShown {
  QString Caption, Prompt, Preset;
};

// Answers the next input dialog with the reply and OK, keeping what it showed.
inline void AnswerNextInput(const QString& reply, InputShown* shown = nullptr) {
  OnNextModal([reply, shown](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    if (shown) *shown = {dialog->windowTitle(), dialog->labelText(), dialog->textValue()};
    dialog->setTextValue(reply);
    dialog->accept();
  });
}

// Closes every message box that opens until it goes, keeping their texts: opening a source on the
// default machine warns about the interrupt vectors it leaves empty.
class MessageCloser {
 public:
  MessageCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts_ << box->text();
        box->accept();
      }
    });
    timer_.start();
  }
  const QStringList& Texts() const { return texts_; }

 private:
  QTimer timer_;
  QStringList texts_;
};

}  // namespace i8085::ui
