/*
 * Shows the day's stored sheets in a read-only grid with single-row selection and the cursor on
 * the last row, and returns the chosen sheet's 日结单号 through chosenNumber. Each column title is
 * also the field name read from each record, so the grid copies the dataset column by column. Key
 * presses on the grid go through eventFilter to answerChooserKey, with choose as the taking
 * callback and a clearing reject as the refusing one; a double click calls choose directly.
 */
#include "gate/sheet_reopen_chooser.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "server_access/record_view.h"
#include "shell/row_step_keys.h"

namespace {

// The order of these titles sets the grid columns, so kNumberColumn (5) must stay the index of
// 日结单号: 序号 is 0 and 出单时间 is 6.
const QStringList kColumns{QStringLiteral("序号"),     QStringLiteral("发车时间"), QStringLiteral("行车方向"),
                           QStringLiteral("客车编号"), QStringLiteral("上车人数"), QStringLiteral("日结单号"),
                           QStringLiteral("出单时间")};
constexpr int kNumberColumn = 5;

}  // namespace

SheetReopenChooser::SheetReopenChooser(const wire::DataSet& sheets, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("sheetReopenChooser"));
    setWindowTitle(QStringLiteral("选择重打班次"));
    sheetGrid = new QTableWidget(int(sheets.rows.size()), int(kColumns.size()));
    sheetGrid->setHorizontalHeaderLabels(kColumns);
    sheetGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheetGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    sheetGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    sheetGrid->verticalHeader()->hide();
    sheetGrid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < sheets.rows.size(); ++row) {
        const RecordView sheet(sheets.fields, sheets.rows.at(row));
        for (int column = 0; column < kColumns.size(); ++column)
            sheetGrid->setItem(row, column, new QTableWidgetItem(sheet.text(kColumns.at(column)).trimmed()));
    }
    // The column is hidden but still filled, because choose reads the sheet number from it.
    sheetGrid->setColumnHidden(kNumberColumn, true);
    sheetGrid->resizeColumnsToContents();
    // An empty dataset leaves no current row, so a later choose yields an empty number.
    if (sheetGrid->rowCount() > 0)
        sheetGrid->setCurrentCell(sheetGrid->rowCount() - 1, 0);
    // The filter sits on the grid itself, so its keys reach answerChooserKey before the grid
    // handles them.
    sheetGrid->installEventFilter(this);
    connect(sheetGrid, &QTableWidget::cellDoubleClicked, this, &SheetReopenChooser::choose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheetGrid);
    resize(560, 360);
}

void SheetReopenChooser::choose() {
    const int row = sheetGrid->currentRow();
    // With no current row (-1) the result is empty, but the dialog is still accepted.
    chosen_ = row >= 0 ? sheetGrid->item(row, kNumberColumn)->text() : QString();
    accept();
}

bool SheetReopenChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sheetGrid && event->type() == QEvent::KeyPress &&
        answerChooserKey(
            *sheetGrid, static_cast<QKeyEvent*>(event)->key(), [this] { choose(); },
            [this] {
                // The second callback clears any earlier choice, so chosenNumber is empty after a
                // reject.
                chosen_.clear();
                reject();
            }))
        return true;
    // Keys that answerChooserKey does not take, and events from other objects, go on as usual.
    return QDialog::eventFilter(watched, event);
}
