#include "ui/secondary_forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if I8085_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "ui/dialog_look.h"

namespace i8085::ui {

bool WindowManagerIsOpenbox() {
#if I8085_HAVE_XCB
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  xcb_connection_t* connection = x11->connection();
  auto atom = [connection](const char* name) -> xcb_atom_t {
    const auto cookie = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  };
  // The text of a property of the window, or its first window id.
  auto property = [connection](xcb_window_t window, xcb_atom_t name) {
    const auto cookie = xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
  };
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // The window manager names itself on the window that _NET_SUPPORTING_WM_CHECK points to.
  const QByteArray check = property(root, atom("_NET_SUPPORTING_WM_CHECK"));
  if (check.size() < static_cast<int>(sizeof(xcb_window_t))) return false;
  xcb_window_t wm = 0;
  std::memcpy(&wm, check.constData(), sizeof wm);
  return property(wm, atom("_NET_WM_NAME")).compare("Openbox", Qt::CaseInsensitive) == 0;
#else
  return false;
#endif
}

void UseLayoutFont() {
  QFont font("DejaVu Sans Condensed");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  QApplication::setFont(font);
}

QCheckBox* CaptionLeftCheckBox(const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

namespace {

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent, QRect geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

// Window types of Qt's X11 platform (_NET_WM_WINDOW_TYPE), set through a window property it reads
// when it creates the window.
constexpr const char* kX11WindowTypeProperty = "_q_xcb_wm_window_type";
constexpr int kX11ToolbarType = 0x08;

// A dialog answered only by its own buttons gets a title bar with no buttons on it. Window managers
// that follow the Motif hints take that from the window flags; openbox draws the minimise and
// maximise buttons from the window's type alone and leaves them off a toolbar's title bar, so
// there toolbar goes first in the window's types, before the dialog type Qt puts there. Enter
// presses the default button.
void AnsweredByItsButtons(QDialog* dialog, QPushButton* defaultButton) {
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (WindowManagerIsOpenbox()) {
    dialog->setAttribute(Qt::WA_NativeWindow);  // makes the window handle that carries the property
    if (QWindow* window = dialog->windowHandle()) window->setProperty(kX11WindowTypeProperty, kX11ToolbarType);
  }
  defaultButton->setDefault(true);
}

// A window manager cuts a caption wider than its title bar: a dialog too narrow for its caption
// is widened, its controls kept together in the middle. Only the close button may stay beside
// the caption.
void WideEnoughForCaption(QDialog* dialog) {
  const int needed = CaptionWidth(dialog->windowTitle(), 1);
  const int width = dialog->minimumWidth();
  if (needed <= width) return;
  const QPoint shift((needed - width) / 2, 0);
  for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->move(child->pos() + shift);
  dialog->setFixedSize(needed, dialog->minimumHeight());
}

}  // namespace

TI8085ViewForm::TI8085ViewForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TI8085ViewForm");
  setWindowTitle("View");
  setFixedSize(538, 362);
  move(230, 194);
  ViewMemo = new QPlainTextEdit(this);
  ViewMemo->setObjectName("ViewMemo");
  ViewMemo->setGeometry(0, 0, 537, 330);
  ViewMemo->setReadOnly(true);
  ViewMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ViewMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ViewMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SaveContentButton = Button("SaveContentButton", "Zapisz do pliku", this, {8, 336, 259, 25});
  CloseButton = Button("CloseButton", "Zamknij okienko", this, {272, 336, 259, 25});
  connect(SaveContentButton, &QPushButton::clicked, this, [this] {
    if (OnSave) OnSave();
  });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

TElementTypeSelectForm::TElementTypeSelectForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TElementTypeSelectForm");
  setWindowTitle("Określ typ elementu");
  setFixedSize(200, 200);
  move(348, 237);
  ElemTypeRadioGroup = new QGroupBox("Typ elementu", this);
  ElemTypeRadioGroup->setObjectName("ElemTypeRadioGroup");
  ElemTypeRadioGroup->setGeometry(8, 16, 184, 138);
  auto radio = [this](const char* name, const QString& caption, int top, int height) {
    auto* button = new QRadioButton(caption, ElemTypeRadioGroup);
    button->setObjectName(name);
    // Inside the group's frame, below its title.
    button->setGeometry(6, 18 + top, 168, height);
    return button;
  };
  RAMRadioButton = radio("RAMRadioButton", "Pamięć RAM", 0, 24);
  ROMRadioButton = radio("ROMRadioButton", "Pamięć ROM", 24, 24);
  InputPortRadioButton = radio("InputPortRadioButton", "Port wejściowy", 48, 24);
  OutputPortRadioButton = radio("OutputPortRadioButton", "Port wyjściowy", 72, 24);
  InpOutPortRadioButton = radio("InpOutPortRadioButton", "Port dwukierunkowy", 96, 22);
  RAMRadioButton->setChecked(true);
  SelectButton = Button("SelectButton", "Wybierz", this, {16, 168, 75, 25});
  ExitButton = Button("ExitButton", "Zaniechaj", this, {112, 168, 75, 25});
  connect(SelectButton, &QPushButton::clicked, this, [this] {
    InpOutPortSelected = InpOutPortRadioButton->isChecked();
    RAMSelected = RAMRadioButton->isChecked();
    ROMSelected = ROMRadioButton->isChecked();
    InputPortSelected = InputPortRadioButton->isChecked();
    OutputPortSelected = OutputPortRadioButton->isChecked();
    accept();
  });
  connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
  AnsweredByItsButtons(this, SelectButton);
  WideEnoughForCaption(this);
}

// The keyboard starts at the choice, as Tab into the group would; not wherever it was left last time.
void TElementTypeSelectForm::showEvent(QShowEvent* event) {
  for (QRadioButton* button : ElemTypeRadioGroup->findChildren<QRadioButton*>()) {
    if (button->isChecked()) button->setFocus();
  }
  QDialog::showEvent(event);
}

// Tested in the order the project editor tests them.
ElementKind TElementTypeSelectForm::SelectedKind() const {
  if (RAMSelected) return ElementKind::Ram;
  if (ROMSelected) return ElementKind::Rom;
  if (InputPortSelected) return ElementKind::InputPort;
  if (OutputPortSelected) return ElementKind::OutputPort;
  return ElementKind::IoPort;
}

TI8085InterruptConfigForm::TI8085InterruptConfigForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TI8085InterruptConfigForm");
  setWindowTitle("Konfiguracja przerwań procesora i8085");
  setFixedSize(266, 320);
  move(433, 249);
  InfoLabel = new QLabel("Zaznacz obsługiwane przerwania", this);
  InfoLabel->setObjectName("InfoLabel");
  InfoLabel->setGeometry(16, 8, 172, 15);
  struct Box { const char* name; const char* caption; QRect geometry; };
  const Box boxes[kInterruptSourceCount] = {
      {"TRAPIntCheckBox", "TRAP", {54, 32, 48, 19}},   {"RST1IntCheckBox", "RST 1", {54, 56, 48, 19}},
      {"RST2IntCheckBox", "RST 2", {54, 80, 48, 19}},  {"RST3IntCheckBox", "RST 3", {54, 104, 48, 19}},
      {"RST4IntCheckBox", "RST 4", {54, 128, 48, 19}}, {"RST5IntCheckBox", "RST 5", {54, 152, 48, 19}},
      {"RST6IntCheckBox", "RST 6", {54, 176, 48, 19}}, {"RST7IntCheckBox", "RST 7", {54, 200, 48, 19}},
      {"RST5_5IntCheckBox", "RST 5.5", {45, 224, 57, 19}}, {"RST6_5IntCheckBox", "RST 6.5", {45, 248, 57, 19}},
      {"RST7_5IntCheckBox", "RST 7.5", {45, 272, 57, 19}}, {"RSTVIntCheckBox", "RST V", {53, 296, 49, 19}},
  };
  for (int i = 0; i < kInterruptSourceCount; ++i) {
    CheckBoxes[static_cast<std::size_t>(i)] = CaptionLeftCheckBox(boxes[i].caption, this);
    CheckBoxes[static_cast<std::size_t>(i)]->setObjectName(boxes[i].name);
    CheckBoxes[static_cast<std::size_t>(i)]->setGeometry(boxes[i].geometry);
  }
  AcceptButton = Button("AcceptButton", "Zmień", this, {176, 240, 75, 25});
  CancalButton = Button("CancalButton", "Zaniechaj", this, {176, 280, 75, 25});
  connect(AcceptButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancalButton, &QPushButton::clicked, this, &QDialog::reject);
  AnsweredByItsButtons(this, AcceptButton);
  WideEnoughForCaption(this);
}

// The keyboard starts at the first box each time, so that the same keys tick the same sources.
void TI8085InterruptConfigForm::showEvent(QShowEvent* event) {
  CheckBoxes[0]->setFocus();
  QDialog::showEvent(event);
}

}  // namespace i8085::ui
