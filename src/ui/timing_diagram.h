#pragma once
// The machine cycles of one step drawn as the 8085's timing diagram is drawn in a textbook: per
// T-state the clock, the two address/data buses with the bytes they carry written in their "eyes",
// ALE, the status lines IO/M, S1, S0, RD, WR, and INTA when the step acknowledges an interrupt;
// each machine cycle named above the signals and numbered M1, M2, …, its T-states under the clock.
// Everything is measured in the widget's font, so the diagram grows with the window's zoom.

#include <QPalette>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "core/bus_cycles.h"

class QPainter;

namespace i8085::ui {

// The cycle's name as a Polish textbook gives it: "pobranie kodu rozkazu", "odczyt pamięci", …
QString CycleName(BusCycleKind kind);

// "13 taktów", "2 takty", "1 takt".
QString TStatesText(unsigned count);

class TimingDiagram : public QWidget {
  Q_OBJECT
 public:
  // The rows from the top; Inta only when a cycle acknowledges an interrupt.
  enum class Signal { Clk, AddressHigh, AddressData, Ale, IoM, S1, S0, Rd, Wr, Inta };

  explicit TimingDiagram(QWidget* parent = nullptr);

  // The cycles of one step under a caption naming it ("0003  STA 2050h"); the sum of their T-states
  // is added to it.
  void SetCycles(const BusCycles& cycles, const QString& caption);
  // No diagram, only the reason ("Brak wykonanego rozkazu").
  void SetNothing(const QString& why);
  bool HasCycles() const { return cycles_.Count > 0; }
  const BusCycles& Cycles() const { return cycles_; }
  // The caption line as drawn.
  QString Caption() const;

  // The whole diagram at the widget's font, unclipped.
  QSize NaturalSize() const;
  // Paints the diagram at its natural size from the painter's origin, on the palette's base colour:
  // onto the widget, an image or an SVG file alike.
  void Render(QPainter& painter) const { Render(painter, palette()); }
  void Render(QPainter& painter, const QPalette& colours) const;

  // Every text the diagram paints, from top to bottom and left to right.
  QStringList Texts() const;
  // Where a row is drawn (empty when it is not), and the middle of a T-state (cycle and T-state
  // counted from 0): a test's way to read a level off a rendered image.
  QRectF RowRect(Signal signal) const;
  double TStateMiddle(int cycle, int tState) const;

  QSize sizeHint() const override { return NaturalSize(); }
  QSize minimumSizeHint() const override { return NaturalSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Layout;
  Layout Measure() const;
  void Changed();

  BusCycles cycles_;
  QString caption_;
  QString why_;
};

}  // namespace i8085::ui
