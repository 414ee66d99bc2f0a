#include "ui/timing_diagram.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace i8085::ui {

QString CycleName(BusCycleKind kind) {
  switch (kind) {
    case BusCycleKind::OpcodeFetch: return QStringLiteral("pobranie kodu rozkazu");
    case BusCycleKind::MemoryRead: return QStringLiteral("odczyt pamięci");
    case BusCycleKind::MemoryWrite: return QStringLiteral("zapis do pamięci");
    case BusCycleKind::IoRead: return QStringLiteral("odczyt we/wy");
    case BusCycleKind::IoWrite: return QStringLiteral("zapis we/wy");
    case BusCycleKind::InterruptAck: return QStringLiteral("potwierdzenie przerwania");
    case BusCycleKind::BusIdle: return QStringLiteral("cykl bezczynny");
    case BusCycleKind::RestartAck: return QStringLiteral("potwierdzenie przerwania");
    case BusCycleKind::Halt: return QStringLiteral("stan zatrzymania");
  }
  return {};
}

QString TStatesText(unsigned count) {
  const unsigned tens = count % 100;
  const unsigned ones = count % 10;
  const char* word = count == 1 ? "takt" : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "takty" : "taktów";
  return QString("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

namespace {

enum class Level : std::uint8_t { High, Low, Float };
enum class Bus : std::uint8_t { Value, Float, Unknown };
enum class Style : std::uint8_t { Normal, Bold, Caption };

// A stretch of a row, in T-states from the start of its cycle.
struct LevelPiece {
  double From, To;
  Level State;
};
struct BusPiece {
  double From, To;
  Bus State;
  QString Text;
};

QString Hex(unsigned value, int digits) { return QString("%1").arg(value, digits, 16, QChar('0')).toUpper(); }

bool Reads(BusCycleKind kind) {
  return kind == BusCycleKind::OpcodeFetch || kind == BusCycleKind::MemoryRead || kind == BusCycleKind::IoRead ||
         kind == BusCycleKind::InterruptAck;
}
bool Writes(BusCycleKind kind) { return kind == BusCycleKind::MemoryWrite || kind == BusCycleKind::IoWrite; }
bool IsIo(BusCycleKind kind) { return kind == BusCycleKind::IoRead || kind == BusCycleKind::IoWrite; }
bool IsMemory(BusCycleKind kind) {
  return kind == BusCycleKind::OpcodeFetch || kind == BusCycleKind::MemoryRead || kind == BusCycleKind::MemoryWrite;
}

// IO/M, S1, S0 through the whole cycle, as the datasheet's status table gives them.
struct Status {
  Level IoM, S1, S0;
};
Status StatusOf(BusCycleKind kind) {
  constexpr Level H = Level::High, L = Level::Low;
  switch (kind) {
    case BusCycleKind::OpcodeFetch: return {L, H, H};
    case BusCycleKind::MemoryRead: return {L, H, L};
    case BusCycleKind::MemoryWrite: return {L, L, H};
    case BusCycleKind::IoRead: return {H, H, L};
    case BusCycleKind::IoWrite: return {H, L, H};
    case BusCycleKind::InterruptAck: return {H, H, H};
    case BusCycleKind::BusIdle: return {L, H, L};
    case BusCycleKind::RestartAck: return {H, H, H};
    case BusCycleKind::Halt: return {Level::Float, L, L};
  }
  return {L, L, L};
}

// A strobe low from T2 to the end of T3 (clipped to a shorter cycle), high elsewhere.
std::vector<LevelPiece> Strobe(bool active, double n) {
  if (!active) return {{0, n, Level::High}};
  const double from = std::min(1.0, n);
  const double to = std::min(3.0, n);
  std::vector<LevelPiece> pieces{{0, from, Level::High}, {from, to, Level::Low}};
  if (to < n) pieces.push_back({to, n, Level::High});
  return pieces;
}

std::vector<LevelPiece> LevelsOf(TimingDiagram::Signal signal, const BusCycle& cycle) {
  using S = TimingDiagram::Signal;
  const double n = cycle.TStates;
  const bool halt = cycle.Kind == BusCycleKind::Halt;
  const Status status = StatusOf(cycle.Kind);
  switch (signal) {
    case S::Clk: {
      std::vector<LevelPiece> pieces;
      for (int t = 0; t < cycle.TStates; ++t) {
        pieces.push_back({t + 0.0, t + 0.5, Level::High});
        pieces.push_back({t + 0.5, t + 1.0, Level::Low});
      }
      return pieces;
    }
    // The address latch strobe of T1; the halt state starts no cycle of the bus.
    case S::Ale:
      if (halt || n < 1) return {{0, n, Level::Low}};
      return {{0, 0.5, Level::High}, {0.5, n, Level::Low}};
    case S::IoM: return {{0, n, status.IoM}};
    case S::S1: return {{0, n, status.S1}};
    case S::S0: return {{0, n, status.S0}};
    // In the halt state the processor lets go of its control lines as of its buses.
    case S::Rd:
      if (halt) return {{0, n, Level::Float}};
      return Strobe(Reads(cycle.Kind) && cycle.Kind != BusCycleKind::InterruptAck, n);
    case S::Wr:
      if (halt) return {{0, n, Level::Float}};
      return Strobe(Writes(cycle.Kind), n);
    case S::Inta: return Strobe(cycle.Kind == BusCycleKind::InterruptAck, n);
    default: return {};
  }
}

std::vector<BusPiece> BusOf(TimingDiagram::Signal signal, const BusCycle& cycle) {
  using S = TimingDiagram::Signal;
  const double n = cycle.TStates;
  if (!cycle.HasAddress) {
    // Halted, the buses float; in a bus idle cycle nothing defined is on them.
    return {{0, n, cycle.Kind == BusCycleKind::Halt ? Bus::Float : Bus::Unknown, {}}};
  }
  // An opcode is decoded in T4 (and T5, T6): the buses are free then.
  const bool fetch = cycle.Kind == BusCycleKind::OpcodeFetch || cycle.Kind == BusCycleKind::InterruptAck;
  const double busEnd = fetch ? std::min(3.0, n) : n;
  std::vector<BusPiece> pieces;
  if (signal == S::AddressHigh) {
    pieces.push_back({0, busEnd, Bus::Value, Hex(cycle.Address >> 8, 2)});
    if (busEnd < n) pieces.push_back({busEnd, n, Bus::Unknown, {}});
    return pieces;
  }
  const double t2 = std::min(1.0, n);
  pieces.push_back({0, t2, Bus::Value, Hex(cycle.Address & 0xFF, 2)});
  if (t2 < busEnd) {
    const QString data = cycle.HasData ? Hex(cycle.Data, 2) : QStringLiteral("??");
    if (Reads(cycle.Kind)) {
      // The processor lets go of the bus before the memory or the port drives it.
      const double driven = std::min(busEnd, t2 + 0.35);
      pieces.push_back({t2, driven, Bus::Float, {}});
      if (driven < busEnd) pieces.push_back({driven, busEnd, Bus::Value, data});
    } else {
      pieces.push_back({t2, busEnd, Bus::Value, data});
    }
  }
  if (busEnd < n) pieces.push_back({busEnd, n, Bus::Float, {}});
  return pieces;
}

struct SignalName {
  TimingDiagram::Signal Id;
  QString Text;
  int BarFrom, BarTo;  // the letters under the bar of an active-low signal
};

QColor Mix(const QColor& a, const QColor& b, double toB) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - toB) + b.redF() * toB),
                          static_cast<float>(a.greenF() * (1 - toB) + b.greenF() * toB),
                          static_cast<float>(a.blueF() * (1 - toB) + b.blueF() * toB));
}

}  // namespace

