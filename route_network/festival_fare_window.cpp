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

#include "route_network/festival_fare_row_dialog.h"
#include "route_network/festival_fare_checks.h"
#include "route_network/festival_fare_rows.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/dataset_model.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"

namespace {

const QString kDateField = QStringLiteral("调价日期");
constexpr int kPriceColumnCharacters = 8;

// Runs server calls; false, after showing the server's message, when one failed.
template <typename Calls>
bool attempt(Prompter& prompter, Calls&& calls) {
    try {
        calls();
        return true;
    } catch (const ServerError& error) {
        prompter.serverError(error);
        return false;
    }
}

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Enter in the date box must not press a button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

FestivalFareWindow::FestivalFareWindow(AppServer& server, ClientDataSet& query, ClientDataSet& tickprice, Prompter& prompter,
                       QWidget* parent)
    : QDialog(parent), server_(server), query_(query), tickprice_(tickprice), prompter_(prompter) {
    setObjectName(QStringLiteral("jrpjform0"));
    setWindowTitle(QStringLiteral("节日票价表"));

    ComboBox2 = new QComboBox(this);
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setMinimumWidth(120);
    Button1 = button(QStringLiteral("新增"), this);
    Button2 = button(QStringLiteral("删除"), this);
    Button5 = button(QStringLiteral("清空"), this);
    Button6 = button(QStringLiteral("复制"), this);
    Button7 = button(QStringLiteral("粘帖"), this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("调价日期:"), this));
    dateRow->addWidget(ComboBox2);
    dateRow->addSpacing(8);
    for (QPushButton* each : {Button1, Button2, Button5, Button6, Button7})
        dateRow->addWidget(each);
    dateRow->addStretch();

    ComboBox1 = new QComboBox(this);
    ComboBox1->addItem(kAllFareClassesChoice);
    for (FareClass fareClass : kFareClasses)
        ComboBox1->addItem(FareClassColumn(fareClass));
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumWidth(100);
    rxv = new QSpinBox(this);
    rxv->setRange(-50, 1000);
    rxv->setSingleStep(5);
    rxv->setValue(0);
    rxv->setMinimumWidth(70);
    Button3 = button(QStringLiteral("确定上浮"), this);
    Button4 = button(QStringLiteral("返回(Esc)"), this);
    auto* raiseRow = new QHBoxLayout;
    raiseRow->addWidget(new QLabel(QStringLiteral("票价类型:"), this));
    raiseRow->addWidget(ComboBox1);
    raiseRow->addSpacing(8);
    raiseRow->addWidget(new QLabel(QStringLiteral("上浮"), this));
    raiseRow->addWidget(rxv);
    raiseRow->addWidget(new QLabel(QStringLiteral("％"), this));
    raiseRow->addWidget(Button3);
    raiseRow->addStretch();
    raiseRow->addWidget(Button4);

    DBGrid1 = new QTableView(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(raiseRow);
    layout->addWidget(DBGrid1, 1);
    resize(800, 500);

    // The window sees the keys of the grid, the class list and the buttons first; the date box and
    // the percentage keep theirs, so a date or a negative percentage can be typed.
    for (QWidget* keyed : std::initializer_list<QWidget*>{DBGrid1, ComboBox1, Button1, Button2, Button3,
                                                          Button4, Button5, Button6, Button7})
        keyed->installEventFilter(this);

    connect(ComboBox2, &QComboBox::activated, this, &FestivalFareWindow::ComboBox2Click);
    connect(Button1, &QPushButton::clicked, this, &FestivalFareWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &FestivalFareWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &FestivalFareWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button5, &QPushButton::clicked, this, &FestivalFareWindow::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &FestivalFareWindow::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &FestivalFareWindow::Button7Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &FestivalFareWindow::DBGrid1DblClick);
}

FestivalFareWindow::~FestivalFareWindow() = default;

void FestivalFareWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void FestivalFareWindow::done(int result) {
    FormClose();
    QDialog::done(result);
}

void FestivalFareWindow::FormShow() {
    CopiedDate.clear();
    attempt(prompter_, [this] {
        loadDates();
        query_.setCommandText(FestivalFaresQuery() + QStringLiteral(" order by 站点编号"));
        reloadListing(ComboBox2->currentText());
    });
    bindGrid();
    DBGrid1->setFocus();
}

void FestivalFareWindow::FormClose() {
    DBGrid1->setModel(nullptr);
    model_.reset();
    query_.clearFilter();
    query_.close();
    listedDate_.clear();
}

void FestivalFareWindow::loadDates() {
    ComboBox2->clear();
    const wire::DataSet dates = server_.open(provider::Query, FestivalDatesQuery());
    for (const QList<QVariant>& row : dates.rows)
        ComboBox2->addItem(RecordView(dates.fields, row).text(kDateField));
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
}

QStringList FestivalFareWindow::dates() const {
    QStringList list;
    for (int i = 0; i < ComboBox2->count(); ++i)
        list << ComboBox2->itemText(i);
    return list;
}

void FestivalFareWindow::reloadListing(const QString& date) {
    query_.open(server_);
    listDate(date);
}

void FestivalFareWindow::listDate(const QString& date) {
    listedDate_ = date;
    query_.setFilter([date](const RecordView& row) { return row.text(kDateField) == date; });
}

void FestivalFareWindow::bindGrid() {
    model_ = std::make_unique<DataSetModel>(query_);
    DBGrid1->setModel(model_.get());
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, model_.get(),
            [this](const QModelIndex& current) { model_->moveCursorTo(current); });
    connect(model_.get(), &DataSetModel::cursorRowChanged, DBGrid1, [this](int row) {
        if (row >= 0 && DBGrid1->currentIndex().row() != row)
            DBGrid1->selectRow(row);
    });
    const int priceWidth =
        DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kPriceColumnCharacters + 16;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString field = model_->headerData(column, Qt::Horizontal).toString();
        if (FareClassFromColumn(field)) {
            DBGrid1->setColumnWidth(column, priceWidth);
        } else {
            DBGrid1->resizeColumnToContents(column);
            DBGrid1->setColumnWidth(column, DBGrid1->columnWidth(column) + 16);
        }
    }
    if (model_->cursorRow() >= 0)
        DBGrid1->selectRow(model_->cursorRow());
}

