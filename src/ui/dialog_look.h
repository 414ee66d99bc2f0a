#pragma once
// How the standard dialogs the window opens show their texts: literally, and with captions the
// window manager can show whole.

#include <QString>

class QInputDialog;
class QMessageBox;
class QWidget;

namespace i8085::ui {

// The width a window needs for its caption to show whole in the title bar: the caption in a title
// font plus room for the window icon and the title bar's buttons.
int CaptionWidth(const QString& caption, int titleBarButtons = 3);

// Sets a window's caption. An empty caption stays empty: Qt would put the program's name there.
void SetCaption(QWidget* window, const QString& caption);

// Call after the caption and texts are set: every text is shown literally (a typed "<b>" stays
// "<b>"), and the dialog is at least as wide as its caption needs.
void PrepareStandardDialog(QMessageBox& box);
void PrepareStandardDialog(QInputDialog& dialog);

}  // namespace i8085::ui
