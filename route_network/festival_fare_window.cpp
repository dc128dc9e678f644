/*
 * Builds the festival fare window over a FestivalFareTable. It has a date row with an editable
 * date box and five date buttons, a raise row, and a grid bound through a DataSetModel to the
 * table's listing. Each action that touches the server runs through run(), which turns a
 * ServerError into a prompt and then refreshes the date box from the table. The grid's current row
 * and the listing's cursor follow each other both ways. The table is opened when the program shows
 * the window and closed in done(), after the grid has let go of the model.
 */
#include "route_network/festival_fare_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "route_network/fare_class.h"
#include "route_network/festival_fare_checks.h"
#include "route_network/festival_fare_row_dialog.h"
#include "route_network/festival_fare_table.h"
#include "server_access/client_dataset.h"
#include "server_access/dataset_model.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"

namespace {

constexpr int kPriceColumnCharacters = 8;

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Enter in the date box must not press a button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FestivalFareWindow::FestivalFareWindow(FestivalFareTable& table, Prompter& prompter, QWidget* parent)
    : QDialog(parent), table_(table), prompter_(prompter) {
    setObjectName(QStringLiteral("festivalFareWindow"));
    setWindowTitle(QStringLiteral("节日票价表"));

    dateChoice = new QComboBox(this);
    dateChoice->setEditable(true);
    // NoInsert keeps typed dates out of the list, so the list only changes through showDates.
    dateChoice->setInsertPolicy(QComboBox::NoInsert);
    dateChoice->setMinimumWidth(120);
    addDateButton = button(QStringLiteral("新增"), this);
    deleteDateButton = button(QStringLiteral("删除"), this);
    clearDatesButton = button(QStringLiteral("清空"), this);
    copyDateButton = button(QStringLiteral("复制"), this);
    pasteDateButton = button(QStringLiteral("粘帖"), this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("调价日期:"), this));
    dateRow->addWidget(dateChoice);
    dateRow->addSpacing(8);
    for (QPushButton* each :
         {addDateButton, deleteDateButton, clearDatesButton, copyDateButton, pasteDateButton})
        dateRow->addWidget(each);
    dateRow->addStretch();

    fareClassChoice = new QComboBox(this);
    // The all-classes entry comes at index 0, before the six class names; RaisedFareClass gives
    // nothing for it, and raise() then raises all six classes.
    fareClassChoice->addItem(kAllFareClassesChoice);
    for (FareClass fareClass : kFareClasses)
        fareClassChoice->addItem(FareClassColumn(fareClass));
    // No class is chosen at the start, so currentText() is empty and 确定上浮 first asks for a class.
    fareClassChoice->setCurrentIndex(-1);
    fareClassChoice->setMinimumWidth(100);
    raisePercent = new QSpinBox(this);
    // The range allows cutting fares by up to half as well as raising them.
    raisePercent->setRange(-50, 1000);
    raisePercent->setSingleStep(5);
    raisePercent->setValue(0);
    raisePercent->setMinimumWidth(70);
    raiseButton = button(QStringLiteral("确定上浮"), this);
    closeButton = button(QStringLiteral("返回(Esc)"), this);
    auto* raiseRow = new QHBoxLayout;
    raiseRow->addWidget(new QLabel(QStringLiteral("票价类型:"), this));
    raiseRow->addWidget(fareClassChoice);
    raiseRow->addSpacing(8);
    raiseRow->addWidget(new QLabel(QStringLiteral("上浮"), this));
    raiseRow->addWidget(raisePercent);
    raiseRow->addWidget(new QLabel(QStringLiteral("％"), this));
    raiseRow->addWidget(raiseButton);
    raiseRow->addStretch();
    raiseRow->addWidget(closeButton);

    fareGrid = new QTableView(this);
    fareGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    fareGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only; fares are changed in the row dialog, which opens on a double-click or
    // a letter key.
    fareGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fareGrid->setAlternatingRowColors(true);
    fareGrid->verticalHeader()->setDefaultSectionSize(22);
    fareGrid->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(raiseRow);
    layout->addWidget(fareGrid, 1);
    resize(800, 500);

    // The window sees the keys of the grid, the class list and the buttons first; the date box and
    // the percentage keep theirs, so a date or a negative percentage can be typed.
    for (QWidget* keyed : std::initializer_list<QWidget*>{fareGrid, fareClassChoice, addDateButton,
                                                          deleteDateButton, raiseButton, closeButton,
                                                          clearDatesButton, copyDateButton, pasteDateButton})
        keyed->installEventFilter(this);

    connect(dateChoice, &QComboBox::activated, this, &FestivalFareWindow::listChosenDate);
    connect(addDateButton, &QPushButton::clicked, this, &FestivalFareWindow::addDate);
    connect(deleteDateButton, &QPushButton::clicked, this, &FestivalFareWindow::deleteDate);
    connect(raiseButton, &QPushButton::clicked, this, &FestivalFareWindow::raiseFares);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(clearDatesButton, &QPushButton::clicked, this, &FestivalFareWindow::clearDates);
    connect(copyDateButton, &QPushButton::clicked, this, &FestivalFareWindow::copyDate);
    connect(pasteDateButton, &QPushButton::clicked, this, &FestivalFareWindow::pasteDate);
    connect(fareGrid, &QTableView::doubleClicked, this, &FestivalFareWindow::editCurrentRow);
}