void FestivalFareWindow::ComboBox2Click() {
    listDate(ComboBox2->currentText());
}

void FestivalFareWindow::refuseDate(const QString& refusal) {
    prompter_.information(refusal);
    ComboBox2->setFocus();
}

bool FestivalFareWindow::send(const QStringList& statements) {
    return attempt(prompter_, [&] { SendFestivalFareStatements(server_, statements); });
}

void FestivalFareWindow::makeDate(const QString& date, const QList<FestivalFareRow>& rows) {
    if (!send(FestivalDateInserts(rows, date)))
        return;
    ComboBox2->addItem(date);
    ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
    attempt(prompter_, [&] { reloadListing(date); });
}

// 新增: every stop of the fare table, whatever the fare grid shows, under the new date.
void FestivalFareWindow::Button1Click() {
    const QString date = ComboBox2->currentText();
    if (const std::optional<QString> refusal = NewFestivalDateRefusal(date, dates())) {
        refuseDate(*refusal);
        return;
    }
    if (!tickprice_.isActive() && !attempt(prompter_, [this] { tickprice_.open(server_); }))
        return;
    const QList<FestivalFareRow> fares = FestivalFareRowsOf(tickprice_.toDataSet());
    if (fares.isEmpty()) {
        prompter_.information(QStringLiteral("票价表中还没有站点票价，无法新增节日票价!"));
        return;
    }
    makeDate(date, fares);
}

// 删除: a date that is not in the list is left alone without a question.
void FestivalFareWindow::Button2Click() {
    const QString date = ComboBox2->currentText();
    const int index = ComboBox2->findText(date);
    if (index < 0 || !prompter_.question(DeleteFestivalDateQuestion(date)))
        return;
    if (!send({FestivalDateDelete(date)}))
        return;
    ComboBox2->removeItem(index);
    if (CopiedDate == date)
        CopiedDate.clear();
    attempt(prompter_, [this] { reloadListing(ComboBox2->currentText()); });
}

// 确定上浮: the listed rows, raised in whole yuan and stored in one group.
void FestivalFareWindow::Button3Click() {
    if (ComboBox1->currentIndex() < 0) {
        prompter_.information(NoFareClassChosenMessage());
        return;
    }
    const int percent = rxv->value();
    if (percent == 0)
        return;
    const QString choice = ComboBox1->currentText();
    if (!prompter_.question(RaiseQuestion(choice, percent)))
        return;
    QList<FestivalFareRow> rows;
    for (int position = 0; position < query_.recordCount(); ++position)
        rows << FestivalFareRowOf(query_.rowAt(position));
    if (!send(RaiseFestivalFares(rows, RaisedFareClass(choice), percent)))
        return;
    const int current = query_.recNo();
    for (int position = 0; position < rows.size(); ++position) {
        query_.setRecNo(position + 1);
        StoreClassFares(query_, rows[position].fares);
    }
    query_.setRecNo(current);
}

void FestivalFareWindow::Button5Click() {
    if (!prompter_.question(ClearFestivalFaresQuestion()))
        return;
    if (!attempt(prompter_, [this] { server_.execute(FestivalFaresClear()); }))
        return;
    ComboBox2->clear();
    ComboBox2->clearEditText();
    CopiedDate.clear();
    attempt(prompter_, [this] { reloadListing(QString()); });
}

// 复制 remembers the date the grid lists, which is the one whose rows 粘帖 copies.
void FestivalFareWindow::Button6Click() {
    if (const std::optional<QString> refusal = CopyFestivalDateRefusal(query_.recordCount(), listedDate_)) {
        prompter_.information(*refusal);
        return;
    }
    CopiedDate = listedDate_;
}

void FestivalFareWindow::Button7Click() {
    const QString date = ComboBox2->currentText();
    if (const std::optional<QString> refusal = PasteFestivalDateRefusal(CopiedDate, date, dates())) {
        refuseDate(*refusal);
        return;
    }
    makeDate(date, FestivalFareRowsOfDate(query_.toDataSet(), CopiedDate));
}

void FestivalFareWindow::DBGrid1DblClick() {
    if (query_.isEmpty())
        return;
    FestivalFareRowDialog editor(server_, query_, prompter_, this);
    editor.exec();
}

bool FestivalFareWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent*>(event)->text().toUpper();
    if (text.size() == 1 && text.at(0) >= u'A' && text.at(0) <= u'Z') {
        DBGrid1DblClick();
        return true;
    }
    if (text == u"+" || text == u"-") {
        if (!query_.isEmpty()) {
            if (text == u"+")
                query_.next();
            else
                query_.prior();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
