#pragma once
// A filled rounded rectangle whose colour the program sets (interrupt enable and the masks).

#include <QColor>
#include <QWidget>

namespace i8085::ui {

class Shape : public QWidget {
  Q_OBJECT
 public:
  explicit Shape(QWidget* parent = nullptr) : QWidget(parent) {}
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_ = Qt::red;
};

}  // namespace i8085::ui
