/*
 * Lets the clerk pick a stop by typing its code or by stepping through a read-only grid of codes
 * and names. The digits-only edit keeps the focus: each edit moves the grid cursor to the first
 * code that starts with the typed text. The edit's key presses pass through eventFilter to
 * answerChooserKey, which drives the grid. choose returns the code column of the current row
 * through chosenStop.
 */
#include "gate/sheet_stop_dialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "server_access/record_view.h"
#include "shell/row_step_keys.h"

namespace {

// The titles are also field names; column 0 holds the code that findCode and choose read.
const QStringList kColumns{QStringLiteral("站点编号"), QStringLiteral("站点名称")};

}  // namespace

SheetStopDialog::SheetStopDialog(const wire::DataSet& stops, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("sheetStopDialog"));
    setWindowTitle(QStringLiteral("新增站点票"));
    codeEdit = new QLineEdit;
    // "\d*" also allows an empty text, so the edit can be cleared. The validator is owned by the
    // edit.
    codeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), codeEdit));
    // textEdited fires only on the user's edits, not on text set by code.
    connect(codeEdit, &QLineEdit::textEdited, this, &SheetStopDialog::findCode);
    stopGrid = new QTableWidget(int(stops.rows.size()), int(kColumns.size()));
    stopGrid->setHorizontalHeaderLabels(kColumns);
    stopGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stopGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    stopGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no focus the grid leaves the keyboard to the edit, whose filter sees every key.
    stopGrid->setFocusPolicy(Qt::NoFocus);
    stopGrid->verticalHeader()->hide();
    stopGrid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < stops.rows.size(); ++row) {
        const RecordView stop(stops.fields, stops.rows.at(row));
        for (int column = 0; column < kColumns.size(); ++column)
            stopGrid->setItem(row, column, new QTableWidgetItem(stop.text(kColumns.at(column)).trimmed()));
    }
    // The cursor starts on the first stop; an empty list leaves no current row.
    if (stopGrid->rowCount() > 0)
        stopGrid->setCurrentCell(0, 0);
    connect(stopGrid, &QTableWidget::cellDoubleClicked, this, &SheetStopDialog::choose);
    codeEdit->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("站点编号(按+ -选择站点，回车确定)")));
    layout->addWidget(codeEdit);
    layout->addWidget(stopGrid);
    resize(300, 360);
}

// The scan stops at the first code that matches. An empty code matches row 0, and a code that
// matches nothing leaves the cursor where it was. For example, with codes "12" and "123" in that
// order, typing "12" lands on "12".
void SheetStopDialog::findCode(const QString& code) {
    for (int row = 0; row < stopGrid->rowCount(); ++row) {
        if (stopGrid->item(row, 0)->text().startsWith(code)) {
            stopGrid->setCurrentCell(row, 0);
            return;
        }
    }
}

void SheetStopDialog::choose() {
    const int row = stopGrid->currentRow();
    // With no current row the result is empty, but the dialog is still accepted.
    chosen_ = row >= 0 ? stopGrid->item(row, 0)->text() : QString();
    accept();
}

bool SheetStopDialog::eventFilter(QObject* watched, QEvent* event) {
    // The filter watches the edit, not the grid, because the edit holds the focus.
    if (watched == codeEdit && event->type() == QEvent::KeyPress &&
        answerChooserKey(
            *stopGrid, static_cast<QKeyEvent*>(event)->key(), [this] { choose(); },
            [this] {
                // A refusal clears any earlier choice, so chosenStop is empty after a reject.
                chosen_.clear();
                reject();
            }))
        return true;
    return QDialog::eventFilter(watched, event);
}
