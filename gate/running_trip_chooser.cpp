/*
 * Shows the running-trips query as a read-only table that selects one whole row, with the cursor
 * on the first trip leaving in the current hour. Enter, a double-click or Esc ends the dialog.
 * chosenTrip() then gives the 车次 of the row taken, or an empty string. The grid's keys pass
 * through eventFilter so the dialog, not the table, decides what they do.
 */
#include "gate/running_trip_chooser.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "server_access/record_view.h"
#include "shell/row_step_keys.h"

namespace {

const QStringList kColumns{QStringLiteral("车次"), QStringLiteral("线路名称"), QStringLiteral("类型"),
                           QStringLiteral("发车时间"), QStringLiteral("检票口")};

}  // namespace

// The statement's columns are exactly kColumns, and the constructor reads each cell by that column
// name.
QString runningTripsStatement() {
    return QStringLiteral(
        "select 车次,线路名称,类型,发车时间,检票口 from 站台客车 where 状态='开' order by 发车时间");
}

RunningTripChooser::RunningTripChooser(const wire::DataSet& trips, const QString& currentHour,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("tripChooserDialog"));
    setWindowTitle(QStringLiteral("车次选择"));
    tripGrid = new QTableWidget(int(trips.rows.size()), int(kColumns.size()));
    tripGrid->setHorizontalHeaderLabels(kColumns);
    tripGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tripGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tripGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    tripGrid->verticalHeader()->hide();
    tripGrid->horizontalHeader()->setStretchLastSection(true);
    // start is the first row whose departure begins with currentHour. With currentHour "09" and
    // departures "08:30", "09:10", "09:40", start is 1. When no row matches, the cursor goes to
    // row 0.
    int start = -1;
    for (int row = 0; row < trips.rows.size(); ++row) {
        const RecordView trip(trips.fields, trips.rows.at(row));
        for (int column = 0; column < kColumns.size(); ++column)
            tripGrid->setItem(row, column, new QTableWidgetItem(trip.text(kColumns.at(column))));
        if (start < 0 && trip.text(QStringLiteral("发车时间")).left(2) == currentHour)
            start = row;
    }
    tripGrid->resizeColumnsToContents();
    // An empty list leaves no current cell; Enter then accepts with chosen_ still empty.
    if (tripGrid->rowCount() > 0)
        tripGrid->setCurrentCell(std::max(start, 0), 0);
    // The filter sits on the grid itself because the table would otherwise take Enter and the row
    // keys before the dialog sees them.
    tripGrid->installEventFilter(this);
    connect(tripGrid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        chosen_ = tripGrid->item(row, 0)->text();
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tripGrid);
    resize(460, 400);
}

bool RunningTripChooser::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the grid are handled here; everything else takes the default path.
    if (watched != tripGrid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With no current row, Enter still accepts but leaves chosen_ as it was.
        if (tripGrid->currentRow() >= 0)
            chosen_ = tripGrid->item(tripGrid->currentRow(), 0)->text();
        accept();
        return true;
    }
    if (key == Qt::Key_Escape) {
        chosen_.clear();
        reject();
        return true;
    }
    // Keys that stepRowByKey handles are consumed; the rest go to the default filter.
    return stepRowByKey(*tripGrid, key) || QDialog::eventFilter(watched, event);
}
