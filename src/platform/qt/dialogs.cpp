/*
 * Builds the message box and the input box without showing them and hands each over as an owning
 * pointer. Child widgets belong to their dialog, so releasing that pointer frees them as well. The
 * message box is later read back through answerOf, while the input box reports through accept or
 * reject and its text is found by object name.
 */
#include "platform/qt/dialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/strings.h"
#include "platform/ui.h"

namespace k32::qt {

std::unique_ptr<QMessageBox> makeMessageBox(const std::string& prompt, int style, const std::string& title,
                                            QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(oneLine(boxTitle(title)));
    // Prompts are plain text: "<smile>" is not markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(lineBreaks(prompt));
    // The style packs two choices: bits 4 to 6 pick the icon, the low four bits the buttons. Style
    // 33 is 32 + 1, a question icon with OK and Cancel.
    switch (style & 0x70) {
    case MbCritical:
        box->setIcon(QMessageBox::Critical);
        break;
    case MbQuestion:
        box->setIcon(QMessageBox::Question);
        break;
    case MbExclamation:
        box->setIcon(QMessageBox::Warning);
        break;
    case 64:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
    }
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    box->setDefaultButton(ok);
    // The escape button is what Escape or closing the window answers. A low part other than OK and
    // Cancel leaves OK alone, which then serves for both.
    if ((style & 0x0f) == MbOkCancel) box->setEscapeButton(box->addButton(QMessageBox::Cancel));
    else box->setEscapeButton(ok);
    return box;
}

// A box in which nothing has been clicked yet has a null clicked button and so counts as
// cancelled.
int answerOf(const QMessageBox& box) {
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    return ok && box.clickedButton() == ok ? IdOk : IdCancel;
}

std::unique_ptr<QDialog> makeInputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText, QWidget* parent) {
    // CustomizeWindowHint drops the default window decorations, leaving the title and close button
    // named here.
    auto dlg = std::make_unique<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint);
    dlg->setWindowTitle(oneLine(boxTitle(title)));
    auto* grid = new QGridLayout(dlg.get());
    // The dialog keeps to its layout's size hint, so the user cannot resize it and the minimum
    // sizes set below decide how large it gets.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The older layout: prompt top left, the buttons on the right, the text below.
    auto* label = new QLabel(lineBreaks(prompt), dlg.get());
    label->setObjectName("prompt");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 44);
    grid->addWidget(label, 0, 0);

    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QObject::tr("OK"), dlg.get());
    ok->setObjectName("ok");
    // Enter pressed in the text field then triggers OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QObject::tr("Cancel"), dlg.get());
    cancel->setObjectName("cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1);

    auto* edit = new QLineEdit(toQ(defaultText), dlg.get());
    edit->setObjectName("text");
    // A screen reader calls the field by its prompt. (The prompt cannot be the
    // field's buddy label: a buddy label reads an '&' of a file name as a mnemonic.)
    edit->setAccessibleName(label->text());
    // The default text starts out selected, so typing replaces it at once.
    edit->selectAll();
    grid->addWidget(edit, 1, 0, 1, 2);
    // The prompt row stays at least four text lines tall, even for a short prompt.
    grid->setRowMinimumHeight(0, label->fontMetrics().height() * 4);

    QDialog* d = dlg.get();
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    edit->setFocus();
    return dlg;
}

}  // namespace k32::qt
