/*
 * A modal, read-only grid over a ClientDataSet, with a status line below it. showRows builds a
 * model for the data set and runs the dialog until it closes. done then tears down in order: the
 * model comes off the grid, the model is freed and the data set is closed.
 */
#include "sale/detail_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "server_access/client_dataset.h"
#include "server_access/dataset_model.h"

DetailWindow::DetailWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("detailWindow"));
    setWindowTitle(QStringLiteral("详细情况"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    auto* layout = new QVBoxLayout(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("detailGrid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    statusPanel = new QLabel(this);
    statusPanel->setObjectName(QStringLiteral("detailStatus"));
    layout->addWidget(grid);
    layout->addWidget(statusPanel);
    resize(720, 420);
}

DetailWindow::~DetailWindow() = default;

void DetailWindow::showRows(ClientDataSet& rows, const QString& statusText, int hiddenColumns) {
    rows_ = &rows;
    model_ = std::make_unique<DataSetModel>(rows);
    grid->setModel(model_.get());
    // Hides columns 0 to hiddenColumns−1; for example, 2 hides the first two.
    for (int column = 0; column < hiddenColumns; ++column)
        grid->setColumnHidden(column, true);
    grid->resizeColumnsToContents();
    statusPanel->setText(statusText);
    // Blocks until done runs.
    exec();
}

// Esc ends the dialog as any other close does.
void DetailWindow::done(int result) {
    // The grid lets go of the model before the model is freed, so the view never points at a freed
    // model.
    grid->setModel(nullptr);
    model_.reset();
    // rows_ is null after the first close, so a second call to done does not close the data set
    // again.
    if (rows_ != nullptr)
        rows_->close();
    rows_ = nullptr;
    QDialog::done(result);
}
