#include "platform/qt/progresswindow.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/strings.h"

namespace k32::qt {

namespace {

// Wide enough for a usual path; a longer one loses its middle, never its
// drive or its name.
constexpr int kFileColumns = 56;
const QString kWidestBytes = QStringLiteral("18,446,744,073,709,551,615 of 18,446,744,073,709,551,615 bytes");

QLabel* line(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("progress");
    // Over the busy main window the pointer is the hourglass; here it is the
    // arrow, so that Cancel looks like something that can be pressed.
    setCursor(Qt::ArrowCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    file_ = line(this, "file");
    files_ = line(this, "files");
    bytes_ = line(this, "bytes");
    // Of one fixed width, so that new texts at every yield never make the
    // window lay itself out again, nor change its size; the longest byte
    // counts there can be fit whole at any scale.
    const QFontMetrics fm = file_->fontMetrics();
    const int width = std::max(fm.averageCharWidth() * kFileColumns, fm.horizontalAdvance(kWidestBytes) + 1);
    for (QLabel* l : {file_, files_, bytes_}) l->setFixedWidth(width);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("bar");
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName("cancel");
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);

    layout->addWidget(file_);
    layout->addWidget(files_);
    layout->addWidget(bytes_);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    cancel_->setFocus();
}

void ProgressWindow::setProgress(const Progress& progress) {
    const QString title = oneLine(progress.title);
    if (windowTitle() != title) {
        setWindowTitle(title);
        bar_->setAccessibleName(title);
    }
    const QString file = toQ(progress.file);
    // The whole name is the accessible one: only a new name is elided again.
    if (file != file_->accessibleName()) {
        file_->setText(file_->fontMetrics().elidedText(file, Qt::ElideMiddle, file_->width()));
        // A screen reader gets the whole name, whatever fits on the screen.
        file_->setAccessibleName(file);
        file_->setToolTip(file_->text() == file ? QString() : file);
    }
    files_->setText(toQ(progress.files));
    bytes_->setVisible(!progress.bytes.empty());
    bytes_->setText(toQ(progress.bytes));
    bar_->setValue(progress.permille);
}

void ProgressWindow::reject() {
    if (cancelled_) return;
    cancelled_ = true;
    cancel_->setEnabled(false);
}

}  // namespace k32::qt
