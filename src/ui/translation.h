#pragma once
// Qt's own Polish texts for its standard dialogs, buttons and edit menus, so that nothing the
// window shows is English.

namespace i8085::ui {

// Loads Qt's Polish translation from Qt's translations folder and installs it in the application.
// False when it could not be loaded; the standard dialogs then keep Qt's built-in English.
bool InstallQtTranslation();

}  // namespace i8085::ui
