/*
 * Three dialogs that work on a ClientDataSet held by reference. One finds a row containing a text,
 * one filters the rows or clears the filter, and one edits a field of the current row. Each fills
 * its field list from the dataset's fields, in their order. Only the editor checks input, in its
 * accept override: first the column's type through FieldValueRefusal, then the module's own check.
 */
#include "shell/grid_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "server_access/client_dataset.h"
#include "shell/field_checks.h"
#include "shell/grid_search.h"
#include "shell/prompter.h"

namespace {

// The first field is selected from the start, so a field is already chosen when the dialog opens.
QComboBox* fieldList(const ClientDataSet& rows, QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (const wire::Field& field : rows.fields())
        list->addItem(field.name);
    list->setCurrentIndex(0);
    return list;
}

}  // namespace

FindDialog::FindDialog(ClientDataSet& rows, QWidget* parent) : QDialog(parent), rows_(rows) {
    setWindowTitle(QStringLiteral("查找记录"));
    auto* form = new QFormLayout(this);
    fieldChoice = fieldList(rows_, this);
    textEdit = new QLineEdit(this);
    resultLabel = new QLabel(this);
    form->addRow(QStringLiteral("查找字段："), fieldChoice);
    form->addRow(QStringLiteral("包含内容："), textEdit);
    form->addRow(resultLabel);
    auto* buttons = new QHBoxLayout;
    findNextButton = new QPushButton(QStringLiteral("查找下一个"), this);
    findNextButton->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addStretch();
    buttons->addWidget(findNextButton);
    buttons->addWidget(close);
    form->addRow(buttons);
    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    // Closing the find dialog counts as accepted, while the filter dialog's close rejects.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Editing the text or changing the field clears searched_, so the next findNext again passes
    // true to FindContaining.
    connect(textEdit, &QLineEdit::textEdited, this, [this] { searched_ = false; });
    connect(fieldChoice, &QComboBox::currentIndexChanged, this, [this] { searched_ = false; });
}

void FindDialog::findNext() {
    // The last argument is true only for the first search since opening or since the text or field
    // changed; repeated clicks pass false.
    const bool found = FindContaining(rows_, fieldChoice->currentText(), textEdit->text(), !searched_);
    searched_ = true;
    // A found row clears the label, so an earlier "not found" does not linger.
    resultLabel->setText(found ? QString() : QStringLiteral("没有找到。"));
}

FilterDialog::FilterDialog(ClientDataSet& rows, QWidget* parent) : QDialog(parent), rows_(rows) {
    setWindowTitle(QStringLiteral("筛选记录"));
    auto* form = new QFormLayout(this);
    fieldChoice = fieldList(rows_, this);
    patternEdit = new QLineEdit(this);
    patternEdit->setPlaceholderText(QStringLiteral("从头匹配；%代表任意字符；null表示空值"));
    form->addRow(QStringLiteral("筛选字段："), fieldChoice);
    form->addRow(QStringLiteral("筛选条件："), patternEdit);
    auto* buttons = new QHBoxLayout;
    filterButton = new QPushButton(QStringLiteral("筛选"), this);
    filterButton->setDefault(true);
    showAllButton = new QPushButton(QStringLiteral("全部显示"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addStretch();
    buttons->addWidget(filterButton);
    buttons->addWidget(showAllButton);
    buttons->addWidget(close);
    form->addRow(buttons);
    // Filtering and showing all both close accepted, which tells them apart from the close button,
    // which rejects.
    connect(filterButton, &QPushButton::clicked, this, [this] {
        FilterRows(rows_, fieldChoice->currentText(), patternEdit->text());
        accept();
    });
    connect(showAllButton, &QPushButton::clicked, this, [this] {
        rows_.clearFilter();
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

FieldEditorDialog::FieldEditorDialog(ClientDataSet& rows, Prompter& prompter, CheckValue check,
                                     QWidget* parent)
    : QDialog(parent), rows_(rows), prompter_(prompter), check_(std::move(check)) {
    setWindowTitle(QStringLiteral("修改"));
    auto* form = new QFormLayout(this);
    fieldChoice = fieldList(rows_, this);
    // The value box starts with the chosen field's text in the current row. It is refilled
    // whenever the field changes, which discards anything typed.
    valueEdit = new QLineEdit(rows_.text(fieldChoice->currentText()), this);
    form->addRow(QStringLiteral("修改对象："), fieldChoice);
    form->addRow(QStringLiteral("修改值为："), valueEdit);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(fieldChoice, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { valueEdit->setText(rows_.text(name)); });
    // accept is virtual, so this connection reaches the override and its checks run before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString FieldEditorDialog::field() const {
    return fieldChoice->currentText();
}

QString FieldEditorDialog::value() const {
    return valueEdit->text();
}

void FieldEditorDialog::accept() {
    // The chosen field's column, and so its type, is taken at the index RecordView::requireIndex
    // gives for its name.
    const wire::Field& column = rows_.fields().at(RecordView::requireIndex(rows_.fields(), field()));
    std::optional<QString> refusal = FieldValueRefusal(column, value());
    // The module's check runs only after the type check passed and only when one was given, so at
    // most one message is shown.
    if (!refusal && check_)
        refusal = check_(field(), value());
    if (refusal) {
        prompter_.information(*refusal);
        valueEdit->setFocus();
        // With the text selected, the correction can be typed straight over the refused value.
        valueEdit->selectAll();
        return;
    }
    QDialog::accept();
}
