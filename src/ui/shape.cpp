/*
 * A widget that fills itself with one colour and asks for a repaint only when that colour differs
 * from the last.
 */
#include "ui/shape.h"

#include <QPainter>

namespace i8085::ui {

void Shape::SetColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
}

void Shape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(color_);
  // The half-pixel inset keeps the one-pixel outline wholly inside the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

}  // namespace i8085::ui