FestivalFareWindow::~FestivalFareWindow() = default;

void FestivalFareWindow::showEvent(QShowEvent* event) {
    // Only a show requested by the program reloads; a spontaneous show, such as restoring from
    // minimized, keeps the listing as it is.
    if (!event->spontaneous()) {
        dateChoice->clear();
        // dateChoice is emptied first so that showDates sees a change and refills it, even when
        // the dates read equal an earlier list.
        run([this] { table_.open(); });
        // The grid is bound after open even if open threw, because run() catches the error, so the
        // model sees the reopened listing.
        bindGrid();
        fareGrid->setFocus();
    }
    QDialog::showEvent(event);
}

void FestivalFareWindow::done(int result) {
    // The model is detached and destroyed before the table closes the listing it reads.
    fareGrid->setModel(nullptr);
    model_.reset();
    table_.close();
    QDialog::done(result);
}

void FestivalFareWindow::run(const std::function<void()>& action) {
    try {
        action();
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
    // The dates are refreshed even after a failure, since the table's lists still match the server
    // then.
    showDates();
}

QStringList FestivalFareWindow::listedDates() const {
    QStringList dates;
    for (int i = 0; i < dateChoice->count(); ++i)
        dates << dateChoice->itemText(i);
    return dates;
}

// The date box is filled again only when the dates changed, so a refused date stays as typed.
void FestivalFareWindow::showDates() {
    if (listedDates() == table_.dates())
        return;
    dateChoice->clear();
    dateChoice->addItems(table_.dates());
    // findText gives -1 for an empty listed date, which leaves no item selected.
    dateChoice->setCurrentIndex(dateChoice->findText(table_.listedDate()));
}

void FestivalFareWindow::bindGrid() {
    model_ = std::make_unique<DataSetModel>(table_.listing());
    fareGrid->setModel(model_.get());
    // Selecting a grid row moves the listing's cursor. The reverse connection reselects only when
    // the rows differ, so the two do not keep echoing each other.
    connect(fareGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, model_.get(),
            [this](const QModelIndex& current) { model_->moveCursorTo(current); });
    connect(model_.get(), &DataSetModel::cursorRowChanged, fareGrid, [this](int row) {
        if (row >= 0 && fareGrid->currentIndex().row() != row)
            fareGrid->selectRow(row);
    });
    const int priceWidth =
        fareGrid->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kPriceColumnCharacters + 16;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString field = model_->headerData(column, Qt::Horizontal).toString();
        if (FareClassFromColumn(field)) {
            fareGrid->setColumnWidth(column, priceWidth);
        } else {
            fareGrid->resizeColumnToContents(column);
            fareGrid->setColumnWidth(column, fareGrid->columnWidth(column) + 16);
        }
    }
    if (model_->cursorRow() >= 0)
        fareGrid->selectRow(model_->cursorRow());
}

void FestivalFareWindow::listChosenDate() {
    // Choosing from the list only re-filters the listing; nothing goes to the server, so it needs
    // no run().
    table_.list(dateChoice->currentText());
}

void FestivalFareWindow::addDate() {
    run([this] {
        // Focus returns to the date box on a refusal, so the typed date can be corrected.
        if (!table_.addDate(dateChoice->currentText()))
            dateChoice->setFocus();
    });
}

void FestivalFareWindow::deleteDate() {
    run([this] { table_.deleteDate(dateChoice->currentText()); });
}

void FestivalFareWindow::raiseFares() {
    run([this] { table_.raise(fareClassChoice->currentText(), raisePercent->value()); });
}

void FestivalFareWindow::clearDates() {
    run([this] {
        if (table_.clear())
            dateChoice->clearEditText();
    });
}

void FestivalFareWindow::copyDate() {
    // Copying sends nothing, so it needs neither run() nor a refresh of the date box.
    table_.copyListedDate();
}

void FestivalFareWindow::pasteDate() {
    run([this] {
        if (!table_.pasteDate(dateChoice->currentText()))
            dateChoice->setFocus();
    });
}

void FestivalFareWindow::editCurrentRow() {
    if (table_.listing().isEmpty())
        return;
    // The editor runs modally on the stack and works on the same table and listing.
    FestivalFareRowDialog editor(table_, prompter_, this);
    editor.exec();
}

bool FestivalFareWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text().toUpper();
    // Any single letter key opens the row editor after upper-casing; for example, a and A both do.
    if (text.size() == 1 && text.at(0) >= u'A' && text.at(0) <= u'Z') {
        editCurrentRow();
        return true;
    }
    // + and - move the listing's cursor, which the model passes on to the grid selection; both
    // keys are swallowed even when there are no rows.
    if (text == u"+" || text == u"-") {
        ClientDataSet& listing = table_.listing();
        if (!listing.isEmpty()) {
            if (text == u"+")
                listing.next();
            else
                listing.prior();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
