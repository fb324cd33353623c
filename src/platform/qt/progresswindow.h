#pragma once
// The progress window of a long command (Ui::showProgress): the file being
// worked on, how many files and bytes of how many, a bar, and Cancel. A
// dialog of its own rather than a form: the window services build it from
// what a Progress says, and QtUi shows it modally over the main window.

#include <QDialog>
#include <QString>

#include "platform/ui.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace k32::qt {

// Children by object name: "file", "files", "bytes" (hidden for a command
// that moves no data), "bar" and "cancel".
class ProgressWindow : public QDialog {
public:
    explicit ProgressWindow(QWidget* parent);

    void setProgress(const Progress& progress);
    // Cancel, Escape or the close control was pressed.
    bool cancelled() const { return cancelled_; }

    // Cancel, Escape and the close control come here. The press is taken and
    // the window stays up until the command, at its next yield, has stopped.
    void reject() override;

private:
    QLabel* file_;
    QLabel* files_;
    QLabel* bytes_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace k32::qt
