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

  // The lamp: a round LED in the middle. Enabled, it is bright red when lit and a deep red when not;
  // disabled, it is grey without any red, so that a source the project lacks never looks like one
  // that is merely quiet.
  painter.setRenderHint(QPainter::Antialiasing);
  const int d = std::min(width(), height()) - 10;
  const QRectF lamp((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  QRadialGradient gradient(lamp.center() - QPointF(d / 5.0, d / 5.0), d * 0.7);
  QColor base;
  QColor rim;
  if (isEnabled()) {
    base = stateOn_ ? QColor(255, 40, 40) : QColor(110, 0, 0);
    rim = QColor(40, 0, 0);
  } else {
    base = stateOn_ ? QColor(225, 160, 160) : QColor(175, 175, 175);
    rim = QColor(140, 140, 140);
  }
  gradient.setColorAt(0.0, base.lighter(stateOn_ ? 160 : 130));
  gradient.setColorAt(1.0, base);
  painter.setPen(QPen(rim, 1, isEnabled() ? Qt::SolidLine : Qt::DotLine));
  painter.setBrush(gradient);
  painter.drawEllipse(lamp);
}

}  // namespace i8085::ui
