#pragma once
// "Przebiegi czasowe": the dock that shows the timing diagram of one step (the step just made, or
// the instruction of a listing line the user picked) and exports it as a PNG or SVG picture.

#include <QDockWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <optional>

#include "core/bus_cycles.h"
#include "ui/timing_diagram.h"

namespace i8085::ui {

class TI8085EmulForm;

// The cycles of one step and the caption naming it: address and instruction ("0003  STA 2050h"),
// without the T-state count, which the diagram adds.
struct StepCycles {
  BusCycles Cycles;
  QString Caption;
};

// Where the window gets what it draws. Each returns nothing when there is nothing to draw.
struct CycleSource {
  // The step the machine made last.
  std::function<std::optional<StepCycles>()> LastStep;
  // The instruction of a listing line (an index into the listing), with the addresses and data it
  // would use if it ran from the present state.
  std::function<std::optional<StepCycles>(int listingLine)> ListingLine;
};

class TimingWindow : public QDockWidget {
  Q_OBJECT
 public:
  enum class Format { Png, Svg };

  // The dialogs are the panel's when one is given (a full-speed run waits for them).
  explicit TimingWindow(QWidget* parent, TI8085EmulForm* panel = nullptr);

  void Show(const BusCycles& cycles, const QString& caption);
  void ShowNothing(const QString& why);

  TimingDiagram* Diagram() const { return diagram_; }
  QPushButton* PngButton() const { return pngButton_; }
  QPushButton* SvgButton() const { return svgButton_; }

  // Writes the diagram to the file, replacing it whole; a failure is shown in a message box.
  bool Export(const QString& path, Format format);

 private:
  void AskAndExport(Format format);
  QByteArray Encode(Format format) const;

  TI8085EmulForm* panel_;
  TimingDiagram* diagram_;
  QScrollArea* scroll_;
  QPushButton* pngButton_;
  QPushButton* svgButton_;
  QString lastFolder_;
};

}  // namespace i8085::ui
