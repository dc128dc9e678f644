/*
 * Shows the ten organisation values in labelled line edits, loaded from the record when the dialog
 * is built, and writes them back only when the user has typed in a box. Each box reports edits
 * through textEdited, which sets the changed flag that saveAndClose reads. Saving trims each box's
 * text and hands the values to the record in box order, the same order as the record's columns and
 * labels. The dialog filters the boxes' key presses so that Return and Enter move to the next box
 * rather than closing the dialog.
 */
#include "shell/organisation_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "server_access/server_error.h"
#include "shell/organisation_record.h"

OrganisationDialog::OrganisationDialog(OrganisationRecord& record, bool editable, QWidget* parent)
    : QDialog(parent), record_(record) {
    setObjectName(QStringLiteral("organisationDialog"));
    setWindowTitle(QStringLiteral("使用单位基本信息"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QGroupBox(this);
    // Disabling the group box disables every box inside it, so a read-only dialog still shows the
    // values but cannot change them.
    panel->setEnabled(editable);
    auto* grid = new QGridLayout(panel);
    const QStringList values = record_.load();
    // values.value(i) yields an empty string for any box beyond the loaded list, so a short list
    // leaves the remaining boxes blank.
    for (int i = 0; i < static_cast<int>(fieldEdits.size()); ++i) {
        auto* edit = new QLineEdit(values.value(i), panel);
        edit->setObjectName(QStringLiteral("fieldEdit%1").arg(i + 1));
        edit->setMinimumWidth(260);
        edit->installEventFilter(this);
        // textEdited fires only on typing, not for the text given at construction, so opening and
        // closing without typing writes nothing.
        connect(edit, &QLineEdit::textEdited, this, [this] { changed_ = true; });
        grid->addWidget(new QLabel(OrganisationRecord::labels()[i], panel), i, 0, Qt::AlignRight);
        grid->addWidget(edit, i, 1);
        fieldEdits[static_cast<size_t>(i)] = edit;
    }
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("确  定"), this);
    backButton = new QPushButton(QStringLiteral("返  回"), this);
    okButton->setEnabled(editable);
    buttons->addWidget(okButton);
    buttons->addWidget(backButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &OrganisationDialog::saveAndClose);
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
}

void OrganisationDialog::saveAndClose() {
    if (changed_) {
        QStringList values;
        for (QLineEdit* edit : fieldEdits)
            values << edit->text().trimmed();
        try {
            record_.save(values);
        } catch (const ServerError&) {
            // The record stays as it was; the window closes all the same.
        }
    }
    accept();
}

bool OrganisationDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming the key keeps it from reaching the dialog, where Return would otherwise
            // press the default button and close the window.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