struct TimingDiagram::Layout {
  struct Text {
    QString Content;
    QRectF Rect;
    Style Look;
    Qt::Alignment Align;
    int BarFrom = -1, BarTo = -1;
  };
  struct Row {
    Signal Id;
    QRectF Rect;
    bool IsBus;
    std::vector<LevelPiece> Levels;  // in pixels, not T-states, once laid out
    std::vector<BusPiece> Buses;
  };

  QFont Normal, Bold, CaptionFont;
  double Line = 0;       // the font's line height: every length is a multiple of it
  double Pen = 1;
  QSize Size;
  std::vector<Text> Texts;
  std::vector<Row> Rows;
  std::vector<double> CycleX;  // where each cycle starts, and where the last ends
  std::vector<double> TWidth;  // a T-state's width in each cycle
  double GridTop = 0, HeaderTop = 0, Bottom = 0;
};

TimingDiagram::TimingDiagram(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TimingDiagram::SetCycles(const BusCycles& cycles, const QString& caption) {
  cycles_ = cycles;
  caption_ = caption;
  why_.clear();
  Changed();
}

void TimingDiagram::SetNothing(const QString& why) {
  cycles_ = {};
  caption_.clear();
  why_ = why;
  Changed();
}

QString TimingDiagram::Caption() const {
  if (!HasCycles()) return {};
  return caption_.isEmpty() ? TStatesText(cycles_.TStates()) : caption_ + " — " + TStatesText(cycles_.TStates());
}

void TimingDiagram::Changed() {
  updateGeometry();
  resize(NaturalSize());
  update();
}

void TimingDiagram::changeEvent(QEvent* event) {
  // The window's zoom changes the font: everything is measured again.
  if (event->type() == QEvent::FontChange) Changed();
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

TimingDiagram::Layout TimingDiagram::Measure() const {
  Layout layout;
  layout.Normal = font();
  layout.Bold = font();
  layout.Bold.setBold(true);
  layout.CaptionFont = layout.Bold;
  if (layout.CaptionFont.pixelSize() > 0) {
    layout.CaptionFont.setPixelSize(static_cast<int>(std::lround(layout.CaptionFont.pixelSize() * 1.2)));
  } else {
    layout.CaptionFont.setPointSizeF(layout.CaptionFont.pointSizeF() * 1.2);
  }
  const QFontMetricsF normal(layout.Normal);
  const QFontMetricsF bold(layout.Bold);
  const QFontMetricsF caption(layout.CaptionFont);
  const double h = layout.Line = normal.height();
  layout.Pen = std::max(1.5, h / 8);
  const double margin = h;

  if (!HasCycles()) {
    const double width = normal.horizontalAdvance(why_);
    layout.Texts.push_back({why_, QRectF(margin, margin, width + 1, h), Style::Normal, Qt::AlignLeft | Qt::AlignVCenter});
    layout.Size = QSize(static_cast<int>(std::ceil(width + 2 * margin)), static_cast<int>(std::ceil(h + 2 * margin)));
    return layout;
  }

  bool acknowledges = false;
  for (const BusCycle& cycle : cycles_) acknowledges |= cycle.Kind == BusCycleKind::InterruptAck;
  std::vector<SignalName> names = {
      {Signal::Clk, "CLK", -1, -1},     {Signal::AddressHigh, "A15–A8", -1, -1}, {Signal::AddressData, "AD7–AD0", -1, -1},
      {Signal::Ale, "ALE", -1, -1},     {Signal::IoM, "IO/M", 3, 4},             {Signal::S1, "S1", -1, -1},
      {Signal::S0, "S0", -1, -1},       {Signal::Rd, "RD", 0, 2},                {Signal::Wr, "WR", 0, 2},
  };
  if (acknowledges) names.push_back({Signal::Inta, "INTA", 0, 4});
  double labelWidth = 0;
  for (const SignalName& name : names) labelWidth = std::max(labelWidth, normal.horizontalAdvance(name.Text));
  const double left = margin + labelWidth + h;

  // Each cycle as wide as its T-states, or as its name where that is wider.
  const double baseT = 3.6 * h;
  std::vector<std::array<QString, 3>> headers;
  double x = left;
  int index = 0;
  for (const BusCycle& cycle : cycles_) {
    QString where;
    if (cycle.HasAddress && IsMemory(cycle.Kind)) where = "adres " + Hex(cycle.Address, 4) + "h";
    if (cycle.HasAddress && IsIo(cycle.Kind)) where = "port " + Hex(cycle.Address & 0xFF, 2) + "h";
    headers.push_back({QString("M%1").arg(++index), CycleName(cycle.Kind), where});
    const double wanted = std::max({bold.horizontalAdvance(headers.back()[0]), normal.horizontalAdvance(headers.back()[1]),
                                    normal.horizontalAdvance(where)}) + h;
    const double t = std::max(baseT, wanted / std::max<int>(1, cycle.TStates));
    layout.CycleX.push_back(x);
    layout.TWidth.push_back(t);
    x += t * cycle.TStates;
  }
  layout.CycleX.push_back(x);

  double y = margin;
  const QString captionText = Caption();
  const double captionWidth = caption.horizontalAdvance(captionText);
  layout.Texts.push_back({captionText, QRectF(margin, y, captionWidth + 1, caption.height()), Style::Caption,
                          Qt::AlignLeft | Qt::AlignVCenter});
  y += caption.height() + 0.6 * h;

  layout.HeaderTop = y;
  for (std::size_t c = 0; c < headers.size(); ++c) {
    const QRectF column(layout.CycleX[c], y, layout.CycleX[c + 1] - layout.CycleX[c], h);
    for (int line = 0; line < 3; ++line) {
      if (headers[c][line].isEmpty()) continue;
      layout.Texts.push_back({headers[c][line], column.translated(0, line * h), line == 0 ? Style::Bold : Style::Normal,
                              Qt::AlignCenter});
    }
  }
  y += 3 * h + 0.3 * h;
  layout.GridTop = y;

  const double rowHeight = 2 * h;
  const auto addRow = [&](const SignalName& name) {
    Layout::Row row{name.Id, QRectF(left, y, x - left, rowHeight), name.Id == Signal::AddressHigh ||
                                                                          name.Id == Signal::AddressData, {}, {}};
    layout.Texts.push_back({name.Text, QRectF(margin, y, labelWidth + 1, rowHeight), Style::Normal,
                            Qt::AlignLeft | Qt::AlignVCenter, name.BarFrom, name.BarTo});
    std::size_t c = 0;
    for (const BusCycle& cycle : cycles_) {
      const double x0 = layout.CycleX[c];
      const double t = layout.TWidth[c];
      if (row.IsBus) {
        for (BusPiece piece : BusOf(name.Id, cycle)) {
          piece.From = x0 + piece.From * t;
          piece.To = x0 + piece.To * t;
          if (!piece.Text.isEmpty()) {
            layout.Texts.push_back({piece.Text, QRectF(piece.From, y, piece.To - piece.From, rowHeight), Style::Normal,
                                    Qt::AlignCenter});
          }
          row.Buses.push_back(piece);
        }
      } else {
        for (LevelPiece piece : LevelsOf(name.Id, cycle)) {
          row.Levels.push_back({x0 + piece.From * t, x0 + piece.To * t, piece.State});
        }
      }
      ++c;
    }
    layout.Rows.push_back(std::move(row));
    y += rowHeight;
  };
  addRow(names[0]);
  // T1 … Tn under the clock.
  for (std::size_t c = 0; c < headers.size(); ++c) {
    for (int t = 0; t < cycles_.Items[c].TStates; ++t) {
      const QRectF cell(layout.CycleX[c] + t * layout.TWidth[c], y, layout.TWidth[c], h);
      layout.Texts.push_back({QString("T%1").arg(t + 1), cell, Style::Normal, Qt::AlignCenter});
    }
  }
  y += 1.2 * h;
  for (std::size_t i = 1; i < names.size(); ++i) addRow(names[i]);
  layout.Bottom = y;

  const double width = std::max(x + margin, 2 * margin + captionWidth);
  layout.Size = QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(y + margin)));
  return layout;
}

