#include "ui/zoom.h"

#include <QApplication>
#include <QLayout>
#include <QStyleFactory>
#include <cmath>

namespace i8085::ui {

namespace {

constexpr const char* kBaseGeometry = "i8085BaseGeometry";
constexpr const char* kBaseSize = "i8085BaseSize";
constexpr const char* kBaseFont = "i8085BaseFont";

int Round(double value) { return static_cast<int>(std::lround(value)); }

// Rounded down: a text that fitted its control at 100 % still fits it.
QFont ScaledFont(QFont font, double factor) {
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * factor + 1e-9))));
  } else if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  }
  return font;
}

// Controls placed by hand carry object names; the parts Qt builds inside its widgets (viewports,
// scroll bars) are nameless or named "qt_...", and their owners place them.
bool PlacedByHand(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  const QString name = widget->objectName();
  return parent != nullptr && parent->layout() == nullptr && !widget->isWindow() && !name.isEmpty() &&
         !name.startsWith("qt_");
}

bool FixedSize(const QWidget* widget) {
  return widget->minimumSize() == widget->maximumSize() && !widget->minimumSize().isEmpty();
}

void ScaleWidget(QWidget* widget, double factor) {
  // The 100 % values are taken at the first visit.
  if (!widget->property(kBaseSize).isValid() && FixedSize(widget)) {
    widget->setProperty(kBaseSize, widget->minimumSize());
  }
  if (!widget->property(kBaseGeometry).isValid() && PlacedByHand(widget)) {
    widget->setProperty(kBaseGeometry, widget->geometry());
  }
  if (!widget->property(kBaseFont).isValid() && widget->testAttribute(Qt::WA_SetFont)) {
    widget->setProperty(kBaseFont, widget->font());
  }
  if (const QVariant size = widget->property(kBaseSize); size.isValid()) {
    const QSize base = size.toSize();
    widget->setFixedSize(Round(base.width() * factor), Round(base.height() * factor));
  }
  if (const QVariant geometry = widget->property(kBaseGeometry); geometry.isValid()) {
    widget->setGeometry(ScaledRect(geometry.toRect(), factor));
  }
  if (const QVariant font = widget->property(kBaseFont); font.isValid()) {
    widget->setFont(ScaledFont(font.value<QFont>(), factor));
  }
}

}  // namespace

ZoomStyle::ZoomStyle(QStyle* base) : QProxyStyle(base) {}

int ZoomStyle::Scaled(int value) const { return depth_ == 0 && value > 0 ? Round(value * factor_) : value; }

int ZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  ++depth_;
  const int value = QProxyStyle::pixelMetric(metric, option, widget);
  --depth_;
  return Scaled(value);
}

int ZoomStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                             Qt::Orientation orientation, const QStyleOption* option, const QWidget* widget) const {
  ++depth_;
  const int value = QProxyStyle::layoutSpacing(control1, control2, orientation, option, widget);
  --depth_;
  return Scaled(value);
}

QRect ScaledRect(const QRect& rect, double factor) {
  const int left = Round(rect.x() * factor);
  const int top = Round(rect.y() * factor);
  const int right = Round((rect.x() + rect.width()) * factor);
  const int bottom = Round((rect.y() + rect.height()) * factor);
  return {left, top, right - left, bottom - top};
}

void ApplyZoom(double factor, const std::vector<QWidget*>& roots) {
  static const QFont baseFont = QApplication::font();
  auto* style = qobject_cast<ZoomStyle*>(QApplication::style());
  if (style == nullptr && factor != 1.0) {
    style = new ZoomStyle(QStyleFactory::create(QApplication::style()->name()));
    QApplication::setStyle(style);  // the application owns it
  }
  if (style != nullptr) style->SetFactor(factor);
  QApplication::setFont(ScaledFont(baseFont, factor));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);  // posted to every widget

  for (QWidget* root : roots) {
    ScaleWidget(root, factor);
    for (QWidget* child : root->findChildren<QWidget*>()) ScaleWidget(child, factor);
  }
  // Sizes the style gives are asked again.
  for (QWidget* widget : QApplication::allWidgets()) {
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(widget, &change);
  }
}

}  // namespace i8085::ui
