#include "ui/led_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace i8085::ui {

TLEDButton::TLEDButton(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(false);
  setFocusPolicy(Qt::StrongFocus);
}

void TLEDButton::SetStateOn(bool on) {
  if (stateOn_ == on) return;
  stateOn_ = on;
  update();
}

void TLEDButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  // The lamp: a round LED in the middle, bright red when lit, a dark red when not.
  painter.setRenderHint(QPainter::Antialiasing);
  const int d = std::min(width(), height()) - 10;
  const QRectF lamp((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  QRadialGradient gradient(lamp.center() - QPointF(d / 5.0, d / 5.0), d * 0.7);
  const QColor on = isEnabled() ? QColor(255, 40, 40) : QColor(200, 120, 120);
  const QColor off = isEnabled() ? QColor(90, 0, 0) : QColor(130, 110, 110);
  const QColor base = stateOn_ ? on : off;
  gradient.setColorAt(0.0, base.lighter(stateOn_ ? 160 : 130));
  gradient.setColorAt(1.0, base);
  painter.setPen(QPen(QColor(40, 0, 0), 1));
  painter.setBrush(gradient);
  painter.drawEllipse(lamp);
}

}  // namespace i8085::ui