QSize TimingDiagram::NaturalSize() const { return Measure().Size; }

QStringList TimingDiagram::Texts() const {
  QStringList texts;
  for (const Layout::Text& text : Measure().Texts) texts << text.Content;
  return texts;
}

QRectF TimingDiagram::RowRect(Signal signal) const {
  for (const Layout::Row& row : Measure().Rows) {
    if (row.Id == signal) return row.Rect;
  }
  return {};
}

double TimingDiagram::TStateMiddle(int cycle, int tState) const {
  const Layout layout = Measure();
  if (cycle < 0 || static_cast<std::size_t>(cycle) >= layout.TWidth.size()) return -1;
  return layout.CycleX[static_cast<std::size_t>(cycle)] + (tState + 0.5) * layout.TWidth[static_cast<std::size_t>(cycle)];
}

void TimingDiagram::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  Render(painter);
}

void TimingDiagram::Render(QPainter& painter, const QPalette& colours) const {
  const Layout layout = Measure();
  const double h = layout.Line;
  const QColor back = colours.color(QPalette::Base);
  const QColor ink = colours.color(QPalette::Text);
  const QColor grid = Mix(ink, back, 0.82);
  const QColor floating = Mix(ink, back, 0.45);
  const QColor eyeFill = Mix(colours.color(QPalette::Highlight), back, 0.78);
  const QColor hatch = Mix(ink, back, 0.6);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(layout.Size)), back);

  if (!layout.CycleX.empty()) {
    // The T-states' edges faintly, the cycles' edges plainly, from the names to the last row.
    painter.setPen(QPen(grid, 1, Qt::DotLine));
    for (std::size_t c = 0; c + 1 < layout.CycleX.size(); ++c) {
      for (int t = 1; t < cycles_.Items[c].TStates; ++t) {
        const double x = layout.CycleX[c] + t * layout.TWidth[c];
        painter.drawLine(QPointF(x, layout.GridTop), QPointF(x, layout.Bottom));
      }
    }
    painter.setPen(QPen(Mix(ink, back, 0.55), 1));
    for (const double x : layout.CycleX) painter.drawLine(QPointF(x, layout.HeaderTop), QPointF(x, layout.Bottom));
  }

  const QPen line(ink, layout.Pen, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  const QPen floatLine(floating, layout.Pen, Qt::DashLine, Qt::FlatCap);
  for (const Layout::Row& row : layout.Rows) {
    const double high = row.Rect.top() + 0.45 * h;
    const double low = row.Rect.bottom() - 0.45 * h;
    const double middle = (high + low) / 2;
    if (!row.IsBus) {
      const auto levelY = [&](Level level) { return level == Level::High ? high : level == Level::Low ? low : middle; };
      for (std::size_t i = 0; i < row.Levels.size(); ++i) {
        const LevelPiece& piece = row.Levels[i];
        painter.setPen(piece.State == Level::Float ? floatLine : line);
        painter.drawLine(QPointF(piece.From, levelY(piece.State)), QPointF(piece.To, levelY(piece.State)));
        if (i + 1 < row.Levels.size() && row.Levels[i + 1].State != piece.State) {
          painter.setPen(line);
          painter.drawLine(QPointF(piece.To, levelY(piece.State)), QPointF(piece.To, levelY(row.Levels[i + 1].State)));
        }
      }
      continue;
    }
    for (const BusPiece& piece : row.Buses) {
      if (piece.State == Bus::Float) {
        painter.setPen(floatLine);
        painter.drawLine(QPointF(piece.From, middle), QPointF(piece.To, middle));
        continue;
      }
      // An "eye": both levels at once, crossing over at each change of the byte.
      const double slope = std::min(0.3 * h, (piece.To - piece.From) / 3);
      QPainterPath eye;
      eye.moveTo(piece.From, middle);
      eye.lineTo(piece.From + slope, high);
      eye.lineTo(piece.To - slope, high);
      eye.lineTo(piece.To, middle);
      eye.lineTo(piece.To - slope, low);
      eye.lineTo(piece.From + slope, low);
      eye.closeSubpath();
      painter.setPen(Qt::NoPen);
      painter.setBrush(piece.State == Bus::Value ? QBrush(eyeFill) : QBrush(hatch, Qt::BDiagPattern));
      painter.drawPath(eye);
      painter.setBrush(Qt::NoBrush);
      painter.setPen(line);
      painter.drawPath(eye);
    }
  }

  for (const Layout::Text& text : layout.Texts) {
    const QFont& font = text.Look == Style::Bold ? layout.Bold : text.Look == Style::Caption ? layout.CaptionFont
                                                                                              : layout.Normal;
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(text.Rect, static_cast<int>(text.Align), text.Content);
    if (text.BarFrom >= 0) {
      // The bar of an active-low signal over its letters.
      const QFontMetricsF metrics(font);
      const double baseline = text.Rect.center().y() - metrics.height() / 2 + metrics.ascent();
      const double barY = baseline - metrics.capHeight() - std::max(1.5, h * 0.12);
      const double x0 = text.Rect.left() + metrics.horizontalAdvance(text.Content.left(text.BarFrom));
      const double x1 = text.Rect.left() + metrics.horizontalAdvance(text.Content.left(text.BarTo));
      painter.setPen(QPen(ink, std::max(1.0, h / 14)));
      painter.drawLine(QPointF(x0, barY), QPointF(x1, barY));
    }
  }
  painter.restore();
}

}  // namespace i8085::ui
