#pragma once
// The standard boxes: message box and input box.
// Each box is built here and run by QtUi, so tests can look at one unshown.

#include <memory>
#include <string>

class QDialog;
class QMessageBox;
class QWidget;

namespace k32::qt {

// A message box for a style value: 0 OK, 1 OK and Cancel, plus 16 stop,
// 32 question or 48 exclamation icon. Closing it answers its escape button:
// Cancel, or OK when that is the only button.
std::unique_ptr<QMessageBox> makeMessageBox(const std::string& prompt, int style, const std::string& title,
                                            QWidget* parent);
// IdOk or IdCancel for the button that closed it.
int answerOf(const QMessageBox& box);

// Prompt (object name "prompt"), line edit ("text"), OK ("ok"), Cancel ("cancel").
std::unique_ptr<QDialog> makeInputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText, QWidget* parent);

}  // namespace k32::qt
