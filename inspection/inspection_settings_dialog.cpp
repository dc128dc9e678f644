/*
 * Edits a copy of the station's settings: load reads the row into texts_, the list's eleven
 * entries switch which item or the footnote the two memos show, and keepEdits copies the memos
 * back into texts_ before each switch and before saving. The title box is read only when saving,
 * so cancelling drops every edit, though load has already stored a missing row.
 */
#include "inspection/inspection_settings_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "inspection/inspection_settings_row.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"

InspectionSettingsDialog::InspectionSettingsDialog(AppServer& server, Prompter& prompter, QWidget* parent)
    : QDialog(parent), server_(server), prompter_(prompter) {
    setObjectName(QStringLiteral("inspectionSettingsDialog"));
    setWindowTitle(QStringLiteral("安全例检项目设定"));

    entryList = new QListWidget(this);
    // Two spaces after a one-digit number and one after 10 keep the labels the same length, e.g.
    // "第1行  例检项目" and "第10行 例检项目".
    for (int n = 1; n <= InspectionSettings::kItems; ++n)
        entryList->addItem(QStringLiteral("第%1行%2例检项目")
                               .arg(n)
                               .arg(n < 10 ? QStringLiteral("  ") : QStringLiteral(" ")));
    // This row, after the ten items, has index 10, which is kFootnoteEntry.
    entryList->addItem(QStringLiteral("备注栏说明"));
    entryList->setFixedWidth(150);
    connect(entryList, &QListWidget::currentRowChanged, this, &InspectionSettingsDialog::showEntry);

    titleEdit = new QLineEdit(this);
    nameCaption = new QLabel(QStringLiteral("例检项目"), this);
    nameEdit = new QPlainTextEdit(this);
    nameEdit->setFixedHeight(48);
    requirementEdit = new QPlainTextEdit(this);
    saveButton = new QPushButton(QStringLiteral("确认修改"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    connect(saveButton, &QPushButton::clicked, this, &InspectionSettingsDialog::saveAndClose);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("请选择例检项目"), this));
    listColumn->addWidget(entryList);
    auto* editColumn = new QVBoxLayout;
    editColumn->addWidget(new QLabel(QStringLiteral("安全检查表标题行"), this));
    editColumn->addWidget(titleEdit);
    editColumn->addWidget(nameCaption);
    editColumn->addWidget(nameEdit);
    editColumn->addWidget(new QLabel(QStringLiteral("技术要求"), this));
    editColumn->addWidget(requirementEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    editColumn->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn);
    layout->addLayout(editColumn, 1);
    resize(620, 360);
}

bool InspectionSettingsDialog::load(const InspectionSettings& windowTexts, int entry) {
    try {
        // texts_ is replaced whole, so edits from an earlier load do not carry over.
        texts_ = InspectionSettingsRow(server_).readOrStore(windowTexts);
    } catch (const ServerError& error) {
        prompter_.serverError(error);
        return false;
    }
    titleEdit->setText(texts_.title);
    // Reset so that keepEdits does not write the memos' old texts into the freshly read texts_.
    shownEntry_ = -1;
    // Out-of-range entries are clamped, e.g. -1 opens item 1 and 15 opens the footnote; a change
    // of row emits currentRowChanged, which already calls showEntry.
    entryList->setCurrentRow(std::clamp(entry, 0, static_cast<int>(kFootnoteEntry)));
    // Needed when the row was already current and no signal came; the shownEntry_ check turns the
    // second call into nothing.
    showEntry(entryList->currentRow());
    return true;
}

int InspectionSettingsDialog::entry() const {
    return entryList->currentRow();
}

void InspectionSettingsDialog::showEntry(int entry) {
    // currentRowChanged passes -1 when the list has no current row.
    if (entry < 0 || entry == shownEntry_)
        return;
    keepEdits();
    shownEntry_ = entry;
    if (entry == kFootnoteEntry) {
        nameCaption->setText(QStringLiteral("例检项目 备注"));
        nameEdit->clear();
        // The footnote has no name, so the name memo is emptied and disabled, and keepEdits
        // ignores it for this entry.
        nameEdit->setEnabled(false);
        requirementEdit->setPlainText(texts_.footnote);
    } else {
        nameCaption->setText(QStringLiteral("例检项目 %1").arg(entry + 1));
        nameEdit->setEnabled(true);
        nameEdit->setPlainText(texts_.names[entry]);
        requirementEdit->setPlainText(texts_.requirements[entry]);
    }
}

void InspectionSettingsDialog::keepEdits() {
    if (shownEntry_ < 0)
        return;
    if (shownEntry_ == kFootnoteEntry) {
        texts_.footnote = requirementEdit->toPlainText();
    } else {
        texts_.names[shownEntry_] = nameEdit->toPlainText();
        texts_.requirements[shownEntry_] = requirementEdit->toPlainText();
    }
}

void InspectionSettingsDialog::saveAndClose() {
    keepEdits();
    texts_.title = titleEdit->text();
    try {
        InspectionSettingsRow(server_).save(texts_);
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
    // The dialog closes as accepted even when the server reported an error.
    accept();
}
