#pragma once
// Zooming the whole window for a projector: every control of the hand-placed layouts (the main
// panel and the three secondary windows) at its place and size times the factor, every font times
// the factor, and the style's own sizes (check boxes, scroll bars, frames, margins, icons) too, so
// that menus, message boxes and the other standard dialogs grow with the rest.

#include <QProxyStyle>
#include <QWidget>
#include <vector>

namespace i8085::ui {

// The style's sizes times a factor. Installed on the application at the first zoom other than 1,
// and kept; at factor 1 it changes nothing.
class ZoomStyle : public QProxyStyle {
  Q_OBJECT
 public:
  explicit ZoomStyle(QStyle* base);
  double Factor() const { return factor_; }
  void SetFactor(double factor) { factor_ = factor; }

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                    Qt::Orientation orientation, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

 private:
  int Scaled(int value) const;

  double factor_ = 1.0;
  // The base style answers some sizes by asking for others through this style: only the outermost
  // answer is scaled.
  mutable int depth_ = 0;
};

// Sets the application's zoom: its font and the style, and every hand-placed control in the trees
// of the given widgets (each may be a window or a fixed-size widget inside one). The sizes at the
// first call are the 100 % sizes; calling it again with another factor scales from those.
void ApplyZoom(double factor, const std::vector<QWidget*>& roots);

// The rectangle times the factor, its edges rounded, so neighbours stay neighbours.
QRect ScaledRect(const QRect& rect, double factor);

}  // namespace i8085::ui
